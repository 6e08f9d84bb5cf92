#include "content/GameData.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/log.h"

namespace content {

namespace {

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;
using engine::Vec3;

// ---------------------------------------------------------------- the world's geometry

// Unit vectors of a heading: forward along it, and to its right.
Vec3 Ahead(float yaw) {
    float r = yaw * engine::kDegToRad;
    return {std::sin(r), 0, std::cos(r)};
}
Vec3 RightOf(float yaw) {
    float r = yaw * engine::kDegToRad;
    return {std::cos(r), 0, -std::sin(r)};
}

// Roads are 12 m wide with two 6 m lanes; trucks drive on the right, so a
// lane's centre is 3 m right of the road's centre line.
constexpr float kLaneOffset = 3.0f;
constexpr float kZoneHeight = 4.0f;
constexpr float kRoadZoneWidth = 12.0f;

// The career levels are laid out along straight pieces of road: each starts
// at a lane position with a heading, and its zones sit at distances along
// that road. Trailers wait with their kingpin facing the approaching truck,
// so the rig heads back the way it came once coupled, and the final zone
// lies behind the spawn point (hidden until the trailer stage).
struct LevelRoad {
    Vec3 lane;
    float yaw;
};
constexpr LevelRoad kLevelRoads[kLevelCount] = {
    {{3, 0, -900}, 0},      // 0: Avenue, north
    {{-497, 0, -900}, 0},   // 1: West Avenue, north, to the oil depot
    {{503, 0, -900}, 0},    // 2: East Avenue, the race
    {{-400, 0, -503}, 90},  // 3: South Street, east
    {{400, 0, 3}, -90},     // 4: Centre Street, west
    {{-3, 0, 900}, 180},    // 5: Avenue, south
    {{-400, 0, 497}, 90},   // 6: Park Street, east
    {{-400, 0, 997}, 90},   // 7: North Street, east
    {{497, 0, 900}, 180},   // 8: East Avenue, south, to the oil depot
    {{-503, 0, 900}, 180},  // 9: West Avenue, south
    {{400, 0, -997}, -90},  // 10: Dock Street, west
    {{3, 0, 100}, 0},       // 11: Avenue, north of the centre
    {{503, 0, 100}, 0},     // 12: East Avenue, north of the centre
};

const char* const kObjectives[kLevelCount] = {
    "Start your engine and drive to the parking point up the avenue. Easy does it, driver!",
    "Drive to the oil depot and fill up the tanker, then park at the fuel station.",
    "Race the rival truck to the finish line! Wait for GO and keep clear of him.",
    "Hook up the trailer waiting down the street and park it before the clock runs out.",
    "Collect the trailer of logs and deliver it. Not one log may fall on the road!",
    "Pick up the trailer at the end of the avenue and bring it back to the parking point.",
    "Couple the crate trailer and beat the clock. Drive smooth, the crates are loose!",
    "The clock is ticking! Reach the parking point before time runs out.",
    "Drive to the oil depot, wait while the tanker is filled, then park at the station.",
    "Fill up at the petrol station, pick up the fruit trailer and deliver every crate.",
    "Haul the loaded trailer to the parking point. Keep every crate on board!",
    "Pick up the trailer, swap the cargo at the exchange point, then park the load.",
    "Hitch the last trailer of the season and bring its cargo home safely.",
};

// Reward paid per level index; the game's own table covers 0..9, the rest is
// the scene's value.
constexpr int kRewards[kLevelCount] = {1000, 1500, 3000, 3500,  5000,  5500, 7000,
                                       7500, 9000, 9500, 11000, 12500, 15000};

ZoneData RoadZone(const std::string& tag, const LevelRoad& road, float along,
                  float length = 14.0f) {
    Vec3 centre = road.lane - RightOf(road.yaw) * kLaneOffset + Ahead(road.yaw) * along;
    centre.y = kZoneHeight * 0.5f;
    return {tag, centre, {kRoadZoneWidth, kZoneHeight, length}, road.yaw};
}

// A trailer waiting `along` metres up the lane, facing the approaching truck,
// with the coupling zone just in front of its kingpin.
TrailerData WaitingTrailer(const LevelRoad& road, float along) {
    TrailerData t;
    t.present = true;
    t.kingpin = road.lane + Ahead(road.yaw) * along;
    t.yaw = road.yaw + 180;
    return t;
}
constexpr float kCouplingZoneBack = 4.0f;

// An oil tanker parked in the depot bay beside the road, facing the approach.
TrailerData DepotTanker(const LevelRoad& road, float along) {
    TrailerData t;
    t.present = true;
    t.kingpin = road.lane + RightOf(road.yaw) * 13.0f + Ahead(road.yaw) * along;
    t.yaw = road.yaw + 180;
    return t;
}

CargoData Cargo(const char* piece, Vec3 size, float mass) {
    CargoData c;
    c.present = true;
    c.piece = piece;
    c.count = 12;
    c.size = size;
    c.mass = mass;
    return c;
}

FuelData Fuel(bool on, float rate) {
    FuelData f;
    f.enableFuelSystem = on;
    f.capacity = 100;
    f.rate = rate;
    return f;
}

LevelData DefaultLevel(int i) {
    const LevelRoad& road = kLevelRoads[i];
    LevelData lv;
    lv.name = "Level" + std::to_string(i + 1);
    lv.objective = kObjectives[i];
    lv.spawn = {road.lane, road.yaw};
    lv.totalReward = kRewards[i];
    auto trailerStage = [&](float along) {
        lv.trailer = WaitingTrailer(road, along);
        lv.zones.push_back(RoadZone("Trailer", road, along - kCouplingZoneBack, 12));
    };
    switch (i) {
        case 0:
            lv.zones = {RoadZone("ParkingPoint", road, 160)};
            break;
        case 1:
        case 8:
            lv.zones = {RoadZone("Trailer", road, 160), RoadZone("ParkingPoint", road, 400)};
            lv.oilTanker = DepotTanker(road, 150);
            break;
        case 2: {
            lv.zones = {RoadZone("Level3FinishLine", road, 350, 4)};
            lv.zones[0].size = {16, 6, 4};
            lv.zones[0].position.y = 3;
            OpponentData& o = lv.opponent;
            o.present = true;
            Vec3 start = road.lane - RightOf(road.yaw) * 6.5f;  // the other lane
            o.start = {start, road.yaw};
            o.speed = 11;
            o.path = {start, start + Ahead(road.yaw) * 400};
            break;
        }
        case 7:
            lv.zones = {RoadZone("ParkingPoint", road, 350)};
            break;
        case 9:
            lv.zones = {RoadZone("Level10Petrol", road, 120)};
            trailerStage(320);
            lv.zones.push_back(RoadZone("ParkingPoint", road, -60));
            break;
        case 11:
            trailerStage(200);
            lv.zones.push_back(RoadZone("Level12Cargo", road, 50));
            lv.zones.push_back(RoadZone("ParkingPoint", road, -150));
            break;
        default:  // 3, 4, 5, 6, 10, 12: couple a trailer, bring it back
            trailerStage(200);
            lv.zones.push_back(RoadZone("ParkingPoint", road, -50));
            break;
    }
    switch (i) {
        case 4:
            lv.cargo = Cargo("Log", {0.55f, 0.55f, 2.2f}, 110);
            break;
        case 6:
            lv.cargo = Cargo("Crate", {0.9f, 0.9f, 0.9f}, 70);
            break;
        case 9:
            lv.cargo = Cargo("FruitCrate", {0.8f, 0.6f, 0.6f}, 30);
            break;
        case 10:
            lv.cargo = Cargo("Crate", {1.0f, 0.8f, 1.0f}, 80);
            break;
        case 11:
            lv.cargo = Cargo("Barrel", {0.7f, 0.9f, 0.7f}, 90);
            break;
        case 12:
            lv.cargo = Cargo("Crate", {0.9f, 0.9f, 0.9f}, 70);
            break;
        default:
            break;
    }
    switch (i) {
        case 3:
        case 5:
        case 6:
        case 10:
            lv.fuel = Fuel(true, 0.2f);
            break;
        case 7:
            lv.fuel = Fuel(true, 0.25f);
            break;
        case 9:
        case 11:
        case 12:
            lv.fuel = Fuel(true, 0.15f);
            break;
        default:
            lv.fuel = Fuel(false, 0.2f);
            break;
    }
    return lv;
}

// ---------------------------------------------------------------- reading

// Reads one data file as JSON. Files are small; anything past 16 MB is not ours.
bool ReadJsonFile(const std::filesystem::path& file, const std::string& label, json& out) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        engine::Log(label + ": cannot read " + file.string() + "; using the built-in data");
        return false;
    }
    if (size > 16u * 1024u * 1024u) {
        engine::Log(label + ": " + file.string() + " is too large; using the built-in data");
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        engine::Log(label + ": cannot read " + file.string() + "; using the built-in data");
        return false;
    }
    out = json::parse(text.str(), nullptr, false);
    if (out.is_discarded()) {
        engine::Log(label + ": " + file.string() + " is not valid JSON; using the built-in data");
        return false;
    }
    return true;
}

