// The data files: the shipped ones describe a world of roads with drivable
// levels and places on it; a missing or damaged file is refused with one
// message naming the file, the field and what was expected.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/DataFolder.h"
#include "content/GameData.h"
#include "content/LevelScripts.h"
#include "tests/temp_dir.h"

using namespace content;
using engine::Vec3;
using json = nlohmann::json;

namespace {

const GameData& Shipped() {
    static std::optional<GameData> data = [] {
        std::string error;
        auto d = LoadGameData(DataFolder(), &error);
        EXPECT_TRUE(d) << error;
        return d;
    }();
    if (!data) throw std::runtime_error("shipped data unreadable");
    return *data;
}

// How far a route turns in all, degrees: bends and junction turns alike.
float Turning(const kits::Route& r) {
    float sum = 0;
    for (size_t k = 1; k < r.points.size(); ++k)
        sum += std::fabs(r.points[k].curvature) * (r.points[k].distance - r.points[k - 1].distance);
    return sum * engine::kRadToDeg;
}

float HeadingGap(float a, float b) { return std::fabs(std::remainder(a - b, 360.0f)); }

}  // namespace

TEST(ShippedData, GivesEveryLevelWhatItsScriptNeeds) {
    const GameData& d = Shipped();
    ASSERT_GE(d.trucks.size(), 3u);
    EXPECT_EQ(d.trucks[0].price, 0);  // the first truck is the free one
    for (const TruckEntry& t : d.trucks) EXPECT_EQ(t.spec.name, t.name);
    ASSERT_EQ(d.levels.size(), static_cast<size_t>(kLevelCount));
    for (int i = 0; i < kLevelCount; ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        const LevelData& lv = d.levels[static_cast<size_t>(i)];
        std::vector<std::string> tags;
        for (const ZoneData& z : lv.zones) tags.push_back(z.tag);
        const LevelScript& script = kLevelScripts[static_cast<size_t>(i)];
        EXPECT_EQ(tags, script.ZoneTags());
        EXPECT_EQ(lv.trailer.present, script.trailer);
        EXPECT_EQ(lv.cargo.present, script.cargo != nullptr);
        EXPECT_EQ(lv.oilTanker.present, script.oilTanker != nullptr);
        EXPECT_EQ(lv.opponent.present, script.opponent != nullptr);
        EXPECT_EQ(lv.name, "Level" + std::to_string(i + 1));
        if (lv.fuel.enableFuelSystem) {
            // The tank outlasts the countdown and a slow drive of every stage.
            EXPECT_GE((lv.fuel.capacity - 1) / lv.fuel.rate, 360.0f);
        }
    }
    EXPECT_GT(d.levels[12].totalReward, d.levels[10].totalReward);
}

TEST(ShippedData, SixPlacesOnTheRoadsEachReachableFromEveryOther) {
    const GameData& d = Shipped();
    const auto& roads = d.world.roads;
    ASSERT_GE(d.places.places.size(), 6u);
    for (const PlaceData& a : d.places.places) {
        SCOPED_TRACE(a.name);
        EXPECT_TRUE(roads.OnRoad(a.spawn.position));
        EXPECT_TRUE(roads.OnRoad(a.zone.position));
        for (const PlaceData& b : d.places.places) {
            kits::Route r = roads.FindRoute(a.spawn.position, b.zone.position, a.spawn.yaw);
            EXPECT_FALSE(r.points.empty()) << b.name;
            // A delivery to the start place itself still has somewhere to drive to.
            EXPECT_GE(r.length, 50.0f) << b.name;
        }
    }
    EXPECT_FALSE(roads.OnRoad(d.world.presentationSpot.position));  // clear of the traffic
}

