// The driving scene as built from the shipped data: every controller filled,
// the stored level's objects shown, the truck on its spawn point, and the
// first two career levels driven from spawn to the complete panel.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/GameData.h"
#include "content/LevelScripts.h"
#include "content/SceneParts.h"
#include "content_fixture.h"
#include "engine/log.h"
#include "engine/mesh.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/sound.h"
#include "game/driving/CutscenesController.h"
#include "game/driving/DirectionArrow.h"
#include "game/driving/FuelSystemController.h"
#include "game/driving/GameEndController.h"
#include "game/driving/GameManager.h"
#include "game/driving/GameplayController.h"
#include "game/driving/GameplayModeController.h"
#include "game/driving/GameplaySoundController.h"
#include "game/driving/Level3CollisionTruck.h"
#include "game/driving/ObjectivesController.h"
#include "game/driving/TriggerEventsController.h"
#include "game/driving/VehicleController.h"
#include "game/driving/Watpoint.h"
#include "game/driving/WeatherController.h"
#include "kits/cinematics/CutscenePlayer.h"
#include "kits/navigation/RoadNetwork.h"
#include "kits/vehicle/Trailer.h"

using content::SharedGameData;
using contenttest::SceneTest;
using engine::Quat;
using engine::SceneObject;
using engine::Vec3;