// Field readers: an absent field keeps its value; a present one that is not
// of the right kind or range is logged and keeps its value too.
class Fields {
public:
    Fields(const json& object, std::string where) : j_(object), where_(std::move(where)) {}

    bool Has(const char* key) const { return j_.is_object() && j_.contains(key); }
    const json& At(const char* key) const { return j_.at(key); }
    const std::string& Where() const { return where_; }

    void Bad(const char* key, const std::string& what) const {
        engine::Log(where_ + ": '" + key + "' " + what + "; using the built-in value");
    }

    void Number(const char* key, float& out, double lo, double hi) const {
        if (!Has(key)) return;
        const json& v = j_.at(key);
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo ||
            v.get<double>() > hi) {
            Bad(key, "is not a number in " + Range(lo, hi));
            return;
        }
        out = static_cast<float>(v.get<double>());
    }
    void Integer(const char* key, int& out, int64_t lo, int64_t hi) const {
        if (!Has(key)) return;
        const json& v = j_.at(key);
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
        if (!ok || n < lo || n > hi) {
            Bad(key, "is not a whole number in " + std::to_string(lo) + ".." + std::to_string(hi));
            return;
        }
        out = static_cast<int>(n);
    }
    void Boolean(const char* key, bool& out) const {
        if (!Has(key)) return;
        if (!j_.at(key).is_boolean()) {
            Bad(key, "is not true or false");
            return;
        }
        out = j_.at(key).get<bool>();
    }
    void Text(const char* key, std::string& out, bool allowEmpty = true) const {
        if (!Has(key)) return;
        const json& v = j_.at(key);
        if (!v.is_string() || (!allowEmpty && v.get_ref<const std::string&>().empty())) {
            Bad(key, allowEmpty ? "is not a text" : "is not a non-empty text");
            return;
        }
        out = v.get<std::string>();
    }
    void Vector(const char* key, Vec3& out, double lo, double hi) const {
        if (!Has(key)) return;
        Vec3 v;
        if (!ReadVec(j_.at(key), v, lo, hi)) {
            Bad(key, "is not three numbers in " + Range(lo, hi));
            return;
        }
        out = v;
    }

    static bool ReadVec(const json& a, Vec3& out, double lo, double hi) {
        if (!a.is_array() || a.size() != 3) return false;
        double c[3];
        for (size_t i = 0; i < 3; ++i) {
            if (!a[i].is_number()) return false;
            c[i] = a[i].get<double>();
            if (!std::isfinite(c[i]) || c[i] < lo || c[i] > hi) return false;
        }
        out = {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2])};
        return true;
    }