// Every stage of every level is a drive over the roads from where the last
// one ended, with at least one junction turn or bend on it; countdowns give
// a good drive room and a slow one none.
TEST(ShippedData, EveryLevelStageIsADriveWithATurnAlongTheRoads) {
    const GameData& d = Shipped();
    const auto& roads = d.world.roads;
    for (int i = 0; i < kLevelCount; ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        const LevelData& lv = d.levels[static_cast<size_t>(i)];
        ASSERT_TRUE(roads.OnRoad(lv.spawn.position));
        // The spawn faces along its road, in the right-hand lane.
        kits::RoadPosition at = roads.Nearest(lv.spawn.position);
        bool forward = HeadingGap(lv.spawn.yaw, at.heading) < 1;
        EXPECT_TRUE(forward || HeadingGap(lv.spawn.yaw, at.heading + 180) < 1);
        EXPECT_GT(forward ? at.lateral : -at.lateral, 1.0f);

        Vec3 from = lv.spawn.position;
        std::optional<float> heading = lv.spawn.yaw;
        for (size_t k = 0; k < lv.zones.size(); ++k) {
            const ZoneData& z = lv.zones[k];
            SCOPED_TRACE(z.tag);
            EXPECT_TRUE(roads.OnRoad(z.position));
            kits::Route r = roads.FindRoute(from, z.position, heading);
            ASSERT_FALSE(r.points.empty());
            EXPECT_GE(r.length, 200.0f);
            EXPECT_GE(Turning(r), 60.0f);
            for (const auto& p : r.points)
                EXPECT_TRUE(roads.OnRoad(p.position)) << p.position.x << "," << p.position.z;
            bool countdown = (i == 3 || i == 6) ? k == 1 : i == 7;
            if (countdown) {
                // 350 s: about 150 s at a good 10 m/s, out of reach at 4 m/s.
                EXPECT_GE(r.length, 1400.0f);
                EXPECT_LE(r.length, 2000.0f);
            }
            if (z.tag == "Trailer" && lv.trailer.present) {
                // The trailer waits in the lane the rig arrives by, facing on,
                // its kingpin just short of the zone.
                EXPECT_LT(HeadingGap(r.points.back().heading, lv.trailer.yaw), 10.0f);
                EXPECT_TRUE(roads.OnRoad(lv.trailer.kingpin));
                EXPECT_LT(engine::Distance(Vec3{lv.trailer.kingpin.x, 0, lv.trailer.kingpin.z},
                                           Vec3{z.position.x, 0, z.position.z}),
                          12.0f);
            }
            heading = r.points.back().heading;
            from = z.position;
        }
        if (lv.opponent.present) {
            // The rival drives the roads a lane apart, through the finish line and on.
            const auto& path = lv.opponent.path;
            ASSERT_GE(path.size(), 2u);
            EXPECT_NEAR(engine::Distance(path.front(), lv.spawn.position), 6.0f, 0.5f);
            for (const Vec3& p : path) EXPECT_TRUE(roads.OnRoad(p));
            float best = 1e9f;
            for (const Vec3& p : path)
                best = std::min(best,
                                engine::Distance(Vec3{p.x, 0, p.z}, Vec3{lv.zones[0].position.x, 0,
                                                                         lv.zones[0].position.z}));
            EXPECT_LT(best, 5.0f);
        }
    }
}

TEST(ShippedData, TheDepotToTownRouteTakesTheRoundaboutAndTheTownGate) {
    const GameData& d = Shipped();
    const auto& roads = d.world.roads;
    const PlaceData& depot = d.places.places[0];
    const PlaceData& town = d.places.places[2];
    ASSERT_EQ(town.name, "Town Centre");
    kits::Route r = roads.FindRoute(depot.spawn.position, town.zone.position, depot.spawn.yaw);
    std::vector<std::string> nodes;
    for (int n : r.nodes) nodes.push_back(roads.Node(n).name);
    // Out of the depot yard at its west gate, east to the roundabout, three
    // quarters round it (one way, anticlockwise), north to the town square.
    EXPECT_EQ(nodes, (std::vector<std::string>{"DepotGateWest", "DepotGateEast", "RoundaboutWest",
                                               "RoundaboutSouth", "RoundaboutEast",
                                               "RoundaboutNorth", "TownGateSouth"}));
    for (const auto& p : r.points) EXPECT_TRUE(roads.OnRoad(p.position));
}

TEST(ShippedData, TheHillClimbsAndTheTrafficKeepsToTheRoads) {
    const GameData& d = Shipped();
    const auto& roads = d.world.roads;
    ASSERT_FALSE(d.world.hills.empty());
    float top = 0;
    for (const auto& s : roads.CentreLine(roads.FindEdge(d.world.hills[0].road)))
        top = std::max(top, s.position.y);
    EXPECT_GT(top, 5.0f);
    ASSERT_FALSE(d.world.traffic.empty());
    for (const TrafficCarData& c : d.world.traffic) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(c.path.size(), 10u);
        for (const Vec3& p : c.path) EXPECT_TRUE(roads.OnRoad(p));
        // A closed loop: the end runs back into the start.
        EXPECT_LT(engine::Distance(c.path.front(), c.path.back()), 20.0f);
    }
}

