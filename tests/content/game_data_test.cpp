// The data files: the shipped ones read cleanly and describe drivable
// levels; damaged files and damaged entries fall back to the built-in data
// with a log line, and never crash.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/GameData.h"
#include "content/Scenes.h"
#include "engine/log.h"

using namespace content;
using engine::Vec3;

namespace {

std::filesystem::path Shipped(const char* name) { return DataFolder() / name; }

// A scratch folder for data files written by a test.
struct TempFolder {
    std::filesystem::path dir;
    TempFolder() {
        dir =
            std::filesystem::temp_directory_path() /
            ("truck-content-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path Write(const char* name, const std::string& text) const {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
};

// Ground-plane geometry of the checks below.
struct Rect {
    float cx, cz, halfAlong, halfAcross, ax, az;  // centre, half sizes, unit axis along
    bool Contains(float x, float z, float margin = 0) const {
        float dx = x - cx, dz = z - cz;
        float along = dx * ax + dz * az, across = -dx * az + dz * ax;
        return std::abs(along) <= halfAlong + margin && std::abs(across) <= halfAcross + margin;
    }
};
Rect RoadRect(const RoadData& r) {
    float dx = r.x1 - r.x0, dz = r.z1 - r.z0, len = std::sqrt(dx * dx + dz * dz);
    return {(r.x0 + r.x1) / 2, (r.z0 + r.z1) / 2, len / 2 + r.width / 2,
            r.width / 2,       dx / len,          dz / len};
}
bool OnRoad(const WorldData& w, Vec3 p) {
    for (const RoadData& r : w.roads)
        if (RoadRect(r).Contains(p.x, p.z)) return true;
    return false;
}
// Whether the straight drive from a to b passes through a building (with room for a truck).
bool Blocked(const WorldData& w, Vec3 a, Vec3 b) {
    for (const BuildingData& bd : w.buildings) {
        Rect box{bd.position.x, bd.position.z, bd.size.z / 2, bd.size.x / 2, 0, 1};
        for (int i = 0; i <= 200; ++i) {
            Vec3 p = engine::Lerp(a, b, static_cast<float>(i) / 200);
            if (box.Contains(p.x, p.z, 3)) return true;
        }
    }
    return false;
}
float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

TEST(ShippedData, ReadsWithoutAFallbackAndGivesEveryLevelWhatItsScriptNeeds) {
    engine::LogCapture log;
    std::vector<TruckEntry> trucks = LoadTrucks(Shipped("trucks.json"));
    std::vector<LevelData> levels = LoadLevels(Shipped("levels.json"));
    PlacesData places = LoadPlaces(Shipped("places.json"));
    WorldData world = LoadWorld(Shipped("world.json"));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{});

    ASSERT_GE(trucks.size(), 3u);
    for (const TruckEntry& t : trucks) {
        EXPECT_FALSE(t.name.empty());
        EXPECT_EQ(t.spec.name, t.name);
        for (float bar : {t.speedBar, t.powerBar, t.handlingBar, t.brakeBar})
            EXPECT_TRUE(bar >= 0 && bar <= 1);
    }
    EXPECT_EQ(trucks[0].price, 0);  // the first truck is the free one

    ASSERT_EQ(levels.size(), static_cast<size_t>(kLevelCount));
    for (int i = 0; i < kLevelCount; ++i) {
        SCOPED_TRACE(i);
        const LevelData& lv = levels[static_cast<size_t>(i)];
        std::vector<std::string> tags;
        for (const ZoneData& z : lv.zones) tags.push_back(z.tag);
        EXPECT_EQ(tags, RequiredZoneTags(i));
        EXPECT_EQ(lv.trailer.present, LevelHasTrailer(i));
        EXPECT_EQ(lv.cargo.present, LevelHasCargo(i));
        if (lv.cargo.present) {
            EXPECT_EQ(lv.cargo.count, 12);
        }
        EXPECT_EQ(lv.oilTanker.present, i == 1 || i == 8);
        EXPECT_EQ(lv.opponent.present, i == 2);
        EXPECT_FALSE(lv.objective.empty());
        EXPECT_EQ(lv.name, "Level" + std::to_string(i + 1));
        if (lv.fuel.enableFuelSystem) {
            // The tank outlasts the countdown and a slow drive of every stage.
            EXPECT_GE((lv.fuel.capacity - 1) / lv.fuel.rate, 360.0f);
        }
    }
    EXPECT_GT(levels[10].totalReward, 0);
    EXPECT_GT(levels[12].totalReward, levels[10].totalReward);
    EXPECT_GE(places.places.size(), 4u);
    EXPECT_EQ(world.traffic.size(), 10u);
}

TEST(ShippedData, EveryLevelAndPlaceIsDrivableAlongItsRoads) {
    std::vector<LevelData> levels = LoadLevels(Shipped("levels.json"));
    PlacesData places = LoadPlaces(Shipped("places.json"));
    WorldData world = LoadWorld(Shipped("world.json"));
    for (int i = 0; i < kLevelCount; ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        const LevelData& lv = levels[static_cast<size_t>(i)];
        EXPECT_TRUE(OnRoad(world, lv.spawn.position));
        Vec3 from = lv.spawn.position;
        for (const ZoneData& z : lv.zones) {
            SCOPED_TRACE(z.tag);
            EXPECT_TRUE(OnRoad(world, z.position));
            EXPECT_GE(Flat(from, z.position), 50.0f);
            EXPECT_LE(Flat(from, z.position), 400.0f);
            EXPECT_FALSE(Blocked(world, from, z.position));
            from = z.position;
        }
        if (lv.trailer.present) {
            EXPECT_TRUE(OnRoad(world, lv.trailer.kingpin));
        }
        if (lv.opponent.present) {
            // The rival starts a lane apart and its path runs through the finish line.
            EXPECT_GE(Flat(lv.opponent.start.position, lv.spawn.position), 5.0f);
            const ZoneData& line = lv.zones[0];
            EXPECT_GT(Flat(lv.opponent.path.back(), lv.opponent.start.position),
                      Flat(line.position, lv.opponent.start.position));
        }
    }
    for (size_t a = 0; a < places.places.size(); ++a) {
        SCOPED_TRACE("place " + places.places[a].name);
        EXPECT_TRUE(OnRoad(world, places.places[a].spawn.position));
        EXPECT_TRUE(OnRoad(world, places.places[a].zone.position));
        EXPECT_EQ(places.places[a].zone.tag, "ParkingPoint");
        // A delivery to the start place itself still has somewhere to drive to.
        EXPECT_GE(Flat(places.places[a].spawn.position, places.places[a].zone.position), 50.0f);
        for (const PlaceData& b : places.places)
            EXPECT_FALSE(Blocked(world, places.places[a].spawn.position, b.zone.position))
                << b.name;
    }
    EXPECT_FALSE(OnRoad(world, world.presentationSpot.position));  // clear of the traffic
}

// Writing the data and reading it back gives the same data, so every field
// the files carry is read.
TEST(DataFiles, WhatIsWrittenReadsBackTheSame) {
    TempFolder tmp;
    std::string trucks = TrucksToJson(DefaultTrucks());
    std::string levels = LevelsToJson(DefaultLevels());
    std::string places = PlacesToJson(DefaultPlaces());
    std::string world = WorldToJson(DefaultWorld());
    engine::LogCapture log;
    EXPECT_EQ(TrucksToJson(LoadTrucks(tmp.Write("trucks.json", trucks))), trucks);
    EXPECT_EQ(LevelsToJson(LoadLevels(tmp.Write("levels.json", levels))), levels);
    EXPECT_EQ(PlacesToJson(LoadPlaces(tmp.Write("places.json", places))), places);
    EXPECT_EQ(WorldToJson(LoadWorld(tmp.Write("world.json", world))), world);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{});
}

TEST(DataFiles, AMissingOrDamagedFileFallsBackToTheBuiltInData) {
    const std::string cases[] = {"",
                                 "{ \"levels\": [ {\"index\": 0",
                                 "[1, 2, 3]",
                                 "{\"trucks\": 7, \"levels\": {}}",
                                 "\xff\xfe garbage",
                                 "{\"trucks\": [], \"levels\": [], \"places\": []}"};
    TempFolder tmp;
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        engine::LogCapture log;
        EXPECT_EQ(TrucksToJson(LoadTrucks(tmp.Write("t.json", text))),
                  TrucksToJson(DefaultTrucks()));
        EXPECT_EQ(PlacesToJson(LoadPlaces(tmp.Write("p.json", text))),
                  PlacesToJson(DefaultPlaces()));
        EXPECT_EQ(WorldToJson(LoadWorld(tmp.Write("w.json", text))), WorldToJson(DefaultWorld()));
        std::vector<LevelData> levels = LoadLevels(tmp.Write("l.json", text));
        EXPECT_EQ(LevelsToJson(levels), LevelsToJson(DefaultLevels()));
        EXPECT_TRUE(log.Contains("trucks.json"));
        EXPECT_TRUE(log.Contains("levels.json"));
        EXPECT_TRUE(log.Contains("places.json"));
    }
    engine::LogCapture log;
    EXPECT_EQ(LoadLevels(tmp.dir / "nowhere.json").size(), static_cast<size_t>(kLevelCount));
    EXPECT_TRUE(log.Contains("cannot read"));
}