namespace {

// Collects the names of pointer fields that are empty (and of lists that are
// empty or hold an empty entry).
struct Missing {
    std::vector<std::string> names;
    template <class T>
    void Check(const char* name, T* p) {
        if (!p) names.push_back(name);
    }
    template <class T>
    void Check(const char* name, const std::vector<T*>& list) {
        if (list.empty()) names.push_back(std::string(name) + " (empty)");
        for (size_t i = 0; i < list.size(); ++i)
            if (!list[i]) names.push_back(std::string(name) + "[" + std::to_string(i) + "]");
    }
};
#define CHECK_FIELD(obj, field) missing.Check(#field, (obj).field)

std::vector<std::string> EmptyFields() {
    Missing missing;
    GameManager& gm = *GameManager::Instance();
    CHECK_FIELD(gm, levels);
    CHECK_FIELD(gm, Minimap);
    CHECK_FIELD(gm, Minimap1);
    CHECK_FIELD(gm, Player);
    CHECK_FIELD(gm, levelCompletePanel);
    CHECK_FIELD(gm, levelFailPanel);
    CHECK_FIELD(gm, levelPausePanel);
    CHECK_FIELD(gm, objectivesPanel);
    CHECK_FIELD(gm, objectiveTextField);
    CHECK_FIELD(gm, LevelScore);
    CHECK_FIELD(gm, TotlelScore);
    CHECK_FIELD(gm, objectivesOKButton);
    CHECK_FIELD(gm, mainCanvas);
    CHECK_FIELD(gm, levelFailReason);
    CHECK_FIELD(gm, levelFailReasonText);
    CHECK_FIELD(gm, timerText);
    CHECK_FIELD(gm, levelText);
    CHECK_FIELD(gm, objectiveCounterText);
    CHECK_FIELD(gm, blackOverLay);
    CHECK_FIELD(gm, warningPanel);
    CHECK_FIELD(gm, warningPanelText);
    CHECK_FIELD(gm, typeSound);
    CHECK_FIELD(gm, cutSceneObject);
    CHECK_FIELD(gm, cutScenes);

    GameplayModeController& m = *GameplayModeController::Instance();
    CHECK_FIELD(m, levels);
    CHECK_FIELD(m, levelSpawnPositions);
    CHECK_FIELD(m, parkingPoint1Level2);
    CHECK_FIELD(m, parkingPoint2Level2);
    CHECK_FIELD(m, oilTankerLevel2);
    CHECK_FIELD(m, AITruckLevel3);
    CHECK_FIELD(m, raceCounterTextLevel3);
    CHECK_FIELD(m, raceCounterLevel3);
    CHECK_FIELD(m, parkingPoint1Level4);
    CHECK_FIELD(m, parkingPoint2Level4);
    CHECK_FIELD(m, parkingPoint1Level5);
    CHECK_FIELD(m, parkingPoint2Level5);
    CHECK_FIELD(m, cargoObjectsLevel5);
    CHECK_FIELD(m, parkingPoint1Level6);
    CHECK_FIELD(m, parkingPoint2Level6);
    CHECK_FIELD(m, parkingPoint1Level7);
    CHECK_FIELD(m, parkingPoint2Level7);
    CHECK_FIELD(m, cargoObjectsLevel7);
    CHECK_FIELD(m, parkingPoint1Level9);
    CHECK_FIELD(m, parkingPoint2Level9);
    CHECK_FIELD(m, oilTankerLevel9);
    CHECK_FIELD(m, parkingPoint1Level10);
    CHECK_FIELD(m, parkingPoint2Level10);
    CHECK_FIELD(m, parkingPoint3Level10);
    CHECK_FIELD(m, fruitCargoLevel10);
    CHECK_FIELD(m, parkingPoint1Level11);
    CHECK_FIELD(m, parkingPoint2Level11);
    CHECK_FIELD(m, cargoObjectsLevel11);
    CHECK_FIELD(m, parkingPoint1Level12);
    CHECK_FIELD(m, parkingPoint2Level12);
    CHECK_FIELD(m, parkingPoint3Level12);
    CHECK_FIELD(m, cargoObjectsLevel12);
    CHECK_FIELD(m, parkingPoint1Level13);
    CHECK_FIELD(m, parkingPoint2Level13);
    CHECK_FIELD(m, cargoObjectsLevel13);
    CHECK_FIELD(m, locations);
    CHECK_FIELD(m, locationSpawnPositions);
    CHECK_FIELD(m, locationParkingPoints);
    CHECK_FIELD(m, currentSpawnPosition);
    CHECK_FIELD(m, LoctaionModeMap);
    for (const auto& entry : m.locationData.locations)
        missing.Check("locationSelectedImage", entry.locationSelectedImage);
    if (m.levelObjectives.size() != m.levels.size())
        missing.names.push_back("levelObjectives (size)");

    GameplayController& g = *GameplayController::Instance();
    CHECK_FIELD(g, controllerCanvas);
    CHECK_FIELD(g, mainCanvas);
    CHECK_FIELD(g, rccCanvas);
    CHECK_FIELD(g, hudCanvas);
    CHECK_FIELD(g, pausePanel);
    CHECK_FIELD(g, speedText);
    CHECK_FIELD(g, blackOverlay);
    CHECK_FIELD(g, headlightOnButton);
    CHECK_FIELD(g, headlightOffButton);
    CHECK_FIELD(g, timerObject);
    CHECK_FIELD(g, timerText);
    CHECK_FIELD(g, startEngineButton);
    CHECK_FIELD(g, gearButton);
    CHECK_FIELD(g, MirrorLeft);
    CHECK_FIELD(g, MirrorRight);
    CHECK_FIELD(g, KillPanel);
    CHECK_FIELD(g, Music);
    CHECK_FIELD(g, rccCamera);
    CHECK_FIELD(g, cinemachineCamera);
    CHECK_FIELD(g, hudSystem);
    CHECK_FIELD(g, trafficSystem);
    CHECK_FIELD(g, horns);

    GameEndController& end = *GameEndController::Instance();
    CHECK_FIELD(end, levelCompletePanel);
    CHECK_FIELD(end, levelCompleteObject);
    CHECK_FIELD(end, vehicleCompletePosition);
    CHECK_FIELD(end, levelCompleteSound);
    CHECK_FIELD(end, levelFailPanel);

    ObjectivesController& obj = *ObjectivesController::Instance();
    CHECK_FIELD(obj, objectivesPanel);
    CHECK_FIELD(obj, objectiveTextField);
    CHECK_FIELD(obj, objectivesOKButton);
    CHECK_FIELD(obj, typeSound);

    InventoryController& inv = *InventoryController::Instance();
    if (inv.vehicles.size() < 3) missing.names.push_back("vehicles (fewer than 3)");
    CHECK_FIELD(inv, spawnedVehicle);
    CHECK_FIELD(inv, spawnedVehicleRCC);
    CHECK_FIELD(inv, spawnedVehicleController);
    if (inv.spawnedVehicleController) CHECK_FIELD(*inv.spawnedVehicleController, lights);

    CHECK_FIELD(*CutscenesController::Instance(), cutScenes);
    WeatherController& w = *WeatherController::Instance();
    CHECK_FIELD(w, directionalLight);
    CHECK_FIELD(w, rainObject);
    CHECK_FIELD(*FuelSystemController::Instance(), fuelCells);
    GameplaySoundController& s = *GameplaySoundController::Instance();
    CHECK_FIELD(s, musicAudio);
    CHECK_FIELD(s, soundsAudios);
    return missing.names;
}

}  // namespace

