#include "content/scenery/SceneryRules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace content {

namespace {

using json = nlohmann::json;

struct RuleError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

constexpr double kMapLimit = 10000;

const std::array<std::pair<AreaKind, const char*>, 7> kAreaNames{{
    {AreaKind::Town, "town"},
    {AreaKind::Farm, "farm"},
    {AreaKind::Quarry, "quarry"},
    {AreaKind::Port, "port"},
    {AreaKind::Depot, "depot"},
    {AreaKind::Petrol, "petrol"},
    {AreaKind::Woods, "woods"},
}};
const std::array<std::pair<StretchKind, const char*>, 4> kStretchNames{{
    {StretchKind::Country, "country"},
    {StretchKind::Street, "street"},
    {StretchKind::Hill, "hill"},
    {StretchKind::Yard, "yard"},
}};
const std::array<std::pair<BuildingKind, const char*>, 6> kBuildingNames{{
    {BuildingKind::Block, "block"},
    {BuildingKind::Shop, "shop"},
    {BuildingKind::Shed, "shed"},
    {BuildingKind::Barn, "barn"},
    {BuildingKind::Crusher, "crusher"},
    {BuildingKind::Fountain, "fountain"},
}};

template <class Table>
std::string OneOf(const Table& names) {
    std::string out = "one of";
    for (size_t i = 0; i < names.size(); ++i)
        out += std::string(i == 0 ? " \"" : ", \"") + names[i].second + "\"";
    return out;
}

std::string Number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// The same wording as the rest of the data files: file, path, what was expected.
class Reader {
public:
    Reader(const std::string& file, const json& j, std::string path)
        : file_(file), j_(j), path_(std::move(path)) {
        if (!j_.is_object()) Fail(path_, "an object");
    }
    [[noreturn]] void Fail(const std::string& path, const std::string& expected) const {
        throw RuleError(file_ + ": " + path + ": expected " + expected);
    }
    std::string Path(const char* key) const { return path_ + "." + key; }
    bool Has(const char* key) const { return j_.contains(key) && !j_.at(key).is_null(); }
    float Real(const char* key, double lo, double hi, float fallback) const {
        if (!Has(key)) return fallback;
        const json& v = j_.at(key);
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo ||
            v.get<double>() > hi)
            Fail(Path(key), "a number in " + Number(lo) + ".." + Number(hi));
        return v.get<float>();
    }
    int64_t Whole(const char* key, int64_t lo, int64_t hi, int64_t fallback) const {
        if (!Has(key)) return fallback;
        const json& v = j_.at(key);
        std::string want = "a whole number in " + std::to_string(lo) + ".." + std::to_string(hi);
        if (v.is_number_unsigned()) {
            if (v.get<uint64_t>() > static_cast<uint64_t>(hi)) Fail(Path(key), want);
            return static_cast<int64_t>(v.get<uint64_t>());
        }
        if (!v.is_number_integer() || v.get<int64_t>() < lo || v.get<int64_t>() > hi)
            Fail(Path(key), want);
        return v.get<int64_t>();
    }
    std::string Text(const char* key) const {
        if (!Has(key) || !j_.at(key).is_string() ||
            j_.at(key).get_ref<const std::string&>().empty())
            Fail(Path(key), "a non-empty text");
        return j_.at(key).get<std::string>();
    }
    template <class Table, class Kind>
    Kind Choice(const char* key, const Table& names, Kind fallback) const {
        if (!Has(key)) return fallback;
        const json& v = j_.at(key);
        if (v.is_string())
            for (const auto& [kind, name] : names)
                if (v.get_ref<const std::string&>() == name) return kind;
        Fail(Path(key), OneOf(names));
    }
    // Two numbers [x, z] on the map.
    std::pair<float, float> Point(const char* key) const {
        std::string want = "two numbers [x, z] in " + Number(-kMapLimit) + ".." + Number(kMapLimit);
        if (!Has(key)) Fail(Path(key), want);
        const json& a = j_.at(key);
        if (!a.is_array() || a.size() != 2) Fail(Path(key), want);
        float c[2];
        for (size_t i = 0; i < 2; ++i) {
            if (!a[i].is_number() || !std::isfinite(a[i].get<double>()) ||
                std::fabs(a[i].get<double>()) > kMapLimit)
                Fail(Path(key), want);
            c[i] = a[i].get<float>();
        }
        return {c[0], c[1]};
    }
    const json& List(const char* key) const {
        if (!Has(key)) return Empty();
        if (!j_.at(key).is_array()) Fail(Path(key), "an array");
        return j_.at(key);
    }
    Reader Entry(const char* key, size_t i) const {
        return Reader(file_, j_.at(key)[i], Path(key) + "[" + std::to_string(i) + "]");
    }

private:
    static const json& Empty() {
        static const json empty = json::array();
        return empty;
    }
    const std::string& file_;
    const json& j_;
    std::string path_;
};

}  // namespace

