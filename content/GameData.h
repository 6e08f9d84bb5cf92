// content: the tunable data of the game (trucks, career levels, places of the
// location mode, the world map), read from content/data/*.json.
//
// Every loader validates what it reads. A missing or damaged file, or a
// damaged entry or number in it, is logged with one line and replaced by the
// built-in value, so a designer's typo can cost a level its layout but never
// crashes the game. The built-in values are the shipped game.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/math.h"
#include "kits/vehicle/TruckController.h"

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
    // Garage bars, 0..1.
    float speedBar = 0.5f;
    float powerBar = 0.5f;
    float handlingBar = 0.5f;
    float brakeBar = 0.5f;
};

struct PlaceData {
    std::string name;
    Placement spawn;
    ZoneData zone;  // the delivery zone, tagged "ParkingPoint"
};

struct PlacesData {
    std::vector<PlaceData> places;
    FuelData fuel;
};

// A straight road piece between two points on the ground, `width` wide.
struct RoadData {
    std::string name;
    float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    float width = 12;
};

struct BuildingData {
    std::string name;
    engine::Vec3 position{};  // centre of its footprint, on the ground
    engine::Vec3 size{20, 10, 20};
};

struct TrafficPathData {
    std::string name;
    std::vector<engine::Vec3> points;  // a closed loop
};

struct TrafficCarData {
    std::string name;
    std::string path;
    int startPoint = 0;  // the loop point it starts from
    float speed = 12;
    engine::Vec3 size{2.2f, 1.8f, 4.8f};
};

struct WorldData {
    engine::Vec3 groundSize{4000, 1, 4000};
    std::vector<RoadData> roads;
    std::vector<BuildingData> buildings;
    std::vector<TrafficPathData> trafficPaths;
    std::vector<TrafficCarData> traffic;
    Placement presentationSpot;  // where the truck is shown when a level is completed
};

// The zone tags each career level needs, in stage order. The level scripts
// switch the zones by position, so the data must give exactly these.
std::vector<std::string> RequiredZoneTags(int levelIndex);
// Whether a level's script expects a trailer or a cargo load on it.
bool LevelHasTrailer(int levelIndex);
bool LevelHasCargo(int levelIndex);

// The built-in data.
std::vector<TruckEntry> DefaultTrucks();
std::vector<LevelData> DefaultLevels();
PlacesData DefaultPlaces();
WorldData DefaultWorld();

// Loaders: always return usable data (exactly kLevelCount levels, at least one
// truck, at least two places).
std::vector<TruckEntry> LoadTrucks(const std::filesystem::path& file);
std::vector<LevelData> LoadLevels(const std::filesystem::path& file);
PlacesData LoadPlaces(const std::filesystem::path& file);
WorldData LoadWorld(const std::filesystem::path& file);

// The same data as JSON text, in the files' format (used to write the shipped
// files from the built-in data, and by tests).
std::string TrucksToJson(const std::vector<TruckEntry>& trucks);
std::string LevelsToJson(const std::vector<LevelData>& levels);
std::string PlacesToJson(const PlacesData& places);
std::string WorldToJson(const WorldData& world);

}  // namespace content
