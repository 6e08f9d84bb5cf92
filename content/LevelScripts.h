// content: what each career level's script asks of the scene, one row per
// level: its zones in stage order with their tags, the trailer, oil tanker,
// cargo load and race opponent it uses, and the fields of the level scenario
// (GameplayModeController) that the driving scene fills with them.
//
// The scripts themselves (GameplayModeController, TriggerEventsController)
// switch zones by position and read fixed fields, so this table is the one
// place that knows their shape: the loader checks levels.json against it and
// the driving scene's builder wires the objects it makes from it.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "game/driving/GameplayModeController.h"

namespace content {

// A field of the level scenario that holds one of the level's objects.
using ScenarioObject = engine::SceneObject* GameplayModeController::*;

struct ZoneSlot {
    const char* tag = nullptr;
    // The scenario's field for this zone; null where the script never switches it.
    ScenarioObject field = nullptr;
    // The petrol stop refills the tank while the truck stands in it.
    bool fuelPump = false;
};

inline constexpr size_t kMaxZonesPerLevel = 3;

struct LevelScript {
    std::array<ZoneSlot, kMaxZonesPerLevel> zones{};  // in stage order; unused slots have no tag
    // A flatbed waits to be coupled.
    bool trailer = false;
    // The load the script hides before the level completes (an empty one
    // where the data gives no pieces); null where there is none.
    ScenarioObject cargo = nullptr;
    // The oil tanker a filling cutscene shows and couples; null where there is none.
    ScenarioObject oilTanker = nullptr;
    // The race's computer-driven truck; null where there is none.
    Level3CollisionTruck* GameplayModeController::*opponent = nullptr;
    // The cutscene (index into the cutscene list) the level's stage event
    // starts; the tanker or trailer it couples is this level's. -1 for none.
    int cutscene = -1;

    constexpr std::span<const ZoneSlot> Zones() const {
        size_t n = 0;
        while (n < zones.size() && zones[n].tag) ++n;
        return {zones.data(), n};
    }
    std::vector<std::string> ZoneTags() const {
        std::vector<std::string> tags;
        for (const ZoneSlot& z : Zones()) tags.emplace_back(z.tag);
        return tags;
    }
};

// Level index 0 to 12, in order; the loader holds levels.json to as many.
// Members count levels from 1, so level index 1 fills parkingPoint1Level2.
namespace level_scripts {
using M = GameplayModeController;
inline constexpr const char* kParking = "ParkingPoint";
inline constexpr const char* kTrailer = "Trailer";

inline constexpr std::array kTable{
    // 0: park.
    LevelScript{.zones = {{{kParking}}}},
    // 1: fill an oil tanker at the depot (cutscene 0), deliver it.
    LevelScript{
        .zones = {{{kTrailer, &M::parkingPoint1Level2}, {kParking, &M::parkingPoint2Level2}}},
        .oilTanker = &M::oilTankerLevel2,
        .cutscene = 0},
    // 2: the race, ended at its finish line.
    LevelScript{.zones = {{{"Level3FinishLine"}}}, .opponent = &M::AITruckLevel3},
    // 3: couple a trailer, deliver it against the countdown.
    LevelScript{
        .zones = {{{kTrailer, &M::parkingPoint1Level4}, {kParking, &M::parkingPoint2Level4}}},
        .trailer = true},
    // 4: couple a trailer with a load of logs.
    LevelScript{
        .zones = {{{kTrailer, &M::parkingPoint1Level5}, {kParking, &M::parkingPoint2Level5}}},
        .trailer = true,
        .cargo = &M::cargoObjectsLevel5},
    // 5: couple a trailer.
    LevelScript{
        .zones = {{{kTrailer, &M::parkingPoint1Level6}, {kParking, &M::parkingPoint2Level6}}},
        .trailer = true},
    // 6: couple a loaded trailer, deliver it against the countdown.
    LevelScript{
        .zones = {{{kTrailer, &M::parkingPoint1Level7}, {kParking, &M::parkingPoint2Level7}}},
        .trailer = true,
        .cargo = &M::cargoObjectsLevel7},
    // 7: park against the countdown.
    LevelScript{.zones = {{{kParking}}}},
    // 8: fill the second oil tanker (cutscene 1), deliver it.
    LevelScript{
        .zones = {{{kTrailer, &M::parkingPoint1Level9}, {kParking, &M::parkingPoint2Level9}}},
        .oilTanker = &M::oilTankerLevel9,
        .cutscene = 1},
    // 9: the petrol stop, then a trailer of fruit.
    LevelScript{.zones = {{{"Level10Petrol", &M::parkingPoint1Level10, true},
                           {kTrailer, &M::parkingPoint2Level10},
                           {kParking, &M::parkingPoint3Level10}}},
                .trailer = true,
                .cargo = &M::fruitCargoLevel10},
    // 10: couple a loaded trailer.
    LevelScript{
        .zones = {{{kTrailer, &M::parkingPoint1Level11}, {kParking, &M::parkingPoint2Level11}}},
        .trailer = true,
        .cargo = &M::cargoObjectsLevel11},
    // 11: couple a loaded trailer, swap the cargo on the way (cutscene 2).
    LevelScript{.zones = {{{kTrailer, &M::parkingPoint1Level12},
                           {"Level12Cargo", &M::parkingPoint2Level12},
                           {kParking, &M::parkingPoint3Level12}}},
                .trailer = true,
                .cargo = &M::cargoObjectsLevel12,
                .cutscene = 2},
    // 12: a trailer coupled by its cutscene (3), loaded.
    LevelScript{
        .zones = {{{kTrailer, &M::parkingPoint1Level13}, {kParking, &M::parkingPoint2Level13}}},
        .trailer = true,
        .cargo = &M::cargoObjectsLevel13,
        .cutscene = 3},
};
}  // namespace level_scripts

inline constexpr const auto& kLevelScripts = level_scripts::kTable;

// The level whose stage starts cutscene `k`, or -1.
constexpr int LevelOfCutscene(int k) {
    for (size_t i = 0; i < kLevelScripts.size(); ++i)
        if (kLevelScripts[i].cutscene == k) return static_cast<int>(i);
    return -1;
}

}  // namespace content