TEST_F(SceneTest, BothNamesBuildTheSceneWithEveryControllerFieldFilled) {
    store.SetInt("TrafficDensity", 0);  // the cars looping the outer roads drive
    for (const char* name : {"GamePlay", "Gameplay"}) {
        SCOPED_TRACE(name);
        LoadLevel(0, name);
        ASSERT_NE(GameManager::Instance(), nullptr);
        EXPECT_EQ(EmptyFields(), std::vector<std::string>{});
        EXPECT_EQ(CutscenesController::Instance()->cutScenes.size(), 4u);
        EXPECT_EQ(GameplayModeController::Instance()->locationData.locations.size(),
                  GameplayModeController::Instance()->locations.size());
        EXPECT_GE(GameplayModeController::Instance()->locations.size(), 4u);
        EXPECT_GE(engine.GetPhysics().NameToLayer("Road"), 1);
        // The traffic is under way on its loop.
        ASSERT_EQ(Find("Traffic")->Children().size(), 6u);
        SceneObject* car = Find("Traffic")->Children()[0];
        engine::Vec3 before = car->Position();
        engine.RunGameSeconds(1);
        EXPECT_GT(engine::Distance(car->Position(), before), 5.0f);
    }
}

// The level scripts switch the scenario's fields by name: each must hold its
// own level's object, not merely some object.
TEST_F(SceneTest, EachLevelsScenarioFieldsHoldThatLevelsObjects) {
    LoadLevel(0);
    GameplayModeController& m = *GameplayModeController::Instance();
    for (size_t i = 0; i < content::kLevelScripts.size(); ++i) {
        const content::LevelScript& script = content::kLevelScripts[i];
        const std::string root = "Levels/Level" + std::to_string(i + 1) + "/";
        SCOPED_TRACE(root);
        for (const content::ZoneSlot& slot : script.Zones()) {
            SceneObject* zone = Find(root + slot.tag);
            EXPECT_EQ(zone->tag, slot.tag);
            if (slot.field) {
                EXPECT_EQ(m.*slot.field, zone) << slot.tag;
            }
            EXPECT_EQ(zone->Get<content::FuelPump>() != nullptr, slot.fuelPump) << slot.tag;
        }
        if (script.cargo) {
            EXPECT_EQ(m.*script.cargo, Find(root + "CargoTrailer/Cargo"));
        }
        if (script.oilTanker) {
            EXPECT_EQ(m.*script.oilTanker, Find(root + "OilTanker"));
        }
        if (script.opponent) {
            EXPECT_EQ(m.*script.opponent, Find(root + "RivalTruck")->Get<Level3CollisionTruck>());
        }
    }
}