private:
    static std::string Range(double lo, double hi) {
        std::ostringstream s;
        s << lo << ".." << hi;
        return s.str();
    }
    const json& j_;
    std::string where_;
};

// World coordinates stay on the map; sizes are positive and of sane size.
constexpr double kWorldLimit = 10000;
constexpr double kMinSize = 0.05;
constexpr double kMaxSize = 5000;
constexpr double kYawLimit = 720;

bool ReadPlacement(const json& j, const std::string& where, Placement& out) {
    if (!j.is_object()) {
        engine::Log(where + " is not an object; using the built-in value");
        return false;
    }
    Fields f(j, where);
    Placement p = out;
    if (f.Has("position") &&
        !Fields::ReadVec(f.At("position"), p.position, -kWorldLimit, kWorldLimit)) {
        f.Bad("position", "is not a point on the map");
        return false;
    }
    f.Number("yaw", p.yaw, -kYawLimit, kYawLimit);
    out = p;
    return true;
}

bool ReadZone(const json& j, const std::string& where, ZoneData& out) {
    if (!j.is_object()) return false;
    Fields f(j, where);
    ZoneData z = out;
    f.Text("tag", z.tag, false);
    if (!f.Has("position") ||
        !Fields::ReadVec(f.At("position"), z.position, -kWorldLimit, kWorldLimit))
        return false;
    if (f.Has("size") && !Fields::ReadVec(f.At("size"), z.size, 0.5, 1000)) return false;
    f.Number("yaw", z.yaw, -kYawLimit, kYawLimit);
    out = z;
    return true;
}

bool ReadTrailer(const json& j, const std::string& where, TrailerData& out) {
    if (!j.is_object()) return false;
    Fields f(j, where);
    TrailerData t;
    t.present = true;
    if (!f.Has("kingpin") ||
        !Fields::ReadVec(f.At("kingpin"), t.kingpin, -kWorldLimit, kWorldLimit))
        return false;
    t.yaw = out.yaw;
    f.Number("yaw", t.yaw, -kYawLimit, kYawLimit);
    out = t;
    return true;
}

bool ReadCargo(const json& j, const std::string& where, CargoData& out) {
    if (!j.is_object()) return false;
    Fields f(j, where);
    CargoData c = out;
    c.present = true;
    f.Text("piece", c.piece, false);
    f.Integer("count", c.count, 1, 48);
    f.Vector("size", c.size, 0.1, 3);
    f.Number("mass", c.mass, 1, 5000);
    out = c;
    return true;
}

bool ReadOpponent(const json& j, const std::string& where, OpponentData& out) {
    if (!j.is_object()) return false;
    Fields f(j, where);
    OpponentData o = out;
    o.present = true;
    if (f.Has("start") && !ReadPlacement(f.At("start"), where + " start", o.start)) return false;
    f.Number("speed", o.speed, 0.5, 80);
    f.Vector("size", o.size, 0.5, 30);
    if (f.Has("path")) {
        const json& p = f.At("path");
        if (!p.is_array() || p.size() < 2 || p.size() > 1000) return false;
        std::vector<Vec3> points;
        for (const json& pt : p) {
            Vec3 v;
            if (!Fields::ReadVec(pt, v, -kWorldLimit, kWorldLimit)) return false;
            points.push_back(v);
        }
        o.path = std::move(points);
    }
    if (o.path.size() < 2) return false;
    out = std::move(o);
    return true;
}

void ReadFuel(const json& j, const std::string& where, FuelData& out) {
    if (!j.is_object()) {
        engine::Log(where + " is not an object; using the built-in value");
        return;
    }
    Fields f(j, where);
    f.Boolean("enableFuelSystem", out.enableFuelSystem);
    // The level fails once less than one unit is left, so a tank needs more.
    f.Number("capacity", out.capacity, 2, 1e6);
    f.Number("rate", out.rate, 0, 1000);
}

// An optional part of a level: absent keeps the built-in one, null removes
// it, anything else must read whole or the built-in one stays.
template <class T, class Read>
void ReadPart(const Fields& f, const char* key, T& part, bool required, Read read) {
    if (!f.Has(key)) return;
    const json& v = f.At(key);
    if (v.is_null()) {
        if (required) {
            f.Bad(key, "is needed by this level's script");
            return;
        }
        part = T{};
        return;
    }
    T copy = part;
    if (!read(v, f.Where() + " " + key, copy)) {
        f.Bad(key, "is damaged");
        return;
    }
    part = std::move(copy);
}

LevelData ReadLevel(const json& j, int index, const LevelData& builtIn) {
    std::string where = "levels.json: level " + std::to_string(index);
    LevelData lv = builtIn;
    Fields f(j, where);
    f.Text("objective", lv.objective);
    if (f.Has("spawn")) ReadPlacement(f.At("spawn"), where + " spawn", lv.spawn);
    if (f.Has("zones")) {
        const json& zs = f.At("zones");
        std::vector<std::string> tags = RequiredZoneTags(index);
        std::vector<ZoneData> zones;
        bool ok = zs.is_array() && zs.size() == tags.size();
        for (size_t k = 0; ok && k < tags.size(); ++k) {
            ZoneData z;
            ok = ReadZone(zs[k], where + " zone " + std::to_string(k), z) && z.tag == tags[k];
            zones.push_back(z);
        }
        if (ok) {
            lv.zones = std::move(zones);
        } else {
            std::string want;
            for (const auto& t : tags) want += (want.empty() ? "" : ", ") + t;
            f.Bad("zones", "must be " + std::to_string(tags.size()) + " zones tagged " + want);
        }
    }
    ReadPart(f, "trailer", lv.trailer, false, ReadTrailer);
    ReadPart(f, "cargo", lv.cargo, false, ReadCargo);
    ReadPart(f, "oilTanker", lv.oilTanker, index == 1 || index == 8, ReadTrailer);
    ReadPart(f, "opponent", lv.opponent, index == 2, ReadOpponent);
    if (lv.cargo.present && !lv.trailer.present) {
        // Loose pieces need a deck; on the bare ground they would fail the level at once.
        engine::Log(where + ": cargo without a trailer is left out");
        lv.cargo = CargoData{};
    }
    f.Integer("totalReward", lv.totalReward, 0, 100000000);
    if (f.Has("fuel")) ReadFuel(f.At("fuel"), where + " fuel", lv.fuel);
    return lv;
}