// ---------------------------------------------------------------- damaged files

namespace {

// A copy of the shipped folder in which one file is replaced or changed.
struct DataCopy {
    testutil::TempDir folder{"truck-data"};
    const std::filesystem::path& dir = folder.path();
    DataCopy() {
        for (const char* f : {"world.json", "trucks.json", "levels.json", "places.json"})
            std::filesystem::copy_file(DataFolder() / f, dir / f);
    }
    json Read(const std::string& file) const {
        std::ifstream in(dir / file);
        return json::parse(in);
    }
    void Write(const std::string& file, const std::string& text) const {
        std::ofstream(dir / file) << text;
    }
};

struct DamagedFile {
    const char* name;
    const char* file;
    std::function<void(json&)> damage;  // null: the file is removed
    const char* message;                // expected after "<folder>/<file>: "
    const char* rawText = nullptr;      // written as it stands instead
};

// Case names, not bytes, in the test list.
void PrintTo(const DamagedFile& c, std::ostream* os) { *os << c.name; }

class DamagedData : public ::testing::TestWithParam<DamagedFile> {};

}  // namespace

TEST_P(DamagedData, StopsWithOneMessageNamingFileFieldAndExpectation) {
    const DamagedFile& c = GetParam();
    DataCopy copy;
    if (c.rawText) {
        copy.Write(c.file, c.rawText);
    } else if (!c.damage) {
        std::filesystem::remove(copy.dir / c.file);
    } else {
        json j = copy.Read(c.file);
        c.damage(j);
        copy.Write(c.file, j.dump(2));
    }
    std::string error;
    EXPECT_FALSE(LoadGameData(copy.dir, &error));
    EXPECT_EQ(error.rfind((copy.dir / c.file).string() + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedData,
    ::testing::Values(
        DamagedFile{"LevelsMissing", "levels.json", nullptr, "(file): expected a readable file"},
        DamagedFile{"WorldNotJson", "world.json", nullptr, "line 2 column", "{\n  nope\n}"},
        DamagedFile{"TrucksEmpty", "trucks.json", [](json& j) { j["trucks"] = json::array(); },
                    "trucks: expected an array of 1 or more entries"},
        DamagedFile{"TruckMassText", "trucks.json",
                    [](json& j) { j["trucks"][1]["spec"]["massKg"] = "heavy"; },
                    "trucks[1].spec.massKg: expected a number in 500..100000"},
        DamagedFile{"TruckCabUnknown", "trucks.json",
                    [](json& j) { j["trucks"][2]["look"]["cab"] = "van"; },
                    "trucks[2].look.cab: expected \"cabover\" or \"bonnet\""},
        DamagedFile{"TwelveLevels", "levels.json", [](json& j) { j["levels"].erase(12); },
                    "levels: expected an array of 13 entries"},
        DamagedFile{"ZoneTagSwapped", "levels.json",
                    [](json& j) { j["levels"][4]["zones"][1]["tag"] = "Trailer"; },
                    "levels[4].zones[1].tag: expected \"ParkingPoint\""},
        DamagedFile{"ZoneOnUnknownRoad", "levels.json",
                    [](json& j) { j["levels"][0]["zones"][0]["road"] = "Nowhere"; },
                    "levels[0].zones[0].road: expected a road of world.json, not \"Nowhere\""},
        DamagedFile{"SpawnPastTheRoadsEnd", "levels.json",
                    [](json& j) { j["levels"][3]["spawn"]["at"] = 1e6; },
                    "levels[3].spawn.at: expected a number in 0.."},
        DamagedFile{"TrailerLevelWithout", "levels.json",
                    [](json& j) { j["levels"][5].erase("trailer"); },
                    "levels[5].trailer: expected an object: this level's script needs it"},
        DamagedFile{"OpponentOutsideTheRace", "levels.json",
                    [](json& j) { j["levels"][0]["opponent"] = j["levels"][2]["opponent"]; },
                    "levels[0].opponent: expected null or nothing"},
        DamagedFile{"LevelWithoutTitle", "levels.json",
                    [](json& j) { j["levels"][7].erase("title"); },
                    "levels[7].title: expected a non-empty text"},
        DamagedFile{"PlaceIconUnknown", "places.json",
                    [](json& j) { j["places"][2]["icon"] = "castle"; },
                    "places[2].icon: expected one of town, farm, quarry, port, depot, petrol"},
        DamagedFile{"OnePlace", "places.json",
                    [](json& j) { j["places"] = json::array({j["places"][0]}); },
                    "places: expected an array of 2 or more entries"},
        DamagedFile{"PlaceNamedTwice", "places.json",
                    [](json& j) { j["places"][1]["name"] = j["places"][0]["name"]; },
                    "places[1].name: expected a name no other place has"},
        DamagedFile{"RoadToUnknownJunction", "world.json",
                    [](json& j) { j["roads"]["edges"][3]["to"] = "Atlantis"; },
                    "roads.edges[3].to: expected a node name, got \"Atlantis\""},
        DamagedFile{"BendThatDoesNotFit", "world.json",
                    [](json& j) { j["roads"]["edges"][0]["radii"][0] = 5000; },
                    "roads.edges[0].radii[0]: expected a radius whose bend fits"},
        DamagedFile{"TrafficLoopUnknown", "world.json",
                    [](json& j) { j["traffic"][0]["loop"][1] = "Moon"; },
                    "traffic[0].loop[1]: expected a junction of this file, not \"Moon\""},
        // The scenery's rules: kinds of place, stretch and building, and their values.
        DamagedFile{"AreaOfUnknownKind", "world.json",
                    [](json& j) { j["scenery"]["areas"][1]["kind"] = "castle"; },
                    "scenery.areas[1].kind: expected one of \"town\", \"farm\", \"quarry\", "
                    "\"port\", \"depot\", \"petrol\", \"woods\""},
        DamagedFile{"AreaWithoutKind", "world.json",
                    [](json& j) { j["scenery"]["areas"][0].erase("kind"); },
                    "scenery.areas[0].kind: expected one of \"town\""},
        DamagedFile{
            "AreaInsideOut", "world.json",
            [](json& j) {
                j["scenery"]["areas"][2]["to"] = json::array({0, -500});
            },
            "scenery.areas[2].to: expected a corner at least 1 m east and north of \"from\""},
        DamagedFile{"AreaCornerOneNumber", "world.json",
                    [](json& j) { j["scenery"]["areas"][3]["from"] = json::array({5}); },
                    "scenery.areas[3].from: expected two numbers [x, z] in -10000..10000"},
        DamagedFile{"SpacingTooTight", "world.json",
                    [](json& j) { j["scenery"]["areas"][6]["spacing"] = 0.5; },
                    "scenery.areas[6].spacing: expected a number in 2..200"},
        DamagedFile{"StretchOfUnknownKind", "world.json",
                    [](json& j) { j["scenery"]["stretches"][0]["kind"] = "motorway"; },
                    "scenery.stretches[0].kind: expected one of \"country\", \"street\", "
                    "\"hill\", \"yard\""},
        DamagedFile{"StretchOnUnknownRoad", "world.json",
                    [](json& j) { j["scenery"]["stretches"][2]["road"] = "Nowhere"; },
                    "scenery.stretches[2].road: expected a road of this file, not \"Nowhere\""},
        DamagedFile{"StretchOffsetTooFar", "world.json",
                    [](json& j) { j["scenery"]["stretches"].back()["offset"] = 500; },
                    "].offset: expected a number in 0.5..60"},
        DamagedFile{"SeedNegative", "world.json", [](json& j) { j["scenery"]["seed"] = -3; },
                    "scenery.seed: expected a whole number in 0..2147483647"},
        DamagedFile{"BuildingOfUnknownKind", "world.json",
                    [](json& j) { j["buildings"][3]["kind"] = "castle"; },
                    "buildings[3].kind: expected one of \"block\", \"shop\", \"shed\", "
                    "\"barn\", \"crusher\", \"fountain\""}),
    [](const ::testing::TestParamInfo<DamagedFile>& param) {
        return std::string(param.param.name);
    });