TEST_F(SceneTest, LocationDriveShowsItsTwoPlacesTheRouteMapAndTheDeliveryObjective) {
    store.SetInt("CurrentMode", 1);
    store.SetInt("Location1", 2);
    store.SetInt("Location2", 0);
    engine.LoadSceneNow("GamePlay");
    engine.RunFrames(2);
    for (int i = 0; i < 13; ++i) EXPECT_FALSE(Shown("Levels/Level" + std::to_string(i + 1)));
    EXPECT_TRUE(Shown("Places/TownCentre"));
    EXPECT_TRUE(Shown("Places/TruckDepot"));
    EXPECT_FALSE(Shown("Places/GreenFarm"));
    EXPECT_FALSE(Shown("Places/TownCentre/ParkingPoint"));
    EXPECT_TRUE(Shown("Places/TruckDepot/ParkingPoint"));
    EXPECT_TRUE(Shown("LocationModeMap"));
    EXPECT_TRUE(Shown("HUD/FuelGauge"));
    EXPECT_LT(
        engine::Distance(Truck()->Position(), Find("Places/TownCentre/SpawnPoint")->Position()),
        0.3f);
    engine.RunGameSeconds(4);
    EXPECT_EQ(Find("ObjectivesPanel/Text")->Get<engine::Label>()->text,
              "Deliver this cargo from Town Centre to Truck Depot");
    Vec3 from = Find("Places/TownCentre/SpawnPoint")->Position();
    Vec3 to = Find("Places/TruckDepot/SpawnPoint")->Position();
    EXPECT_EQ(Find("LocationModeMap/StartMarker")->Position(), from);
    EXPECT_EQ(Find("LocationModeMap/DestinationMarker")->Position(), to);
    // The route line runs along the roads between the two spawn points, not straight.
    const auto& line = Find("LocationModeMap")->Get<engine::LineRenderer>()->points;
    ASSERT_GE(line.size(), 10u);
    EXPECT_LT(engine::Distance(line.front(), from), 1.0f);
    EXPECT_LT(engine::Distance(line.back(), to), 1.0f);
    const kits::RoadNetwork& roads = SharedGameData()->world.roads;
    float length = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        EXPECT_TRUE(roads.OnRoad(line[i])) << line[i].x << "," << line[i].z;
        if (i > 0) length += engine::Distance(line[i], line[i - 1]);
    }
    EXPECT_GT(length, engine::Distance(from, to) * 1.3f);
}

TEST_F(SceneTest, LevelRouteLineAndArrowFollowTheRoadsToTheLiveZone) {
    LoadLevel(0);
    const kits::RoadNetwork& roads = SharedGameData()->world.roads;
    auto* route = Find("Levels/Level1/Route")->Get<Watpoint>();
    ASSERT_GE(route->gameobjects.size(), 10u);
    EXPECT_EQ(route->gameobjects.front(), Find("Levels/Level1/SpawnPoint"));
    EXPECT_EQ(route->gameobjects.back(), Find("Levels/Level1/ParkingPoint"));
    for (SceneObject* p : route->gameobjects) EXPECT_TRUE(roads.OnRoad(p->Position())) << p->name;
    // The arrow points at a mark ahead along the drive, on the road, not at the far zone.
    engine.RunGameSeconds(1);
    SceneObject* mark = Find("ArrowWaymark");
    EXPECT_EQ(Find("DirectionArrow")->Get<DirectionArrow>()->arrowTarget, mark);
    EXPECT_TRUE(roads.OnRoad(mark->Position()));
    float ahead = engine::Distance(mark->Position(), Truck()->Position());
    EXPECT_GT(ahead, 15.0f);
    EXPECT_LT(ahead, 45.0f);
}