kits::TruckSpec ReadSpec(const json& j, const std::string& where, kits::TruckSpec spec) {
    if (!j.is_object()) {
        engine::Log(where + " is not an object; using the built-in tuning");
        return spec;
    }
    Fields f(j, where);
    f.Number("massKg", spec.massKg, 500, 100000);
    f.Number("enginePowerKw", spec.enginePowerKw, 10, 5000);
    f.Number("maxEngineForceN", spec.maxEngineForceN, 100, 1e6);
    f.Number("maxBrakeForceN", spec.maxBrakeForceN, 100, 1e7);
    f.Number("topSpeedKmh", spec.topSpeedKmh, 5, 300);
    f.Number("reverseTopSpeedKmh", spec.reverseTopSpeedKmh, 1, 100);
    f.Number("maxSteerDegrees", spec.maxSteerDegrees, 1, 60);
    f.Number("maxLateralAcceleration", spec.maxLateralAcceleration, 0.1, 50);
    f.Number("steerSpeed", spec.steerSpeed, 0.1, 20);
    f.Number("dragCoefficient", spec.dragCoefficient, 0, 100);
    f.Number("rollingResistance", spec.rollingResistance, 0, 1);
    f.Boolean("allWheelDrive", spec.allWheelDrive);
    f.Number("wheelRadius", spec.wheelRadius, 0.1, 2);
    f.Number("wheelBase", spec.wheelBase, 0.5, 20);
    f.Number("trackWidth", spec.trackWidth, 0.5, 5);
    f.Number("axleShift", spec.axleShift, -10, 10);
    f.Number("suspensionRest", spec.suspensionRest, 0.01, 2);
    f.Number("suspensionStiffness", spec.suspensionStiffness, 1, 500);
    f.Number("suspensionDamping", spec.suspensionDamping, 0.01, 100);
    f.Number("frictionSlip", spec.frictionSlip, 0.1, 20);
    f.Number("rollInfluence", spec.rollInfluence, 0, 1);
    f.Number("groundClearance", spec.groundClearance, 0, 2);
    f.Vector("chassisSize", spec.chassisSize, 0.1, 30);
    f.Vector("cabSize", spec.cabSize, 0.1, 30);
    f.Vector("centerOfMass", spec.centerOfMass, -20, 20);
    f.Vector("fifthWheel", spec.fifthWheel, -20, 20);
    return spec;
}

TruckEntry ReadTruck(const json& j, const std::string& where, TruckEntry t) {
    Fields f(j, where);
    f.Text("name", t.name, false);
    f.Integer("price", t.price, 0, 1000000000);
    f.Number("speedBar", t.speedBar, 0, 1);
    f.Number("powerBar", t.powerBar, 0, 1);
    f.Number("handlingBar", t.handlingBar, 0, 1);
    f.Number("brakeBar", t.brakeBar, 0, 1);
    if (f.Has("spec")) t.spec = ReadSpec(f.At("spec"), where + " spec", t.spec);
    t.spec.name = t.name;
    return t;
}

// ---------------------------------------------------------------- writing

double Round(float v) { return std::round(static_cast<double>(v) * 10000.0) / 10000.0; }
ojson Vec(Vec3 v) { return ojson::array({Round(v.x), Round(v.y), Round(v.z)}); }
ojson PlacementJson(const Placement& p) {
    return ojson{{"position", Vec(p.position)}, {"yaw", Round(p.yaw)}};
}
ojson ZoneJson(const ZoneData& z) {
    return ojson{{"tag", z.tag},
                 {"position", Vec(z.position)},
                 {"size", Vec(z.size)},
                 {"yaw", Round(z.yaw)}};
}
ojson TrailerJson(const TrailerData& t) {
    if (!t.present) return nullptr;
    return ojson{{"kingpin", Vec(t.kingpin)}, {"yaw", Round(t.yaw)}};
}
ojson FuelJson(const FuelData& f) {
    return ojson{{"enableFuelSystem", f.enableFuelSystem},
                 {"capacity", Round(f.capacity)},
                 {"rate", Round(f.rate)}};
}

}  // namespace

// ---------------------------------------------------------------- public

std::vector<std::string> RequiredZoneTags(int levelIndex) {
    switch (levelIndex) {
        case 0:
        case 7:
            return {"ParkingPoint"};
        case 2:
            return {"Level3FinishLine"};
        case 9:
            return {"Level10Petrol", "Trailer", "ParkingPoint"};
        case 11:
            return {"Trailer", "Level12Cargo", "ParkingPoint"};
        case 1:
        case 3:
        case 4:
        case 5:
        case 6:
        case 8:
        case 10:
        case 12:
            return {"Trailer", "ParkingPoint"};
        default:
            return {};
    }
}

bool LevelHasTrailer(int levelIndex) {
    switch (levelIndex) {
        case 3:
        case 4:
        case 5:
        case 6:
        case 9:
        case 10:
        case 11:
        case 12:
            return true;
        default:
            return false;
    }
}

bool LevelHasCargo(int levelIndex) {
    switch (levelIndex) {
        case 4:
        case 6:
        case 9:
        case 10:
        case 11:
        case 12:
            return true;
        default:
            return false;
    }
}

