// content: the tunable data of the game (trucks, career levels, places of the
// location mode, the world map), read from content/data/*.json.
//
// The files are the one source of the world: there is no built-in copy. The
// loader checks every field it reads; a missing or damaged file stops the
// start with one message naming the file, the field and what was expected.
// Placements may be given on a road ({"road", "at" or "along", "lane"}), so
// the levels and places move with the roads they stand on.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/scenery/SceneryRules.h"
#include "engine/math.h"
#include "kits/navigation/RoadNetwork.h"
#include "kits/vehicle/TruckController.h"
#include "kits/vehicle/TruckLooks.h"

namespace content {

// Career levels of the game, level index 0..kLevelCount-1.
inline constexpr int kLevelCount = 13;

// Where something stands: a world position and a heading about the vertical
// axis in degrees (0 faces +z, 90 faces +x).
struct Placement {
    engine::Vec3 position{};
    float yaw = 0;
};

// A trigger zone: its tag, centre, size in its own frame (x across, y up, z
// along its heading) and heading.
struct ZoneData {
    std::string tag;
    engine::Vec3 position{};
    engine::Vec3 size{12, 4, 14};
    float yaw = 0;
};

// A trailer (or an oil tanker) standing in a level: where its kingpin is and
// which way it faces. The builder places the body so the kingpin lands there.
struct TrailerData {
    bool present = false;
    engine::Vec3 kingpin{};
    float yaw = 0;
};

// The loose pieces carried on a level's trailer.
struct CargoData {
    bool present = false;
    std::string piece = "Crate";
    int count = 12;
    // Layers the pieces are stacked in (1 spreads them over the deck).
    int layers = 1;
    engine::Vec3 size{0.9f, 0.9f, 0.9f};
    float mass = 60;
};

// The computer-driven opponent of the race.
struct OpponentData {
    bool present = false;
    Placement start;
    float speed = 11;  // metres per second along its path
    std::vector<engine::Vec3> path;
    engine::Vec3 size{2.5f, 3.2f, 7.5f};
};

struct FuelData {
    bool enableFuelSystem = false;
    float capacity = 100;
    float rate = 0.2f;  // units per second of game time
};

struct LevelData {
    std::string name;       // object name of the level root ("Level1" for index 0)
    std::string title;      // the level's card in the level strip ("Oil Run")
    std::string objective;  // typed on the objective panel
    Placement spawn;
    std::vector<ZoneData> zones;  // in stage order
    TrailerData trailer;
    CargoData cargo;
    TrailerData oilTanker;  // shown by the level's filling cutscene
    OpponentData opponent;
    int totalReward = 0;  // paid where the reward table has no entry (index 10 and up)
    FuelData fuel;
};

struct TruckEntry {
    std::string name;
    int price = 0;  // coins
    kits::TruckSpec spec;
    kits::TruckLook look;  // cab shape, roof and paint
    // Garage bars, 0..1.
    float speedBar = 0.5f;
    float powerBar = 0.5f;
    float handlingBar = 0.5f;
    float brakeBar = 0.5f;
};

// The pictures a place can have beside its name in the place list.
inline constexpr std::string_view kPlaceIcons[] = {"town", "farm",  "quarry",
                                                   "port", "depot", "petrol"};

struct PlaceData {
    std::string name;
    std::string icon;  // one of kPlaceIcons, or empty for none
    Placement spawn;
    ZoneData zone;  // the delivery zone, tagged "ParkingPoint"
};

struct PlacesData {
    std::vector<PlaceData> places;
    FuelData fuel;
};

// Ground raised along a road (a hill the road climbs): the terrain falls
// away from the road's edges at `sideSlope` (rise over run) down to the
// flat ground, so the road runs on a ridge.
struct HillData {
    std::string road;
    float sideSlope = 0.3f;
};

struct BuildingData {
    std::string name;
    engine::Vec3 position{};  // centre of its footprint, on the ground
    engine::Vec3 size{20, 10, 20};
    BuildingKind kind = BuildingKind::Block;  // how it looks
};

// A traffic car looping through junctions in order, along the lanes.
struct TrafficCarData {
    std::string name;
    std::vector<engine::Vec3> path;  // the closed loop, resolved from its junctions
    float start = 0;                 // where on the loop it starts, 0..1 of its length
    float speed = 12;
    engine::Vec3 size{2.2f, 1.8f, 4.8f};
};

class GroundShape;

struct WorldData {
    engine::Vec3 groundSize{4000, 1, 4000};
    kits::RoadNetworkDesc roadsDesc;
    kits::RoadNetwork roads;
    std::vector<HillData> hills;
    std::vector<BuildingData> buildings;
    SceneryRules scenery;  // what the generated scenery is made of
    // The lie of the ground, made from the above once they are read (null
    // for a world put together by hand: then only the hills rise).
    std::shared_ptr<const GroundShape> ground;
    std::vector<TrafficCarData> traffic;
    std::vector<int> trafficLights;  // junctions (road nodes) with lights
    std::vector<int> trafficClosed;  // roads (edges) the town's traffic keeps out of
    Placement presentationSpot;      // where the truck is shown when a level is completed
};

// Everything the game reads from content/data.
struct GameData {
    std::vector<TruckEntry> trucks;
    // Exactly kLevelCount, each in the shape its script needs (content/LevelScripts.h).
    std::vector<LevelData> levels;
    PlacesData places;  // at least two
    WorldData world;
};

// Reads and checks world.json (first: the others stand on its roads),
// trucks.json, levels.json and places.json. On the first problem returns
// nullopt with `error` set to one line: the file, the field's path and what
// was expected ("levels.json: levels[4].zones[1].tag: expected \"ParkingPoint\"").
std::optional<GameData> LoadGameData(const std::filesystem::path& folder, std::string* error);

// The data of this run: loaded from DataFolder() on first use (the app loads
// it before the first scene and stops when it cannot). Null when it cannot
// be read; the reason is in the debug log.
const GameData* SharedGameData();
// Loads the shared data now (again); false with `error` set when it cannot.
bool LoadSharedGameData(const std::filesystem::path& folder, std::string* error);

}  // namespace content
