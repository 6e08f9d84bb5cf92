#include "content/GameData.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>

#include "content/DataFolder.h"
#include "content/LevelScripts.h"
#include "content/scenery/SceneryGround.h"
#include "engine/log.h"

namespace content {

namespace {

using engine::Vec3;
using json = nlohmann::json;

// One problem with a data file; the loader stops at the first.
struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// World coordinates stay on the map; sizes are positive and of sane size.
constexpr double kWorldLimit = 10000;
constexpr double kYawLimit = 720;

std::string Number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Reads the fields of one JSON object, each by its path in the file. Every
// read that finds a missing or wrong field throws one message naming the
// file, the path and what was expected.
class Fields {
public:
    Fields(const std::string& file, const json& j, std::string path)
        : file_(file), j_(j), path_(std::move(path)) {
        if (!j_.is_object()) Fail(path_.empty() ? "(document)" : path_, "an object");
    }

    [[noreturn]] void Fail(const std::string& path, const std::string& expected) const {
        throw DataError(file_ + ": " + path + ": expected " + expected);
    }
    std::string Path(const std::string& key) const {
        return path_.empty() ? key : path_ + "." + key;
    }
    const std::string& File() const { return file_; }
    bool Has(const char* key) const { return j_.contains(key) && !j_.at(key).is_null(); }
    const json& Get(const char* key, const char* expected) const {
        if (!Has(key)) Fail(Path(key), expected);
        return j_.at(key);
    }
    Fields Object(const char* key) const { return Fields(file_, Get(key, "an object"), Path(key)); }

    float Real(const char* key, double lo, double hi) const {
        const json& v = Get(key, RangeText(lo, hi).c_str());
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo ||
            v.get<double>() > hi)
            Fail(Path(key), RangeText(lo, hi));
        return static_cast<float>(v.get<double>());
    }
    float RealOr(const char* key, float fallback, double lo, double hi) const {
        return Has(key) ? Real(key, lo, hi) : fallback;
    }
    int Integer(const char* key, int64_t lo, int64_t hi) const {
        std::string want = "a whole number in " + std::to_string(lo) + ".." + std::to_string(hi);
        const json& v = Get(key, want.c_str());
        bool ok = false;
        int64_t n = 0;
        if (v.is_number_unsigned()) {
            uint64_t u = v.get<uint64_t>();
            ok = u <= static_cast<uint64_t>(INT64_MAX);
            n = static_cast<int64_t>(u);
        } else if (v.is_number_integer()) {
            ok = true;
            n = v.get<int64_t>();
        }
        if (!ok || n < lo || n > hi) Fail(Path(key), want);
        return static_cast<int>(n);
    }
    int IntegerOr(const char* key, int fallback, int64_t lo, int64_t hi) const {
        return Has(key) ? Integer(key, lo, hi) : fallback;
    }
    bool Boolean(const char* key) const {
        const json& v = Get(key, "true or false");
        if (!v.is_boolean()) Fail(Path(key), "true or false");
        return v.get<bool>();
    }
    bool BooleanOr(const char* key, bool fallback) const {
        return Has(key) ? Boolean(key) : fallback;
    }
    std::string Text(const char* key, bool allowEmpty = false) const {
        const char* want = allowEmpty ? "a text" : "a non-empty text";
        const json& v = Get(key, want);
        if (!v.is_string() || (!allowEmpty && v.get_ref<const std::string&>().empty()))
            Fail(Path(key), want);
        return v.get<std::string>();
    }
    std::string TextOr(const char* key, const std::string& fallback) const {
        return Has(key) ? Text(key) : fallback;
    }
    Vec3 Vector(const char* key, double lo, double hi) const {
        return VectorAt(Get(key, "three numbers"), Path(key), lo, hi);
    }
    Vec3 VectorOr(const char* key, Vec3 fallback, double lo, double hi) const {
        return Has(key) ? Vector(key, lo, hi) : fallback;
    }
    Vec3 VectorAt(const json& a, const std::string& path, double lo, double hi) const {
        std::string want = "three numbers in " + Number(lo) + ".." + Number(hi);
        if (!a.is_array() || a.size() != 3) Fail(path, want);
        double c[3];
        for (size_t i = 0; i < 3; ++i) {
            if (!a[i].is_number()) Fail(path, want);
            c[i] = a[i].get<double>();
            if (!std::isfinite(c[i]) || c[i] < lo || c[i] > hi) Fail(path, want);
        }
        return {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2])};
    }
    const json& Array(const char* key, size_t minSize, size_t maxSize) const {
        std::string want =
            "an array of " + std::to_string(minSize) +
            (maxSize == minSize
                 ? ""
                 : (maxSize > 100000 ? " or more" : ".." + std::to_string(maxSize))) +
            " entries";
        const json& v = Get(key, want.c_str());
        if (!v.is_array() || v.size() < minSize || v.size() > maxSize) Fail(Path(key), want);
        return v;
    }
    Fields Entry(const char* key, const json& array, size_t i) const {
        return Fields(file_, array[i], Path(key) + "[" + std::to_string(i) + "]");
    }