// Prices follow the career's rewards: the first bought truck after about
// four levels, the next after about eight, the last near the end.
std::vector<TruckEntry> DefaultTrucks() {
    std::vector<TruckEntry> trucks;
    {
        TruckEntry t;
        t.name = "Workhorse";
        t.price = 0;
        t.spec.massKg = 9000;
        t.spec.enginePowerKw = 300;
        t.spec.maxEngineForceN = 15000;
        t.spec.maxBrakeForceN = 60000;
        t.spec.topSpeedKmh = 100;
        t.spec.maxSteerDegrees = 32;
        t.speedBar = 0.55f;
        t.powerBar = 0.45f;
        t.handlingBar = 0.7f;
        t.brakeBar = 0.55f;
        trucks.push_back(t);
    }
    {
        TruckEntry t;
        t.name = "Ridgeline";
        t.price = 8000;
        t.spec.massKg = 10000;
        t.spec.enginePowerKw = 380;
        t.spec.maxEngineForceN = 18500;
        t.spec.maxBrakeForceN = 68000;
        t.spec.topSpeedKmh = 108;
        t.spec.maxSteerDegrees = 31;
        t.spec.frictionSlip = 1.5f;
        t.speedBar = 0.65f;
        t.powerBar = 0.6f;
        t.handlingBar = 0.65f;
        t.brakeBar = 0.65f;
        trucks.push_back(t);
    }
    {
        TruckEntry t;
        t.name = "Titan";
        t.price = 25000;
        t.spec.massKg = 11500;
        t.spec.enginePowerKw = 460;
        t.spec.maxEngineForceN = 23000;
        t.spec.maxBrakeForceN = 82000;
        t.spec.topSpeedKmh = 112;
        t.spec.maxSteerDegrees = 30;
        t.spec.allWheelDrive = true;
        t.spec.chassisSize = {2.5f, 0.45f, 7.4f};
        t.spec.cabSize = {2.5f, 2.3f, 2.3f};
        t.spec.wheelBase = 4.4f;
        t.speedBar = 0.7f;
        t.powerBar = 0.8f;
        t.handlingBar = 0.55f;
        t.brakeBar = 0.8f;
        trucks.push_back(t);
    }
    {
        TruckEntry t;
        t.name = "Comet";
        t.price = 50000;
        t.spec.massKg = 8500;
        t.spec.enginePowerKw = 430;
        t.spec.maxEngineForceN = 21000;
        t.spec.maxBrakeForceN = 70000;
        t.spec.topSpeedKmh = 122;
        t.spec.maxSteerDegrees = 33;
        t.spec.frictionSlip = 1.6f;
        t.spec.maxLateralAcceleration = 5.0f;
        t.speedBar = 0.9f;
        t.powerBar = 0.75f;
        t.handlingBar = 0.85f;
        t.brakeBar = 0.7f;
        trucks.push_back(t);
    }
    for (TruckEntry& t : trucks) t.spec.name = t.name;
    return trucks;
}

std::vector<LevelData> DefaultLevels() {
    std::vector<LevelData> levels;
    for (int i = 0; i < kLevelCount; ++i) levels.push_back(DefaultLevel(i));
    return levels;
}

PlacesData DefaultPlaces() {
    struct Place {
        const char* name;
        LevelRoad road;
    };
    const Place places[] = {
        {"Harbour Docks", {{-497, 0, -960}, 0}}, {"Timber Mill", {{497, 0, 960}, 180}},
        {"Fruit Market", {{-400, 0, -3}, 90}},   {"Fuel Depot", {{400, 0, -497}, -90}},
        {"City Centre", {{-3, 0, 400}, 180}},
    };
    PlacesData out;
    for (const Place& p : places) {
        PlaceData d;
        d.name = p.name;
        d.spawn = {p.road.lane, p.road.yaw};
        // The delivery bay is up the road from the spawn point, so a drive
        // from a place to itself still has somewhere to go.
        d.zone = RoadZone("ParkingPoint", p.road, 80);
        out.places.push_back(d);
    }
    out.fuel = Fuel(true, 0.1f);
    return out;
}

WorldData DefaultWorld() {
    WorldData w;
    auto road = [&](const char* name, float x0, float z0, float x1, float z1) {
        w.roads.push_back({name, x0, z0, x1, z1, 12});
    };
    road("Avenue", 0, -1000, 0, 1000);
    road("WestAvenue", -500, -1000, -500, 1000);
    road("EastAvenue", 500, -1000, 500, 1000);
    road("DockStreet", -500, -1000, 500, -1000);
    road("SouthStreet", -500, -500, 500, -500);
    road("CentreStreet", -500, 0, 500, 0);
    road("ParkStreet", -500, 500, 500, 500);
    road("NorthStreet", -500, 1000, 500, 1000);
    road("RingEast", 1000, -1400, 1000, 1400);
    road("RingWest", -1000, -1400, -1000, 1400);
    road("RingNorth", -1000, 1400, 1000, 1400);
    road("RingSouth", -1000, -1400, 1000, -1400);
    road("EastLink", 500, 0, 1000, 0);
    road("WestLink", -1000, 0, -500, 0);
    road("NorthLink", 0, 1000, 0, 1400);
    road("SouthLink", 0, -1400, 0, -1000);

    // The town's buildings stand in the strips between the street grid and
    // the ring road: inside the grid every level and place is reachable
    // across open ground, so no drive can be walled in.
    int n = 0;
    for (float bx : {-750.0f, 750.0f})
        for (float bz : {-900.0f, -600.0f, -300.0f, 300.0f, 600.0f, 900.0f}) {
            float height = 14.0f + static_cast<float>((n * 7) % 4) * 9.0f;
            w.buildings.push_back(
                {"Building" + std::to_string(++n), {bx, 0, bz}, {120, height, 180}});
        }
    // The harbour's sea wall, south of the docks.
    w.buildings.push_back({"HarbourWall", {-250, 0, -1300}, {400, 3, 2}});

    // Traffic keeps to the ring road, well away from every level's route.
    auto loop = [](const char* name, std::vector<Vec3> corners, int perSideLong, int perSideShort) {
        TrafficPathData p;
        p.name = name;
        for (size_t c = 0; c < corners.size(); ++c) {
            Vec3 a = corners[c], b = corners[(c + 1) % corners.size()];
            int steps = c % 2 == 0 ? perSideLong : perSideShort;
            for (int s = 0; s < steps; ++s)
                p.points.push_back(engine::Lerp(a, b, static_cast<float>(s) / steps));
        }
        return p;
    };
    // Counter-clockwise in the outer lanes, clockwise in the inner lanes.
    w.trafficPaths.push_back(
        loop("RingOuter", {{1003, 0, -1403}, {1003, 0, 1403}, {-1003, 0, 1403}, {-1003, 0, -1403}},
             8, 6));
    w.trafficPaths.push_back(loop(
        "RingInner", {{997, 0, 1397}, {997, 0, -1397}, {-997, 0, -1397}, {-997, 0, 1397}}, 8, 6));
    const int outerStarts[] = {0, 6, 12, 17, 23};
    const int innerStarts[] = {2, 8, 14, 19, 25};
    for (int k = 0; k < 5; ++k) {
        TrafficCarData a;
        a.name = "Car" + std::to_string(2 * k + 1);
        a.path = "RingOuter";
        a.startPoint = outerStarts[k];
        a.speed = 11.0f + static_cast<float>(k % 3);
        w.traffic.push_back(a);
        TrafficCarData b;
        b.name = "Car" + std::to_string(2 * k + 2);
        b.path = "RingInner";
        b.startPoint = innerStarts[k];
        b.speed = 12.0f + static_cast<float>(k % 2);
        if (k % 2 == 1) b.size = {2.5f, 3.0f, 8.0f};  // a delivery lorry now and then
        w.traffic.push_back(b);
    }
    w.presentationSpot = {{250, 0, -1200}, 35};
    return w;
}