TEST(DataFiles, DamagedTruckNumbersKeepTheBuiltInValueAndTheGarageOrder) {
    TempFolder tmp;
    engine::LogCapture log;
    std::vector<TruckEntry> trucks = LoadTrucks(tmp.Write("trucks.json", R"({"trucks": [
        {"name": "Big One", "price": -5, "speedBar": 3, "spec": {"massKg": "heavy", "topSpeedKmh": 1e30,
         "chassisSize": [2, 1], "maxEngineForceN": 20000, "allWheelDrive": 1}},
        "not a truck",
        {"name": "", "spec": [] },
        {"name": "Extra", "price": 99}
    ]})"));
    ASSERT_EQ(trucks.size(), 4u);
    const std::vector<TruckEntry> builtIn = DefaultTrucks();
    EXPECT_EQ(trucks[0].name, "Big One");
    EXPECT_EQ(trucks[0].spec.name, "Big One");
    EXPECT_EQ(trucks[0].price, builtIn[0].price);
    EXPECT_EQ(trucks[0].speedBar, builtIn[0].speedBar);
    EXPECT_EQ(trucks[0].spec.massKg, builtIn[0].spec.massKg);
    EXPECT_EQ(trucks[0].spec.topSpeedKmh, builtIn[0].spec.topSpeedKmh);
    EXPECT_EQ(trucks[0].spec.chassisSize, builtIn[0].spec.chassisSize);
    EXPECT_EQ(trucks[0].spec.allWheelDrive, builtIn[0].spec.allWheelDrive);
    EXPECT_EQ(trucks[0].spec.maxEngineForceN, 20000.0f);  // the good number is taken
    EXPECT_EQ(trucks[1].name, builtIn[1].name);           // a damaged entry keeps its slot
    EXPECT_EQ(trucks[2].name, builtIn[2].name);
    EXPECT_EQ(trucks[3].name, "Extra");
    EXPECT_EQ(trucks[3].price, 99);
    for (const char* fragment :
         {"'price'", "'speedBar'", "'massKg'", "'topSpeedKmh'", "'chassisSize'", "'allWheelDrive'",
          "truck 1 is damaged", "'name'"})
        EXPECT_TRUE(log.Contains(fragment)) << fragment;
}