private:
    static std::string RangeText(double lo, double hi) {
        return "a number in " + Number(lo) + ".." + Number(hi);
    }
    const std::string& file_;
    const json& j_;
    std::string path_;
};

// Reads one data file as JSON. Files are small; anything past 16 MB is not ours.
json ReadJsonFile(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) throw DataError(name + ": (file): expected a readable file (" + ec.message() + ")");
    if (size > 16u * 1024u * 1024u) throw DataError(name + ": (file): expected a file under 16 MB");
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) throw DataError(name + ": (file): expected a readable file");
    const std::string body = text.str();
    try {
        return json::parse(body);
    } catch (const json::parse_error& e) {
        // Point at the line and column of the damage.
        size_t at = std::min(e.byte > 0 ? e.byte - 1 : 0, body.size());
        int line = 1, column = 1;
        for (size_t i = 0; i < at; ++i) {
            if (body[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        throw DataError(name + ": line " + std::to_string(line) + " column " +
                        std::to_string(column) + ": expected valid JSON");
    }
}

// ---------------------------------------------------------------- placements

// A placement given either as a point ({"position", "yaw"}) or on a road:
// {"road": name, "at": metres from its start | "along": 0..1 of its length,
//  "lane": "forward" | "reverse" | "centre", "offset": metres to the right,
//  "turn": degrees added to the heading}. On a road it stands in that lane,
// facing the way the lane runs. `onRoad` tells which form was read.
Placement ReadPlacement(const Fields& f, const kits::RoadNetwork& roads, bool* onRoad = nullptr) {
    if (onRoad) *onRoad = f.Has("road");
    if (!f.Has("road")) {
        return {f.Vector("position", -kWorldLimit, kWorldLimit),
                f.RealOr("yaw", 0, -kYawLimit, kYawLimit)};
    }
    std::string name = f.Text("road");
    int edge = roads.FindEdge(name);
    if (edge < 0) f.Fail(f.Path("road"), "a road of world.json, not \"" + name + "\"");
    float length = roads.EdgeLength(edge);
    float s = 0;
    if (f.Has("at")) {
        s = f.Real("at", 0, length);
    } else if (f.Has("along")) {
        s = f.Real("along", 0, 1) * length;
    } else {
        f.Fail(f.Path("at"), "metres along the road (\"at\") or a share of its length (\"along\")");
    }
    std::string lane = f.TextOr("lane", "forward");
    if (lane != "forward" && lane != "reverse" && lane != "centre")
        f.Fail(f.Path("lane"), "\"forward\", \"reverse\" or \"centre\"");
    if (lane == "reverse" && roads.Edge(edge).oneWay)
        f.Fail(f.Path("lane"), "\"forward\" or \"centre\" on a one-way road");
    kits::RoadSample c = roads.PointAt(edge, s);
    float heading = lane == "reverse" ? c.heading + 180.0f : c.heading;
    float side = lane == "centre" ? 0.0f : roads.LaneOffset(edge);
    float offset = side + f.RealOr("offset", 0, -100, 100);
    Placement p;
    p.position = c.position + kits::DirectionOf(heading + 90.0f) * offset;
    p.yaw = std::remainder(heading + f.RealOr("turn", 0, -360, 360), 360.0f);
    return p;
}

ZoneData ReadZone(const Fields& f, const kits::RoadNetwork& roads) {
    ZoneData z;
    z.tag = f.Text("tag");
    z.size = f.VectorOr("size", z.size, 0.5, 1000);
    bool onRoad = false;
    Placement p = ReadPlacement(f, roads, &onRoad);
    z.position = p.position;
    // A zone on a road stands on it; a zone given by its point is centred there.
    if (onRoad) z.position.y += z.size.y * 0.5f;
    z.yaw = p.yaw;
    return z;
}

TrailerData ReadTrailer(const Fields& f, const kits::RoadNetwork& roads) {
    TrailerData t;
    t.present = true;
    if (f.Has("kingpin")) {
        t.kingpin = f.Vector("kingpin", -kWorldLimit, kWorldLimit);
        t.yaw = f.RealOr("yaw", 0, -kYawLimit, kYawLimit);
    } else {
        Placement p = ReadPlacement(f, roads);
        t.kingpin = p.position;
        t.yaw = p.yaw;
    }
    return t;
}

CargoData ReadCargo(const Fields& f) {
    CargoData c;
    c.present = true;
    c.piece = f.Text("piece");
    c.count = f.Integer("count", 1, 48);
    if (f.Has("layers")) c.layers = f.Integer("layers", 1, 4);
    c.size = f.Vector("size", 0.1, 3);
    c.mass = f.Real("mass", 1, 5000);
    return c;
}

// Each point shifted sideways, + to the right of the way the path runs.
std::vector<Vec3> Shifted(const std::vector<kits::RoutePoint>& route, float shift) {
    std::vector<Vec3> out;
    for (const auto& p : route)
        out.push_back(p.position + kits::DirectionOf(p.heading + 90.0f) * shift);
    return out;
}

// The race opponent drives the network's route from its start to past the
// finish, `shift` metres beside the player's lane (negative: the left lane).
OpponentData ReadOpponent(const Fields& f, const kits::RoadNetwork& roads) {
    OpponentData o;
    o.present = true;
    o.speed = f.Real("speed", 0.5, 80);
    o.size = f.VectorOr("size", o.size, 0.5, 30);
    Placement start = ReadPlacement(f.Object("start"), roads);
    Placement finish = ReadPlacement(f.Object("finish"), roads);
    float shift = f.RealOr("shift", -6, -20, 20);
    float beyond = f.RealOr("beyond", 60, 0, 1000);
    kits::Route route = roads.FindRoute(start.position, finish.position, start.yaw);
    if (route.points.size() < 2) f.Fail(f.Path("finish"), "a point the start can drive to");
    kits::RoutePoint last = route.points.back();
    last.position = last.position + kits::DirectionOf(last.heading) * beyond;
    route.points.push_back(last);
    o.path = Shifted(route.points, shift);
    o.start = {o.path.front(), route.points.front().heading};
    return o;
}

FuelData ReadFuel(const Fields& f) {
    FuelData fuel;
    fuel.enableFuelSystem = f.Boolean("enableFuelSystem");
    // The level fails once less than one unit is left, so a tank needs more.
    fuel.capacity = f.Real("capacity", 2, 1e6);
    fuel.rate = f.Real("rate", 0, 1000);
    return fuel;
}

// ---------------------------------------------------------------- files

WorldData ReadWorld(const std::filesystem::path& path) {
    const std::string file = path.string();
    json doc = ReadJsonFile(path);
    Fields f(file, doc, "");
    WorldData w;
    w.groundSize = f.Object("ground").Vector("size", 1, 100000);

    Fields roads = f.Object("roads");
    const json& nodes = roads.Array("nodes", 2, 100000);
    for (size_t i = 0; i < nodes.size(); ++i) {
        Fields n = roads.Entry("nodes", nodes, i);
        w.roadsDesc.nodes.push_back(
            {n.Text("name"), n.Vector("position", -kWorldLimit, kWorldLimit)});
    }
    const json& edges = roads.Array("edges", 1, 100000);
    for (size_t i = 0; i < edges.size(); ++i) {
        Fields e = roads.Entry("edges", edges, i);
        kits::RoadEdgeDesc d;
        d.name = e.Text("name");
        d.from = e.Text("from");
        d.to = e.Text("to");
        if (e.Has("via")) {
            const json& via = e.Array("via", 0, 1000);
            for (size_t k = 0; k < via.size(); ++k)
                d.via.push_back(e.VectorAt(via[k], e.Path("via") + "[" + std::to_string(k) + "]",
                                           -kWorldLimit, kWorldLimit));
            const json& radii = e.Array("radii", via.size(), via.size());
            for (size_t k = 0; k < radii.size(); ++k) {
                if (!radii[k].is_number() || !std::isfinite(radii[k].get<double>()) ||
                    radii[k].get<double>() < 0 || radii[k].get<double>() > 10000)
                    e.Fail(e.Path("radii") + "[" + std::to_string(k) + "]",
                           "a radius in 0..10000 m");
                d.radii.push_back(radii[k].get<float>());
            }
        }
        d.width = e.RealOr("width", d.width, 1, 100);
        d.lanes = e.IntegerOr("lanes", d.lanes, 1, 8);
        d.oneWay = e.BooleanOr("oneWay", d.oneWay);
        d.speedLimit = e.RealOr("speedLimit", d.speedLimit, 1, 100);
        w.roadsDesc.edges.push_back(std::move(d));
    }
    std::string error;
    auto network = kits::RoadNetwork::Build(w.roadsDesc, &error);
    if (!network) throw DataError(file + ": roads." + error);
    w.roads = std::move(*network);

    if (f.Has("hills")) {
        const json& hills = f.Array("hills", 0, 1000);
        for (size_t i = 0; i < hills.size(); ++i) {
            Fields h = f.Entry("hills", hills, i);
            HillData hill;
            hill.road = h.Text("road");
            if (w.roads.FindEdge(hill.road) < 0)
                h.Fail(h.Path("road"), "a road of this file, not \"" + hill.road + "\"");
            hill.sideSlope = h.RealOr("sideSlope", hill.sideSlope, 0.05, 2);
            w.hills.push_back(hill);
        }
    }
    const json& buildings = f.Array("buildings", 0, 100000);
    for (size_t i = 0; i < buildings.size(); ++i) {
        Fields b = f.Entry("buildings", buildings, i);
        w.buildings.push_back({b.Text("name"), b.Vector("position", -kWorldLimit, kWorldLimit),
                               b.Vector("size", 0.1, 5000)});
        if (b.Has("kind") && !ParseBuildingKind(b.Text("kind"), w.buildings.back().kind))
            b.Fail(b.Path("kind"), BuildingKindNames());
    }
    std::vector<std::string> roadNames;
    for (const auto& e : w.roadsDesc.edges) roadNames.push_back(e.name);
    std::string sceneryError;
    if (!ReadSceneryRules(doc, file, roadNames, w.scenery, &sceneryError))
        throw DataError(sceneryError);
    w.ground = std::make_shared<GroundShape>(w.roads, w.hills, w.scenery);
    const json& traffic = f.Array("traffic", 0, 1000);
    for (size_t i = 0; i < traffic.size(); ++i) {
        Fields t = f.Entry("traffic", traffic, i);
        TrafficCarData car;
        car.name = t.Text("name");
        car.speed = t.Real("speed", 0.5, 80);
        car.size = t.VectorOr("size", car.size, 0.5, 30);
        car.start = t.RealOr("start", 0, 0, 1);
        const json& loop = t.Array("loop", 2, 1000);
        std::vector<Vec3> at;
        for (size_t k = 0; k < loop.size(); ++k) {
            std::string where = t.Path("loop") + "[" + std::to_string(k) + "]";
            if (!loop[k].is_string()) t.Fail(where, "a junction name");
            int node = w.roads.FindNode(loop[k].get<std::string>());
            if (node < 0)
                t.Fail(where,
                       "a junction of this file, not \"" + loop[k].get<std::string>() + "\"");
            at.push_back(w.roads.Node(node).position);
        }
        // Leg by leg round the loop, each setting off the way the last one
        // ended; the first leg is laid again once the last one is known.
        std::vector<std::vector<kits::RoutePoint>> legs(at.size());
        std::optional<float> heading;
        for (int pass = 0; pass < 2; ++pass) {
            for (size_t k = 0; k < at.size(); ++k) {
                if (pass == 1 && k > 0) break;
                legs[k] = w.roads.RoutePoints(at[k], at[(k + 1) % at.size()], heading);
                if (legs[k].size() < 2)
                    t.Fail(t.Path("loop") + "[" + std::to_string((k + 1) % at.size()) + "]",
                           "a junction the one before can drive to");
                heading = legs[k].back().heading;
            }
            heading = legs.back().back().heading;
        }
        for (const auto& leg : legs)
            for (const auto& p : leg)
                if (car.path.empty() || engine::Distance(car.path.back(), p.position) > 0.5f)
                    car.path.push_back(p.position);
        w.traffic.push_back(std::move(car));
    }
    if (f.Has("trafficLights")) {
        const json& lights = f.Array("trafficLights", 0, 1000);
        for (size_t k = 0; k < lights.size(); ++k) {
            std::string where = f.Path("trafficLights") + "[" + std::to_string(k) + "]";
            if (!lights[k].is_string()) f.Fail(where, "a junction name");
            int node = w.roads.FindNode(lights[k].get<std::string>());
            if (node < 0)
                f.Fail(where,
                       "a junction of this file, not \"" + lights[k].get<std::string>() + "\"");
            if (w.roads.EdgesAt(node).size() < 3)
                f.Fail(where, "a junction of three roads or more");
            w.trafficLights.push_back(node);
        }
    }
    if (f.Has("trafficClosed")) {
        const json& closed = f.Array("trafficClosed", 0, 1000);
        for (size_t k = 0; k < closed.size(); ++k) {
            std::string where = f.Path("trafficClosed") + "[" + std::to_string(k) + "]";
            if (!closed[k].is_string()) f.Fail(where, "a road name");
            int edge = w.roads.FindEdge(closed[k].get<std::string>());
            if (edge < 0)
                f.Fail(where, "a road of this file, not \"" + closed[k].get<std::string>() + "\"");
            w.trafficClosed.push_back(edge);
        }
    }
    w.presentationSpot = ReadPlacement(f.Object("presentationSpot"), w.roads);
    return w;
}

kits::TruckSpec ReadSpec(const Fields& f) {
    kits::TruckSpec spec;
    spec.massKg = f.Real("massKg", 500, 100000);
    spec.enginePowerKw = f.Real("enginePowerKw", 10, 5000);
    spec.engineTorqueNm = f.Real("engineTorqueNm", 10, 20000);
    spec.finalDriveRatio = f.Real("finalDriveRatio", 1, 10);
    spec.maxEngineForceN = f.Real("maxEngineForceN", 100, 1e6);
    spec.maxBrakeForceN = f.Real("maxBrakeForceN", 100, 1e7);
    spec.topSpeedKmh = f.Real("topSpeedKmh", 5, 300);
    spec.reverseTopSpeedKmh = f.Real("reverseTopSpeedKmh", 1, 100);
    spec.maxSteerDegrees = f.Real("maxSteerDegrees", 1, 60);
    spec.maxLateralAcceleration = f.Real("maxLateralAcceleration", 0.1, 50);
    spec.steerSpeed = f.Real("steerSpeed", 0.1, 20);
    spec.dragCoefficient = f.Real("dragCoefficient", 0, 100);
    spec.rollingResistance = f.Real("rollingResistance", 0, 1);
    spec.allWheelDrive = f.Boolean("allWheelDrive");
    spec.wheelRadius = f.Real("wheelRadius", 0.1, 2);
    spec.wheelBase = f.Real("wheelBase", 0.5, 20);
    spec.trackWidth = f.Real("trackWidth", 0.5, 5);
    spec.axleShift = f.Real("axleShift", -10, 10);
    spec.suspensionRest = f.Real("suspensionRest", 0.01, 2);
    spec.suspensionStiffness = f.Real("suspensionStiffness", 1, 500);
    spec.suspensionDamping = f.Real("suspensionDamping", 0.01, 100);
    spec.frictionSlip = f.Real("frictionSlip", 0.1, 20);
    spec.rollInfluence = f.Real("rollInfluence", 0, 1);
    spec.groundClearance = f.Real("groundClearance", 0, 2);
    spec.chassisSize = f.Vector("chassisSize", 0.1, 30);
    spec.cabSize = f.Vector("cabSize", 0.1, 30);
    spec.centerOfMass = f.Vector("centerOfMass", -20, 20);
    spec.fifthWheel = f.Vector("fifthWheel", -20, 20);
    return spec;
}

// How a truck looks; a truck without a "look" keeps the plain cab-over.
kits::TruckLook ReadLook(const Fields& f) {
    kits::TruckLook look;
    const std::string cab = f.Text("cab");
    if (cab != "cabover" && cab != "bonnet") f.Fail(f.Path("cab"), "\"cabover\" or \"bonnet\"");
    look.cab = cab == "bonnet" ? kits::TruckLook::Cab::Bonnet : kits::TruckLook::Cab::CabOver;
    const std::string roof = f.Text("roof");
    if (roof != "day" && roof != "sleeper") f.Fail(f.Path("roof"), "\"day\" or \"sleeper\"");
    look.roof = roof == "sleeper" ? kits::TruckLook::Roof::Sleeper : kits::TruckLook::Roof::Day;
    const Vec3 paint = f.Vector("paint", 0, 1);
    look.paint = {paint.x, paint.y, paint.z, 1};
    const Vec3 stripe = f.VectorOr("stripe", {0.9f, 0.9f, 0.9f}, 0, 1);
    look.stripe = {stripe.x, stripe.y, stripe.z, 1};
    look.chrome = f.BooleanOr("chrome", false);
    look.stacks = f.IntegerOr("stacks", 1, 1, 2);
    return look;
}

std::vector<TruckEntry> ReadTrucks(const std::filesystem::path& path) {
    const std::string file = path.string();
    json doc = ReadJsonFile(path);
    Fields f(file, doc, "");
    const json& list = f.Array("trucks", 1, 1000000);
    std::vector<TruckEntry> trucks;
    for (size_t i = 0; i < list.size(); ++i) {
        Fields t = f.Entry("trucks", list, i);
        TruckEntry e;
        e.name = t.Text("name");
        e.price = t.Integer("price", 0, 1000000000);
        e.speedBar = t.Real("speedBar", 0, 1);
        e.powerBar = t.Real("powerBar", 0, 1);
        e.handlingBar = t.Real("handlingBar", 0, 1);
        e.brakeBar = t.Real("brakeBar", 0, 1);
        e.spec = ReadSpec(t.Object("spec"));
        e.spec.name = e.name;
        if (t.Has("look")) e.look = ReadLook(t.Object("look"));
        trucks.push_back(std::move(e));
    }
    return trucks;
}

std::string TagList(const std::vector<std::string>& tags) {
    std::string out;
    for (const auto& t : tags) out += (out.empty() ? "\"" : ", \"") + t + "\"";
    return out;
}

// The level scripts' table and the data describe the same career.
static_assert(kLevelScripts.size() == kLevelCount);

std::vector<LevelData> ReadLevels(const std::filesystem::path& path,
                                  const kits::RoadNetwork& roads) {
    const std::string file = path.string();
    json doc = ReadJsonFile(path);
    Fields f(file, doc, "");
    const json& list = f.Array("levels", kLevelCount, kLevelCount);
    std::vector<LevelData> levels;
    for (size_t i = 0; i < list.size(); ++i) {
        const int index = static_cast<int>(i);
        Fields l = f.Entry("levels", list, i);
        if (l.Integer("index", 0, kLevelCount - 1) != index)
            l.Fail(l.Path("index"), std::to_string(index));
        LevelData lv;
        lv.name = "Level" + std::to_string(index + 1);
        lv.title = l.Text("title");
        lv.objective = l.Text("objective");
        lv.spawn = ReadPlacement(l.Object("spawn"), roads);
        const LevelScript& script = kLevelScripts[i];
        std::vector<std::string> tags = script.ZoneTags();
        const json& zones = l.Array("zones", tags.size(), tags.size());
        for (size_t k = 0; k < zones.size(); ++k) {
            Fields z = l.Entry("zones", zones, k);
            ZoneData zone = ReadZone(z, roads);
            if (zone.tag != tags[k])
                z.Fail(z.Path("tag"),
                       "\"" + tags[k] + "\" (this level's zones are " + TagList(tags) + ")");
            lv.zones.push_back(zone);
        }
        auto part = [&](const char* key, bool wanted) {
            if (wanted && !l.Has(key))
                l.Fail(l.Path(key), "an object: this level's script needs it");
            if (!wanted && l.Has(key))
                l.Fail(l.Path(key), "null or nothing: this level's script has none");
            return wanted;
        };
        if (part("trailer", script.trailer)) lv.trailer = ReadTrailer(l.Object("trailer"), roads);
        if (part("cargo", script.cargo != nullptr)) lv.cargo = ReadCargo(l.Object("cargo"));
        if (part("oilTanker", script.oilTanker != nullptr))
            lv.oilTanker = ReadTrailer(l.Object("oilTanker"), roads);
        if (part("opponent", script.opponent != nullptr))
            lv.opponent = ReadOpponent(l.Object("opponent"), roads);
        lv.totalReward = l.Integer("totalReward", 0, 100000000);
        lv.fuel = ReadFuel(l.Object("fuel"));
        levels.push_back(std::move(lv));
    }
    return levels;
}

PlacesData ReadPlaces(const std::filesystem::path& path, const kits::RoadNetwork& roads) {
    const std::string file = path.string();
    json doc = ReadJsonFile(path);
    Fields f(file, doc, "");
    PlacesData out;
    const json& list = f.Array("places", 2, 1000000);
    std::set<std::string> names;
    for (size_t i = 0; i < list.size(); ++i) {
        Fields p = f.Entry("places", list, i);
        PlaceData place;
        place.name = p.Text("name");
        if (!names.insert(place.name).second) p.Fail(p.Path("name"), "a name no other place has");
        place.icon = p.TextOr("icon", "");
        if (!place.icon.empty() && std::find(std::begin(kPlaceIcons), std::end(kPlaceIcons),
                                             place.icon) == std::end(kPlaceIcons))
            p.Fail(p.Path("icon"), "one of town, farm, quarry, port, depot, petrol");
        place.spawn = ReadPlacement(p.Object("spawn"), roads);
        place.zone = ReadZone(p.Object("zone"), roads);
        if (place.zone.tag != "ParkingPoint") p.Fail(p.Path("zone.tag"), "\"ParkingPoint\"");
        out.places.push_back(std::move(place));
    }
    out.fuel = ReadFuel(f.Object("fuel"));
    return out;
}

// Every set of data loaded in this run stays alive: a scene built from an
// earlier load keeps pointers into it (the roads, the place list) even when
// a later start loads the files again.
std::deque<GameData>& Loaded() {
    static std::deque<GameData> loaded;
    return loaded;
}
const GameData* g_shared = nullptr;
bool g_sharedTried = false;

}  // namespace

// ---------------------------------------------------------------- public

std::optional<GameData> LoadGameData(const std::filesystem::path& folder, std::string* error) {
    try {
        GameData data;
        data.world = ReadWorld(folder / "world.json");
        data.trucks = ReadTrucks(folder / "trucks.json");
        data.levels = ReadLevels(folder / "levels.json", data.world.roads);
        data.places = ReadPlaces(folder / "places.json", data.world.roads);
        return data;
    } catch (const DataError& e) {
        if (error) *error = e.what();
    } catch (const std::exception& e) {
        // Anything else a damaged document provokes is still that file's fault.
        if (error)
            *error = std::string(folder.string()) + ": expected readable data (" + e.what() + ")";
    }
    return std::nullopt;
}

bool LoadSharedGameData(const std::filesystem::path& folder, std::string* error) {
    g_sharedTried = true;
    std::string why;
    std::optional<GameData> data = LoadGameData(folder, &why);
    if (!data) {
        g_shared = nullptr;
        engine::Log("game data: " + why);
        if (error) *error = why;
        return false;
    }
    Loaded().push_back(std::move(*data));
    g_shared = &Loaded().back();
    return true;
}

const GameData* SharedGameData() {
    if (!g_sharedTried) LoadSharedGameData(DataFolder(), nullptr);
    return g_shared;
}

}  // namespace content