std::vector<TruckEntry> LoadTrucks(const std::filesystem::path& file) {
    std::vector<TruckEntry> builtIn = DefaultTrucks();
    json j;
    if (!ReadJsonFile(file, "trucks.json", j)) return builtIn;
    if (!j.is_object() || !j.contains("trucks") || !j["trucks"].is_array() || j["trucks"].empty()) {
        engine::Log("trucks.json: no list 'trucks'; using the built-in trucks");
        return builtIn;
    }
    std::vector<TruckEntry> trucks;
    const json& list = j["trucks"];
    for (size_t i = 0; i < list.size() && i < 64; ++i) {
        std::string where = "trucks.json: truck " + std::to_string(i);
        // The garage stores positions in this list, so a damaged entry keeps
        // its place with the built-in truck of that position, if there is one.
        TruckEntry base = i < builtIn.size() ? builtIn[i] : builtIn[0];
        if (!list[i].is_object()) {
            if (i < builtIn.size()) {
                engine::Log(where + " is damaged; using the built-in truck");
                trucks.push_back(base);
            } else {
                engine::Log(where + " is damaged; left out");
            }
            continue;
        }
        if (i >= builtIn.size()) base.name = "Truck " + std::to_string(i + 1);
        trucks.push_back(ReadTruck(list[i], where, base));
    }
    return trucks;
}

std::vector<LevelData> LoadLevels(const std::filesystem::path& file) {
    std::vector<LevelData> levels = DefaultLevels();
    json j;
    if (!ReadJsonFile(file, "levels.json", j)) return levels;
    if (!j.is_object() || !j.contains("levels") || !j["levels"].is_array()) {
        engine::Log("levels.json: no list 'levels'; using the built-in levels");
        return levels;
    }
    std::vector<bool> seen(kLevelCount, false);
    const json& list = j["levels"];
    for (size_t k = 0; k < list.size(); ++k) {
        const json& entry = list[k];
        int index = -1;
        if (entry.is_object() && entry.contains("index") && entry["index"].is_number_integer()) {
            int64_t n = entry["index"].get<int64_t>();
            if (n >= 0 && n < kLevelCount) index = static_cast<int>(n);
        }
        if (index < 0) {
            engine::Log("levels.json: entry " + std::to_string(k) + " has no level index 0.." +
                        std::to_string(kLevelCount - 1) + "; left out");
            continue;
        }
        if (seen[static_cast<size_t>(index)]) {
            engine::Log("levels.json: level " + std::to_string(index) +
                        " is given twice; the first one counts");
            continue;
        }
        seen[static_cast<size_t>(index)] = true;
        levels[static_cast<size_t>(index)] =
            ReadLevel(entry, index, levels[static_cast<size_t>(index)]);
    }
    for (int i = 0; i < kLevelCount; ++i)
        if (!seen[static_cast<size_t>(i)])
            engine::Log("levels.json: level " + std::to_string(i) +
                        " is missing; using the built-in level");
    return levels;
}

PlacesData LoadPlaces(const std::filesystem::path& file) {
    PlacesData builtIn = DefaultPlaces();
    json j;
    if (!ReadJsonFile(file, "places.json", j)) return builtIn;
    if (!j.is_object() || !j.contains("places") || !j["places"].is_array() ||
        j["places"].size() < 2) {
        engine::Log("places.json: no list 'places' of two or more; using the built-in places");
        return builtIn;
    }
    PlacesData out;
    out.fuel = builtIn.fuel;
    const json& list = j["places"];
    for (size_t i = 0; i < list.size() && i < 64; ++i) {
        std::string where = "places.json: place " + std::to_string(i);
        // Stored choices are positions in this list: a damaged entry keeps its
        // place with the built-in one where there is one.
        const PlaceData* base = i < builtIn.places.size() ? &builtIn.places[i] : nullptr;
        PlaceData p = base ? *base : PlaceData{};
        bool ok = list[i].is_object();
        if (ok) {
            Fields f(list[i], where);
            f.Text("name", p.name, false);
            ok = !p.name.empty() && f.Has("spawn") &&
                 ReadPlacement(f.At("spawn"), where + " spawn", p.spawn) && f.Has("zone") &&
                 ReadZone(f.At("zone"), where + " zone", p.zone);
            p.zone.tag = "ParkingPoint";  // what completes a delivery
        }
        if (ok) {
            out.places.push_back(p);
        } else if (base) {
            engine::Log(where + " is damaged; using the built-in place");
            out.places.push_back(*base);
        } else {
            engine::Log(where + " is damaged; left out");
        }
    }
    if (j.contains("fuel")) ReadFuel(j["fuel"], "places.json: fuel", out.fuel);
    return out;
}