const char* AreaKindName(AreaKind kind) {
    for (const auto& [k, name] : kAreaNames)
        if (k == kind) return name;
    return "?";
}

const char* StretchKindName(StretchKind kind) {
    for (const auto& [k, name] : kStretchNames)
        if (k == kind) return name;
    return "?";
}

bool ParseBuildingKind(const std::string& text, BuildingKind& kind) {
    for (const auto& [k, name] : kBuildingNames)
        if (text == name) {
            kind = k;
            return true;
        }
    return false;
}

const char* BuildingKindNames() {
    static const std::string names = OneOf(kBuildingNames);
    return names.c_str();
}

bool ReadSceneryRules(const json& doc, const std::string& file,
                      const std::vector<std::string>& roadNames, SceneryRules& out,
                      std::string* error) {
    try {
        SceneryRules rules;
        if (!doc.is_object() || !doc.contains("scenery")) {
            out = rules;
            return true;
        }
        Reader r(file, doc.at("scenery"), "scenery");
        rules.seed = static_cast<uint32_t>(r.Whole("seed", 0, 2147483647, 1));
        rules.horizonDistance = r.Real("horizonDistance", 200, 5000, rules.horizonDistance);
        rules.horizonHills = static_cast<int>(r.Whole("horizonHills", 0, 200, rules.horizonHills));
        const json& areas = r.List("areas");
        for (size_t i = 0; i < areas.size(); ++i) {
            Reader a = r.Entry("areas", i);
            SceneryArea area;
            area.name = a.Text("name");
            if (!a.Has("kind")) a.Fail(a.Path("kind"), OneOf(kAreaNames));
            area.kind = a.Choice("kind", kAreaNames, AreaKind::Woods);
            auto [x0, z0] = a.Point("from");
            auto [x1, z1] = a.Point("to");
            if (x1 - x0 < 1 || z1 - z0 < 1)
                a.Fail(a.Path("to"), "a corner at least 1 m east and north of \"from\"");
            area.minX = x0;
            area.minZ = z0;
            area.maxX = x1;
            area.maxZ = z1;
            area.spacing = a.Real("spacing", 2, 200, area.spacing);
            rules.areas.push_back(std::move(area));
        }
        const json& stretches = r.List("stretches");
        for (size_t i = 0; i < stretches.size(); ++i) {
            Reader s = r.Entry("stretches", i);
            SceneryStretch st;
            st.road = s.Text("road");
            if (std::find(roadNames.begin(), roadNames.end(), st.road) == roadNames.end())
                s.Fail(s.Path("road"), "a road of this file, not \"" + st.road + "\"");
            if (!s.Has("kind")) s.Fail(s.Path("kind"), OneOf(kStretchNames));
            st.kind = s.Choice("kind", kStretchNames, StretchKind::Country);
            st.spacing = s.Real("spacing", 2, 200, st.spacing);
            st.offset = s.Real("offset", 0.5, 60, st.offset);
            rules.stretches.push_back(std::move(st));
        }
        out = std::move(rules);
        return true;
    } catch (const RuleError& e) {
        if (error) *error = e.what();
    }
    return false;
}

}  // namespace content