TEST(DataFiles, DamagedLevelEntriesKeepTheBuiltInPartsTheScriptsNeed) {
    TempFolder tmp;
    engine::LogCapture log;
    std::vector<LevelData> levels = LoadLevels(tmp.Write("levels.json", R"({"levels": [
        {"index": 0, "objective": "Park it!", "spawn": {"position": [10, 0, 20], "yaw": 90},
         "zones": [{"tag": "Trailer", "position": [0, 2, 0]}]},
        {"index": 0, "objective": "second copy"},
        {"index": 99},
        {"index": "three"},
        {"index": 2, "opponent": null, "zones": [{"tag": "Level3FinishLine", "position": [1, 2, 3],
         "size": [16, 6, 4]}]},
        {"index": 4, "trailer": null, "cargo": {"piece": "Log", "count": 500}},
        {"index": 5, "fuel": {"enableFuelSystem": true, "capacity": 0.5, "rate": -1}, "totalReward": 1.5},
        {"index": 6, "zones": [{"tag": "Trailer", "position": [0, 2, 0]},
                               {"tag": "ParkingPoint", "position": [0, 2, 1e9]}]},
        {"index": 8, "oilTanker": {"yaw": 3}},
        {"index": 10, "cargo": null, "spawn": {"position": [1, 2]}}
    ]})"));
    ASSERT_EQ(levels.size(), static_cast<size_t>(kLevelCount));
    const std::vector<LevelData> builtIn = DefaultLevels();
    // Level 0: the good parts are taken, the mistagged zone is not.
    EXPECT_EQ(levels[0].objective, "Park it!");
    EXPECT_EQ(levels[0].spawn.position, (Vec3{10, 0, 20}));
    EXPECT_EQ(levels[0].spawn.yaw, 90.0f);
    EXPECT_EQ(levels[0].zones[0].tag, "ParkingPoint");
    EXPECT_EQ(levels[0].zones[0].position, builtIn[0].zones[0].position);
    // The race keeps its rival, and takes the new finish line.
    EXPECT_TRUE(levels[2].opponent.present);
    EXPECT_EQ(levels[2].zones[0].position, (Vec3{1, 2, 3}));
    // Loose pieces never stand on the bare ground.
    EXPECT_FALSE(levels[4].trailer.present);
    EXPECT_FALSE(levels[4].cargo.present);
    EXPECT_EQ(levels[5].fuel.capacity, builtIn[5].fuel.capacity);
    EXPECT_EQ(levels[5].fuel.rate, builtIn[5].fuel.rate);
    EXPECT_TRUE(levels[5].fuel.enableFuelSystem);
    EXPECT_EQ(levels[5].totalReward, builtIn[5].totalReward);
    EXPECT_EQ(levels[6].zones[1].position, builtIn[6].zones[1].position);
    EXPECT_EQ(levels[8].oilTanker.kingpin, builtIn[8].oilTanker.kingpin);
    EXPECT_FALSE(levels[10].cargo.present);  // removed on purpose
    EXPECT_EQ(levels[10].spawn.position, builtIn[10].spawn.position);
    // Levels the file leaves out are the built-in ones.
    EXPECT_EQ(levels[12].objective, builtIn[12].objective);
    for (const char* fragment :
         {"level 0: 'zones'", "given twice", "entry 2 has no level index",
          "entry 3 has no level index", "level 2: 'opponent'", "cargo without a trailer",
          "level 4 cargo: 'count'", "'capacity'", "'rate'", "'totalReward'", "level 6: 'zones'",
          "level 8: 'oilTanker'", "level 10 spawn: 'position'", "level 12 is missing"})
        EXPECT_TRUE(log.Contains(fragment)) << fragment;
}