WorldData LoadWorld(const std::filesystem::path& file) {
    WorldData builtIn = DefaultWorld();
    json j;
    if (!ReadJsonFile(file, "world.json", j)) return builtIn;
    if (!j.is_object()) {
        engine::Log("world.json: not an object; using the built-in world");
        return builtIn;
    }
    WorldData w = builtIn;
    Fields f(j, "world.json");
    if (f.Has("ground")) {
        Fields g(f.At("ground"), "world.json: ground");
        g.Vector("size", w.groundSize, 0.1, 50000);
    }
    auto list = [&](const char* key) -> const json* {
        if (!f.Has(key)) return nullptr;
        if (!f.At(key).is_array()) {
            f.Bad(key, "is not a list");
            return nullptr;
        }
        return &f.At(key);
    };
    if (const json* roads = list("roads")) {
        w.roads.clear();
        for (size_t i = 0; i < roads->size(); ++i) {
            std::string where = "world.json: road " + std::to_string(i);
            const json& r = (*roads)[i];
            RoadData d;
            Vec3 from, to;
            Fields rf(r, where);
            bool ok = r.is_object() && rf.Has("from") && rf.Has("to") &&
                      Fields::ReadVec(rf.At("from"), from, -kWorldLimit, kWorldLimit) &&
                      Fields::ReadVec(rf.At("to"), to, -kWorldLimit, kWorldLimit);
            if (!ok) {
                engine::Log(where + " is damaged; left out");
                continue;
            }
            d.name = "Road" + std::to_string(i + 1);
            rf.Text("name", d.name, false);
            d.x0 = from.x;
            d.z0 = from.z;
            d.x1 = to.x;
            d.z1 = to.z;
            rf.Number("width", d.width, 2, 200);
            w.roads.push_back(d);
        }
    }
    if (const json* buildings = list("buildings")) {
        w.buildings.clear();
        for (size_t i = 0; i < buildings->size(); ++i) {
            std::string where = "world.json: building " + std::to_string(i);
            const json& b = (*buildings)[i];
            BuildingData d;
            d.name = "Building" + std::to_string(i + 1);
            Fields bf(b, where);
            bool ok = b.is_object() && bf.Has("position") && bf.Has("size") &&
                      Fields::ReadVec(bf.At("position"), d.position, -kWorldLimit, kWorldLimit) &&
                      Fields::ReadVec(bf.At("size"), d.size, kMinSize, kMaxSize);
            if (!ok) {
                engine::Log(where + " is damaged; left out");
                continue;
            }
            bf.Text("name", d.name, false);
            w.buildings.push_back(d);
        }
    }
    if (const json* paths = list("trafficPaths")) {
        w.trafficPaths.clear();
        for (size_t i = 0; i < paths->size(); ++i) {
            std::string where = "world.json: traffic path " + std::to_string(i);
            const json& p = (*paths)[i];
            TrafficPathData d;
            Fields pf(p, where);
            bool ok = p.is_object() && pf.Has("name") && pf.At("name").is_string() &&
                      pf.Has("points") && pf.At("points").is_array() &&
                      pf.At("points").size() >= 2 && pf.At("points").size() <= 10000;
            if (ok) {
                d.name = pf.At("name").get<std::string>();
                for (const json& pt : pf.At("points")) {
                    Vec3 v;
                    if (!Fields::ReadVec(pt, v, -kWorldLimit, kWorldLimit)) {
                        ok = false;
                        break;
                    }
                    d.points.push_back(v);
                }
            }
            if (!ok) {
                engine::Log(where + " is damaged; left out");
                continue;
            }
            w.trafficPaths.push_back(std::move(d));
        }
    }
    if (const json* cars = list("traffic")) {
        w.traffic.clear();
        for (size_t i = 0; i < cars->size() && i < 200; ++i) {
            std::string where = "world.json: traffic car " + std::to_string(i);
            const json& c = (*cars)[i];
            if (!c.is_object()) {
                engine::Log(where + " is damaged; left out");
                continue;
            }
            TrafficCarData d;
            d.name = "Car" + std::to_string(i + 1);
            Fields cf(c, where);
            cf.Text("name", d.name, false);
            cf.Text("path", d.path, false);
            cf.Integer("startPoint", d.startPoint, 0, 100000);
            cf.Number("speed", d.speed, 0.5, 60);
            cf.Vector("size", d.size, 0.5, 30);
            const TrafficPathData* path = nullptr;
            for (const auto& p : w.trafficPaths)
                if (p.name == d.path) path = &p;
            if (!path) {
                engine::Log(where + ": no traffic path '" + d.path + "'; left out");
                continue;
            }
            if (static_cast<size_t>(d.startPoint) >= path->points.size()) {
                engine::Log(where + ": start point " + std::to_string(d.startPoint) +
                            " is not on its path; using 0");
                d.startPoint = 0;
            }
            w.traffic.push_back(d);
        }
    }
    if (f.Has("presentationSpot"))
        ReadPlacement(f.At("presentationSpot"), "world.json: presentationSpot", w.presentationSpot);
    return w;
}