TEST_F(SceneTest, RoadSurfaceAndHillAreMeshesOnTheRoadLayerForTheWindowToDraw) {
    LoadLevel(0);
    int road = engine.GetPhysics().NameToLayer("Road");
    for (const char* name : {"World/RoadSurface", "World/Terrain", "World/Ground"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(Find(name), nullptr);
        EXPECT_EQ(Find(name)->layer, road);
    }
    for (const char* mesh : {"RoadSurface", "RoadMarkings", "Terrain"}) {
        SCOPED_TRACE(mesh);
        const engine::MeshData* m = engine.Meshes().Find(mesh);
        ASSERT_NE(m, nullptr);
        EXPECT_GT(m->indices.size(), 300u);
        EXPECT_EQ(m->indices.size() % 3, 0u);
        EXPECT_EQ(m->normals.size(), m->positions.size());
    }
    EXPECT_EQ(Find("World/RoadSurface")->Get<engine::MeshView>()->mesh, "RoadSurface");
    // A ray straight down on the hill's crest lands on the road, 8 m up.
    engine::RaycastHit hit;
    ASSERT_TRUE(engine.GetPhysics().Raycast({-250, 30, -603}, {0, -1, 0}, 60, hit));
    EXPECT_NEAR(hit.point.y, 8.0f, 0.2f);
    EXPECT_EQ(hit.object->layer, road);
    // Beside the road on the hill's flank the terrain is lower, but above the flat ground.
    ASSERT_TRUE(engine.GetPhysics().Raycast({-250, 30, -620}, {0, -1, 0}, 60, hit));
    EXPECT_GT(hit.point.y, 2.0f);
    EXPECT_LT(hit.point.y, 7.0f);
    EXPECT_EQ(hit.object->layer, road);
}

TEST_F(SceneTest, StoredLevelShowsOnlyItsRootAndSpawnsTheTruckOnItsSpawnPoint) {
    for (int level : {0, 1}) {
        SCOPED_TRACE(level);
        LoadLevel(level);
        for (int i = 0; i < 13; ++i)
            EXPECT_EQ(Shown("Levels/Level" + std::to_string(i + 1)), i == level)
                << "level root " << i;
        SceneObject* spawn = Find("Levels/Level" + std::to_string(level + 1) + "/SpawnPoint");
        ASSERT_NE(Truck(), nullptr);
        EXPECT_LT(engine::Distance(Truck()->Position(), spawn->Position()), 0.3f);
        EXPECT_NEAR(Truck()->Rotation().YawDegrees(), spawn->Rotation().YawDegrees(), 1.0f);
        EXPECT_EQ(Truck()->tag, "Player");
        EXPECT_EQ(Find("HUD/LevelText")->Get<engine::Label>()->text,
                  "LEVEL " + std::to_string(level + 1));
        EXPECT_TRUE(Shown("ObjectivesPanel"));
        // The engine waits for the player.
        EXPECT_FALSE(TruckControl()->engineRunning);
        EXPECT_EQ(kits::TruckController::ActivePlayerVehicle(), TruckControl());
    }
    // Level index 1 starts at the depot stage: its parking point waits hidden.
    EXPECT_TRUE(Shown("Levels/Level2/Trailer"));
    EXPECT_FALSE(Shown("Levels/Level2/ParkingPoint"));
    EXPECT_FALSE(Shown("Levels/Level2/OilTanker"));
}

TEST_F(SceneTest, DashboardStartsTheEngineAndTheHudButtonsReachTheirOperations) {
    LoadLevel(0);
    ASSERT_TRUE(Tap("RCCCanvas/StartEngineButton"));
    EXPECT_TRUE(TruckControl()->engineRunning);

    ASSERT_TRUE(Tap("HUD/PauseButton"));
    EXPECT_TRUE(Shown("PausePanel"));
    EXPECT_EQ(engine.TimeScale(), 0.0f);
    ASSERT_TRUE(Tap("PausePanel/ResumeButton"));
    EXPECT_FALSE(Shown("PausePanel"));
    EXPECT_EQ(engine.TimeScale(), 1.0f);

    EXPECT_TRUE(Shown("HUD/HeadlightOffButton"));
    ASSERT_TRUE(Tap("HUD/HeadlightOffButton"));
    EXPECT_TRUE(Shown("HUD/HeadlightOnButton"));
    EXPECT_TRUE(Truck()->FindChild("Lights/HeadlightLeft")->ActiveInHierarchy());

    ASSERT_TRUE(Tap("HUD/MirrorButton"));
    EXPECT_FALSE(Shown("HUD/MirrorLeft"));

    // The objective's OK closes its panel once the text is typed.
    engine.RunGameSeconds(6);
    ASSERT_TRUE(Tap("ObjectivesPanel/OKButton"));
    EXPECT_FALSE(Shown("ObjectivesPanel"));

    ASSERT_TRUE(Tap("HUD/PauseButton"));
    ASSERT_TRUE(Tap("PausePanel/HomeButton"));
    engine.Frame();
    EXPECT_EQ(engine.SceneName(), "MainMenu");
    EXPECT_EQ(engine.TimeScale(), 1.0f);
    engine.Frame();  // the menu starts on its first frame
    EXPECT_TRUE(Shown("MenuCanvas/MainMenuPanel"));
}

TEST_F(SceneTest, LevelOneDrivenFromSpawnToTheCompletePanel) {
    LoadLevel(0);
    engine.RunGameSeconds(5);  // the objective is typed
    ASSERT_TRUE(Tap("ObjectivesPanel/OKButton"));
    ASSERT_TRUE(Tap("RCCCanvas/StartEngineButton"));
    bool completed = DriveToZones(
        "Levels/Level1", [&] { return Shown("CompletePanel"); }, 90);
    ASSERT_TRUE(completed) << "truck at " << Truck()->Position().x << " " << Truck()->Position().z;
    EXPECT_EQ(store.GetInt("TotalCoins", 0), 1000);
    EXPECT_EQ(store.GetInt("Mode0Level1Unlocked", 0), 1);
    EXPECT_EQ(Find("CompletePanel/RewardText")->Get<engine::Label>()->text, "1000");
    // The next level is one tap away.
    ASSERT_TRUE(Tap("CompletePanel/NextButton"));
    engine.RunFrames(3);
    EXPECT_EQ(store.GetInt("CurrentLevel", 0), 1);
    EXPECT_TRUE(Shown("Levels/Level2"));
}

TEST_F(SceneTest, LevelTwoDrivenThroughTheDepotToTheCompletePanel) {
    // This driver keeps no gap to the town's cars and would run into the
    // queue at the west junction; the autopilot's drive of the level meets
    // them (the autoplay tests).
    store.SetInt("TrafficDensity", 0);
    LoadLevel(1);
    engine.RunGameSeconds(5);
    ASSERT_TRUE(Tap("ObjectivesPanel/OKButton"));
    ASSERT_TRUE(Tap("RCCCanvas/StartEngineButton"));
    bool filled = DriveToZones(
        "Levels/Level2", [&] { return Shown("Levels/Level2/ParkingPoint"); }, 60);
    ASSERT_TRUE(filled) << "truck at " << Truck()->Position().x << " " << Truck()->Position().z;
    EXPECT_FALSE(Shown("Levels/Level2/Trailer"));
    // The filling cutscene hands the HUD back and shows the filled tanker.
    engine.RunGameSeconds(4);
    EXPECT_TRUE(Shown("HUD"));
    EXPECT_FALSE(Shown("CinematicCamera"));
    EXPECT_TRUE(Shown("Levels/Level2/OilTanker"));
    bool completed = DriveToZones(
        "Levels/Level2", [&] { return Shown("CompletePanel"); }, 90);
    ASSERT_TRUE(completed) << "truck at " << Truck()->Position().x << " " << Truck()->Position().z;
    EXPECT_EQ(store.GetInt("TotalCoins", 0), 1500);
    EXPECT_EQ(store.GetInt("Mode0Level2Unlocked", 0), 1);
}

TEST_F(SceneTest, RaceStartsFromTheObjectiveOkAndIsWonAtFullThrottle) {
    LoadLevel(2);
    EXPECT_FALSE(Shown("RCCCanvas/StartEngineButton"));
    engine.RunGameSeconds(5);
    ASSERT_TRUE(Tap("ObjectivesPanel/OKButton"));
    SceneObject* rival = Find("Levels/Level3/RivalTruck");
    engine::Vec3 start = rival->Position();
    engine.RunGameSeconds(3.5);
    EXPECT_TRUE(TruckControl()->engineRunning);  // GO started it
    EXPECT_EQ(rival->Position(), start);         // the rival waits one more second
    engine.RunGameSeconds(1);
    EXPECT_GT(engine::Distance(rival->Position(), start), 1.0f);
    bool over = DriveToZones(
        "Levels/Level3", [&] { return Shown("CompletePanel") || Shown("FailPanel"); }, 120, 110);
    ASSERT_TRUE(over);
    EXPECT_TRUE(Shown("CompletePanel"));
    EXPECT_FALSE(Shown("FailPanel"));
    EXPECT_EQ(store.GetInt("TotalCoins", 0), 3000);
}

TEST_F(SceneTest, CutscenesDoTheirLevelsWorkAndHandTheHudBack) {
    // Level index 8: the tanker appears while the truck is held at the depot.
    LoadLevel(8);
    Truck()->Get<TriggerEventsController>()->OnZoneEntered("Trailer");
    EXPECT_FALSE(Shown("HUD"));
    EXPECT_TRUE(Shown("CinematicCamera"));
    engine.RunGameSeconds(4);
    EXPECT_TRUE(Shown("Levels/Level9/OilTanker"));
    EXPECT_TRUE(Shown("HUD"));
    EXPECT_TRUE(Shown("DrivingCamera"));
    EXPECT_FALSE(Shown("CinematicCamera"));

    // Level index 11: the cargo exchange freezes the game until its OK.
    LoadLevel(11);
    auto* zones = Truck()->Get<TriggerEventsController>();
    zones->OnZoneEntered("Trailer");
    engine.RunGameSeconds(3.5);  // the stage's latch re-arms after 3 seconds
    zones->OnZoneEntered("Level12Cargo");
    EXPECT_FALSE(TruckControl()->canControl);
    engine.RunGameSeconds(2.5);
    EXPECT_TRUE(Shown("CargoExchangePanel"));
    EXPECT_EQ(engine.TimeScale(), 0.0f);
    ASSERT_TRUE(Tap("CargoExchangePanel/OKButton"));
    EXPECT_EQ(engine.TimeScale(), 1.0f);
    EXPECT_FALSE(Shown("CargoExchangePanel"));
    EXPECT_TRUE(TruckControl()->canControl);
    engine.RunGameSeconds(1.5);
    EXPECT_TRUE(Shown("HUD"));
    EXPECT_TRUE(Shown("Levels/Level12/ParkingPoint"));

    // Level index 12: the trailer is coupled, its load still aboard.
    LoadLevel(12);
    SceneObject* trailer = Find("Levels/Level13/CargoTrailer");
    Truck()->Get<TriggerEventsController>()->OnZoneEntered("Trailer");
    engine.RunGameSeconds(4);
    EXPECT_TRUE(trailer->Get<kits::Trailer>()->Attached());
    EXPECT_TRUE(Shown("HUD"));
    for (SceneObject* piece : Find("Levels/Level13/CargoTrailer/Cargo")->Children())
        EXPECT_GT(piece->Position().y, 1.5f) << piece->name;
    EXPECT_FALSE(Shown("FailPanel"));
}

// A loose piece that falls off onto the hill fails the level as on the flat:
// the terrain's slopes are "Road" too; landing on the trailer's deck is not.
TEST_F(SceneTest, CargoFallingOnTheHillsSlopeFailsTheLevel) {
    LoadLevel(4);
    engine.RunGameSeconds(1);
    EXPECT_FALSE(Shown("FailPanel"));
    SceneObject* piece = Find("Levels/Level5/CargoTrailer/Cargo/Log1");
    ASSERT_NE(piece, nullptr);
    // Over the hill's flank, beside the road near its crest.
    piece->SetPosition({-250, 12, -622});
    engine.RunGameSeconds(4);
    EXPECT_LT(piece->Position().y, 8.0f);
    EXPECT_GT(piece->Position().y, 1.0f);  // it lies on the slope, above the flat ground
    EXPECT_TRUE(Shown("FailPanel"));
}

// A traffic car is moved by code and would push whatever it meets: it waits
// while the truck stands in its way, short of it, and goes on once the way
// is clear. The looping cars drive with the town's traffic off; with it on
// the pool drives their roads and they stand down.
TEST_F(SceneTest, TrafficWaitsForATruckInItsWayAndGoesOnWhenItIsClear) {
    LoadLevel(0);
    EXPECT_FALSE(Find("Traffic/Car1")->Shown());
    store.SetInt("TrafficDensity", 0);
    LoadLevel(0);
    engine.RunFrames(10);
    SceneObject* car = Find("Traffic/Car1");
    ASSERT_NE(car, nullptr);
    auto* driver = car->Get<content::TrafficDriver>();
    ASSERT_NE(driver, nullptr);
    Vec3 ahead = car->Forward();
    ahead.y = 0;
    ahead = ahead.Normalized();
    // The truck set across the car's lane 14 m ahead of it, at rest.
    Vec3 at = car->Position() + ahead * 14.0f;
    Truck()->SetPositionAndRotation({at.x, car->Position().y + 0.1f, at.z},
                                    Quat::LookRotation({ahead.z, 0, -ahead.x}));
    engine.RunGameSeconds(4);
    EXPECT_TRUE(driver->Waiting());
    EXPECT_GT(engine::Distance(car->Position(), Truck()->Position()), 4.0f);
    // Gone: the car drives on.
    Truck()->SetPositionAndRotation(at + Vec3{0, 0.1f, 0} + Vec3{ahead.z, 0, -ahead.x} * 40.0f,
                                    Quat::LookRotation(ahead));
    Vec3 before = car->Position();
    engine.RunGameSeconds(2);
    EXPECT_FALSE(driver->Waiting());
    EXPECT_GT(engine::Distance(car->Position(), before), 10.0f);
}