TEST(DataFiles, DamagedPlacesAndWorldEntriesKeepTheRest) {
    TempFolder tmp;
    engine::LogCapture log;
    PlacesData places = LoadPlaces(tmp.Write("places.json", R"({"places": [
        {"name": "Quarry", "spawn": {"position": [1, 0, 2]}, "zone": {"tag": "Trailer", "position": [1, 2, 80]}},
        {"name": "Broken", "spawn": "here"},
        {"name": "Far Away", "spawn": {"position": [5, 0, 5]}, "zone": {"position": [5, 2, 90]}},
        {"name": "Nowhere"}, {"name": "Old Town", "spawn": {"position": [0, 0, 0]}, "zone": {"position": [0, 2, 60]}},
        {"name": "New Town", "spawn": {"position": [0, 0, 0]}, "zone": {"position": [0, 2, 70]}}
    ], "fuel": {"rate": "fast"}})"));
    const PlacesData builtIn = DefaultPlaces();
    ASSERT_EQ(places.places.size(), 6u);
    EXPECT_EQ(places.places[0].name, "Quarry");
    EXPECT_EQ(places.places[0].zone.tag, "ParkingPoint");  // a delivery zone is always one
    EXPECT_EQ(places.places[1].name, builtIn.places[1].name);
    EXPECT_EQ(places.places[2].name, "Far Away");
    EXPECT_EQ(places.places[3].name, builtIn.places[3].name);
    EXPECT_EQ(places.places[5].name, "New Town");
    EXPECT_EQ(places.fuel.rate, builtIn.fuel.rate);

    WorldData world = LoadWorld(tmp.Write("world.json", R"({
        "roads": [{"name": "Lane", "from": [0, 0, 0], "to": [0, 0, 100]}, {"from": [1, 2]}],
        "trafficPaths": [{"name": "Loop", "points": [[0, 0, 0], [0, 0, 50], [50, 0, 50]]}, {"name": "Dot"}],
        "traffic": [{"name": "Bus", "path": "Loop", "startPoint": 7}, {"name": "Ghost", "path": "Nowhere"},
                    {"name": "Van", "path": "Loop", "startPoint": 2}],
        "presentationSpot": {"position": [5, 0, 5], "yaw": "north"}
    })"));
    ASSERT_EQ(world.roads.size(), 1u);
    EXPECT_EQ(world.roads[0].width, 12.0f);
    ASSERT_EQ(world.trafficPaths.size(), 1u);
    ASSERT_EQ(world.traffic.size(), 2u);
    EXPECT_EQ(world.traffic[0].startPoint, 0);  // a start outside the loop is its first point
    EXPECT_EQ(world.traffic[1].startPoint, 2);
    EXPECT_EQ(world.presentationSpot.position, (Vec3{5, 0, 5}));
    EXPECT_EQ(world.buildings.size(), DefaultWorld().buildings.size());
    for (const char* fragment :
         {"place 1 is damaged", "place 3 is damaged", "places.json: fuel: 'rate'",
          "road 1 is damaged", "traffic path 1 is damaged", "no traffic path 'Nowhere'",
          "start point 7", "presentationSpot: 'yaw'"})
        EXPECT_TRUE(log.Contains(fragment)) << fragment;

    engine::LogCapture few;
    EXPECT_EQ(LoadPlaces(tmp.Write("one.json", R"({"places": [{"name": "Alone"}]})")).places.size(),
              builtIn.places.size());
    EXPECT_TRUE(few.Contains("two or more"));
}