std::string TrucksToJson(const std::vector<TruckEntry>& trucks) {
    ojson list = ojson::array();
    for (const TruckEntry& t : trucks) {
        const kits::TruckSpec& s = t.spec;
        ojson spec{{"massKg", Round(s.massKg)},
                   {"enginePowerKw", Round(s.enginePowerKw)},
                   {"maxEngineForceN", Round(s.maxEngineForceN)},
                   {"maxBrakeForceN", Round(s.maxBrakeForceN)},
                   {"topSpeedKmh", Round(s.topSpeedKmh)},
                   {"reverseTopSpeedKmh", Round(s.reverseTopSpeedKmh)},
                   {"maxSteerDegrees", Round(s.maxSteerDegrees)},
                   {"maxLateralAcceleration", Round(s.maxLateralAcceleration)},
                   {"steerSpeed", Round(s.steerSpeed)},
                   {"dragCoefficient", Round(s.dragCoefficient)},
                   {"rollingResistance", Round(s.rollingResistance)},
                   {"allWheelDrive", s.allWheelDrive},
                   {"wheelRadius", Round(s.wheelRadius)},
                   {"wheelBase", Round(s.wheelBase)},
                   {"trackWidth", Round(s.trackWidth)},
                   {"axleShift", Round(s.axleShift)},
                   {"suspensionRest", Round(s.suspensionRest)},
                   {"suspensionStiffness", Round(s.suspensionStiffness)},
                   {"suspensionDamping", Round(s.suspensionDamping)},
                   {"frictionSlip", Round(s.frictionSlip)},
                   {"rollInfluence", Round(s.rollInfluence)},
                   {"groundClearance", Round(s.groundClearance)},
                   {"chassisSize", Vec(s.chassisSize)},
                   {"cabSize", Vec(s.cabSize)},
                   {"centerOfMass", Vec(s.centerOfMass)},
                   {"fifthWheel", Vec(s.fifthWheel)}};
        list.push_back(ojson{{"name", t.name},
                             {"price", t.price},
                             {"speedBar", Round(t.speedBar)},
                             {"powerBar", Round(t.powerBar)},
                             {"handlingBar", Round(t.handlingBar)},
                             {"brakeBar", Round(t.brakeBar)},
                             {"spec", spec}});
    }
    return ojson{{"trucks", list}}.dump(2) + "\n";
}

std::string LevelsToJson(const std::vector<LevelData>& levels) {
    ojson list = ojson::array();
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelData& lv = levels[i];
        ojson zones = ojson::array();
        for (const ZoneData& z : lv.zones) zones.push_back(ZoneJson(z));
        ojson e{{"index", i},
                {"objective", lv.objective},
                {"spawn", PlacementJson(lv.spawn)},
                {"zones", zones},
                {"trailer", TrailerJson(lv.trailer)}};
        if (lv.cargo.present)
            e["cargo"] = ojson{{"piece", lv.cargo.piece},
                               {"count", lv.cargo.count},
                               {"size", Vec(lv.cargo.size)},
                               {"mass", Round(lv.cargo.mass)}};
        else
            e["cargo"] = nullptr;
        if (lv.oilTanker.present) e["oilTanker"] = TrailerJson(lv.oilTanker);
        if (lv.opponent.present) {
            ojson path = ojson::array();
            for (Vec3 p : lv.opponent.path) path.push_back(Vec(p));
            e["opponent"] = ojson{{"start", PlacementJson(lv.opponent.start)},
                                  {"speed", Round(lv.opponent.speed)},
                                  {"size", Vec(lv.opponent.size)},
                                  {"path", path}};
        }
        e["totalReward"] = lv.totalReward;
        e["fuel"] = FuelJson(lv.fuel);
        list.push_back(e);
    }
    return ojson{{"levels", list}}.dump(2) + "\n";
}

std::string PlacesToJson(const PlacesData& places) {
    ojson list = ojson::array();
    for (const PlaceData& p : places.places)
        list.push_back(
            ojson{{"name", p.name}, {"spawn", PlacementJson(p.spawn)}, {"zone", ZoneJson(p.zone)}});
    return ojson{{"places", list}, {"fuel", FuelJson(places.fuel)}}.dump(2) + "\n";
}

std::string WorldToJson(const WorldData& w) {
    ojson roads = ojson::array();
    for (const RoadData& r : w.roads)
        roads.push_back(ojson{{"name", r.name},
                              {"from", ojson::array({Round(r.x0), 0.0, Round(r.z0)})},
                              {"to", ojson::array({Round(r.x1), 0.0, Round(r.z1)})},
                              {"width", Round(r.width)}});
    ojson buildings = ojson::array();
    for (const BuildingData& b : w.buildings)
        buildings.push_back(
            ojson{{"name", b.name}, {"position", Vec(b.position)}, {"size", Vec(b.size)}});
    ojson paths = ojson::array();
    for (const TrafficPathData& p : w.trafficPaths) {
        ojson pts = ojson::array();
        for (Vec3 v : p.points) pts.push_back(Vec(v));
        paths.push_back(ojson{{"name", p.name}, {"points", pts}});
    }
    ojson cars = ojson::array();
    for (const TrafficCarData& c : w.traffic)
        cars.push_back(ojson{{"name", c.name},
                             {"path", c.path},
                             {"startPoint", c.startPoint},
                             {"speed", Round(c.speed)},
                             {"size", Vec(c.size)}});
    return ojson{
               {"about",
                "Roads and the ground are one flat surface on the physics layer \"Road\": a loose "
                "cargo piece that falls off its trailer fails the level wherever it lands. "
                "Buildings "
                "are on \"Default\". Traffic loops the ring road, away from every level's route."},
               {"ground", ojson{{"size", Vec(w.groundSize)}}},
               {"roads", roads},
               {"buildings", buildings},
               {"trafficPaths", paths},
               {"traffic", cars},
               {"presentationSpot", PlacementJson(w.presentationSpot)}}
               .dump(2) +
           "\n";
}

}  // namespace content
