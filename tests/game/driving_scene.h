// A small driving scene built in code for the driving controllers' tests:
// every field those controllers read is filled, thirteen level roots with
// their zones (tagged as the levels expect), three places, the HUD, the
// panels, the cutscenes and a truck template with a real physics body.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/sound.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "game/driving/CargoItemController.h"
#include "game/driving/CutscenesController.h"
#include "game/driving/GameEndController.h"
#include "game/driving/GameManager.h"
#include "game/driving/GameplayController.h"
#include "game/driving/GameplayModeController.h"
#include "game/driving/GameplaySoundController.h"
#include "game/driving/InventoryController.h"
#include "game/driving/Level3CollisionTruck.h"
#include "game/driving/ObjectivesController.h"
#include "game/driving/TriggerEventsController.h"
#include "game/driving/VehicleController.h"
#include "game/state/MyPrefsController.h"
#include "kits/cinematics/CutscenePlayer.h"
#include "kits/motion/PathFollower.h"
#include "kits/motion/Tween.h"
#include "kits/navigation/HudNavigationSystem.h"
#include "kits/vehicle/TruckController.h"
#include "kits/vehicle/TruckFactory.h"

namespace drivingtest {

using engine::SceneObject;
using engine::Vec3;

// A truck of the package's default build (chassis and cab colliders, body,
// controller, raycast wheels) with the game's behaviour and zone handler,
// one light and one engine sound, its origin on the ground.
inline engine::Prefab TruckPrefab(std::string name = "Truck") {
    // The prefab is a name and a build function that runs at spawn time, long after this call has
    // returned. The name is therefore captured by value.
    return {name, [name](engine::Engine& e) {
                SceneObject* root = kits::BuildTruckBody(e, kits::TruckSpec{}, name);
                // Every solid part is the player's: the rival reads the tag of whatever touched it.
                for (SceneObject* o : root->Hierarchy())
                    if (o->Get<engine::Collider>()) o->tag = "Player";
                // The behaviour and the zone handler sit on the root because DrivingScene looks
                // for the zone handler and the body on the spawned object itself. Moved to a
                // child, they would no longer be found there.
                auto* behaviour = root->Add<VehicleController>();
                behaviour->lights = {e.CreateObject("Headlights", root)};
                auto* engineSound = e.CreateObject("EngineSound", root)->Add<engine::SoundSource>();
                engineSound->loop = true;
                behaviour->truckSounds = {engineSound};
                root->Add<TriggerEventsController>();
                return root;
            }};
}

// Everything a test may look at after the scene was built.
struct DrivingScene {
    // These are plain pointers to things the engine holds; the struct owns none of them. They stay
    // null for parts that were not built.
    engine::Engine* engine = nullptr;
    GameManager* manager = nullptr;
    GameplayModeController* script = nullptr;
    ObjectivesController* objectives = nullptr;
    GameplayController* hud = nullptr;
    InventoryController* inventory = nullptr;
    GameEndController* end = nullptr;
    CutscenesController* cutscenes = nullptr;
    GameplaySoundController* sound = nullptr;
    Level3CollisionTruck* opponent = nullptr;
    engine::Button* okButton = nullptr;
    // Indexed from 0, so levelRoots[9] is the root of the level whose zones are named Level10.
    std::vector<SceneObject*> levelRoots;
    std::vector<SceneObject*> places;
    SceneObject* ground = nullptr;

    // The spawned truck is looked up on each call and not stored, since it does not exist while
    // the scene is being built. It is null until the inventory has spawned one, and Zones() and
    // Body() pass that null on.
    SceneObject* Truck() const { return inventory ? inventory->spawnedVehicle : nullptr; }
    TriggerEventsController* Zones() const {
        return Truck() ? Truck()->Get<TriggerEventsController>() : nullptr;
    }
    engine::RigidBody* Body() const {
        return Truck() ? Truck()->Get<engine::RigidBody>() : nullptr;
    }
    // Searches depth by root and returns the first match, so names must be unique across the
    // scene. Hidden objects have to be found too, because tests ask about zones and panels that
    // are not shown.
    SceneObject* Find(const std::string& name) const {
        for (SceneObject* root : engine->Roots())
            for (SceneObject* o : root->Hierarchy(true))
                if (o->name == name) return o;
        return nullptr;
    }
    // An unknown name adds a test failure and then returns false. Without that expectation a
    // misspelt name would quietly satisfy every check that something is not shown.
    bool Shown(const std::string& name) const {
        SceneObject* o = Find(name);
        EXPECT_NE(o, nullptr) << name;
        return o && o->Shown();
    }
    bool Active(const std::string& name) const {
        SceneObject* o = Find(name);
        EXPECT_NE(o, nullptr) << name;
        return o && o->ActiveInHierarchy();
    }
};

// The defaults give the full scene; a test changes only what it needs. With soundDesk off,
// DrivingScene::sound stays null, and with ground off there is nothing under the truck to drive
// on.
struct SceneOptions {
    std::vector<engine::Prefab> trucks{TruckPrefab("Truck0"), TruckPrefab("Truck1")};
    bool ground = true;
    int endReward = 777;  // the scene's reward for levels past the table
    bool soundDesk = true;
    // Runs at the end of the build, before the creation steps.
    std::function<void(engine::Engine&, DrivingScene&)> tweak;
};

// Place names of the fixture's location list.
inline const std::vector<std::string>& PlaceNames() {
    // The scene builds one place per name, in this order, so a place's index here is also its
    // index in the script's location lists.
    static const std::vector<std::string> names{"Harbour", "Quarry", "Farm"};
    return names;
}

// Where the zones of a level stand: well away from the spawn point, so only
// a test's deliberate drive or call enters them.
inline Vec3 ZoneSpot(int slot) { return {60.0f + 30.0f * static_cast<float>(slot), 1.0f, 0.0f}; }

// Slots repeat from level to level: slot 0 is at x = 60, slot 1 at 90 and slot 2 at 120 in each of
// them. Zones of different levels can therefore share a spot, and which one reacts depends on
// which is shown. The tag tells the zone handler what kind of zone was entered.
inline SceneObject* MakeZone(engine::Engine& e, const std::string& name, const std::string& tag,
                             SceneObject* parent, int slot) {
    SceneObject* z = e.CreateObject(name, parent);
    z->tag = tag;
    z->SetPosition(ZoneSpot(slot));
    auto* c = z->Add<engine::BoxCollider>();
    // A slot 0 zone covers x from 56 to 64 and y from -2 to 4. Level spawn points reach only to x
    // = 36, and neighbouring slots are 22 m apart edge to edge.
    c->size = {8, 6, 8};
    // A trigger reports the truck's entry without blocking it.
    c->isTrigger = true;
    return z;
}

inline engine::Label* MakeLabel(engine::Engine& e, const std::string& name,
                                SceneObject* parent = nullptr) {
    return e.CreateObject(name, parent)->Add<engine::Label>();
}

// Builds the driving scene into the engine (inside the caller's build scope
// or a scene load, so every field is wired before the creation steps run).
inline DrivingScene BuildDrivingScene(engine::Engine& e, const SceneOptions& options = {}) {
    DrivingScene s;
    s.engine = &e;
    int road = e.GetPhysics().LayerNamed("Road");
    if (options.ground) {
        s.ground = e.CreateObject("Ground");
        s.ground->layer = road;
        s.ground->Add<engine::BoxCollider>()->size = {1000, 1, 1000};
        // The box is 1 m thick and centred at -0.5, which puts the driving surface at exactly y =
        // 0. The spawn points at y = 0.1 are just above it.
        s.ground->SetPosition({0, -0.5f, 0});
    }

    // ---- the HUD
    SceneObject* hudRoot = e.CreateObject("Hud");
    auto* hud = hudRoot->Add<GameplayController>();
    s.hud = hud;
    hud->controllerCanvas = e.CreateObject("ControllerCanvas", hudRoot);
    hud->mainCanvas = e.CreateObject("MainCanvas", hudRoot);
    hud->rccCanvas = e.CreateObject("RccCanvas", hudRoot);
    hud->hudCanvas = e.CreateObject("HudCanvas", hudRoot);
    hud->pausePanel = e.CreateObject("PausePanel", hudRoot);
    // Panels that a controller is expected to open start hidden here, so finding one shown later
    // means that something opened it.
    hud->pausePanel->Hide();
    hud->speedText = MakeLabel(e, "SpeedText", hud->hudCanvas);
    // A dash is no speed, so a test can tell whether the controller has written to the label.
    hud->speedText->text = "-";
    hud->blackOverlay = e.CreateObject("BlackOverlay", hudRoot);
    hud->headlightOnButton = e.CreateObject("HeadlightOn", hud->hudCanvas);
    hud->headlightOffButton = e.CreateObject("HeadlightOff", hud->hudCanvas);
    hud->timerObject = e.CreateObject("Timer", hud->hudCanvas);
    hud->timerText = MakeLabel(e, "TimerText", hud->timerObject);
    hud->startEngineButton = e.CreateObject("StartEngine", hud->hudCanvas);
    hud->gearButton = e.CreateObject("Gear", hud->hudCanvas);
    hud->MirrorLeft = e.CreateObject("MirrorLeft", hud->hudCanvas);
    hud->MirrorRight = e.CreateObject("MirrorRight", hud->hudCanvas);
    hud->KillPanel = e.CreateObject("KillPanel", hud->hudCanvas);
    hud->Music = e.CreateObject("Music", hudRoot)->Add<engine::SoundSource>();
    hud->rccCamera = e.CreateObject("RccCamera");
    hud->cinemachineCamera = e.CreateObject("CinemachineCamera");
    hud->hudSystem = e.CreateObject("HudNavigation")->Add<kits::HudNavigationSystem>();
    hud->trafficSystem = e.CreateObject("Traffic");
    hud->trafficSystem->Hide();
    for (const char* n : {"Horn0", "Horn1", "Horn2"})
        hud->horns.push_back(e.CreateObject(n, hudRoot)->Add<engine::SoundSource>());

    // ---- the sound desk
    if (options.soundDesk) {
        SceneObject* desk = e.CreateObject("SoundDesk");
        s.sound = desk->Add<GameplaySoundController>();
        s.sound->musicAudio = e.CreateObject("SceneMusic", desk)->Add<engine::SoundSource>();
        s.sound->soundsAudios = {e.CreateObject("Click", desk)->Add<engine::SoundSource>(),
                                 e.CreateObject("Chime", desk)->Add<engine::SoundSource>()};
    }

    // ---- the objectives panel
    SceneObject* objectivesRoot = e.CreateObject("Objectives");
    s.objectives = objectivesRoot->Add<ObjectivesController>();
    s.objectives->objectivesPanel = e.CreateObject("ObjectivesPanel", objectivesRoot);
    s.objectives->objectivesPanel->Hide();
    s.objectives->objectiveTextField = MakeLabel(e, "ObjectiveText", s.objectives->objectivesPanel);
    s.objectives->objectivesOKButton =
        e.CreateObject("ObjectivesOK", s.objectives->objectivesPanel);
    // The controller holds the button's scene object, while the tests need its Button component to
    // click. Both refer to the same object.
    s.okButton = s.objectives->objectivesOKButton->Add<engine::Button>();
    s.objectives->typeSound =
        e.CreateObject("TypeSound", objectivesRoot)->Add<engine::SoundSource>();
    // A looping source does not end by itself, so the typing sound goes on until it is stopped.
    s.objectives->typeSound->loop = true;

    // ---- the level end
    SceneObject* endRoot = e.CreateObject("LevelEnd");
    s.end = endRoot->Add<GameEndController>();
    s.end->levelCompletePanel = e.CreateObject("CompletePanel", endRoot);
    s.end->levelCompletePanel->Hide();
    s.end->levelCompleteObject = e.CreateObject("CompleteSet", endRoot);
    s.end->vehicleCompletePosition = e.CreateObject("PresentationSpot", endRoot);
    // The spot is far from the spawn points and zones but still over the ground, which reaches 500
    // m each way. It is also turned by 180 degrees, so a truck moved here differs in heading as
    // well as in position.
    s.end->vehicleCompletePosition->SetPositionAndRotation(
        {-200, 1.5f, -200}, engine::Quat::AxisAngle(Vec3::Up(), 180));
    s.end->levelCompleteSound = e.CreateObject("Fanfare", endRoot)->Add<engine::SoundSource>();
    s.end->levelFailPanel = e.CreateObject("FailPanel", endRoot);
    s.end->levelFailPanel->Hide();
    s.end->totalReward = options.endReward;

    // ---- the cutscenes
    SceneObject* cutRoot = e.CreateObject("Cutscenes");
    s.cutscenes = cutRoot->Add<CutscenesController>();
    for (int k = 0; k < 4; ++k) {
        auto* player =
            e.CreateObject("Cutscene" + std::to_string(k), cutRoot)->Add<kits::CutscenePlayer>();
        player->duration = 20;
        s.cutscenes->cutScenes.push_back(player);
    }

    // ---- the trucks
    SceneObject* garage = e.CreateObject("Inventory");
    s.inventory = garage->Add<InventoryController>();
    // Only templates are stored. No truck is in the scene until the inventory spawns one from this
    // list.
    s.inventory->vehicles = options.trucks;

    // ---- the level scenario with thirteen levels and three places
    SceneObject* scriptRoot = e.CreateObject("Scenario");
    auto* g = scriptRoot->Add<GameplayModeController>();
    s.script = g;
    // Roots, spawn points and objectives are parallel lists, and index l must mean the same level
    // in all of them.
    for (int l = 0; l < 13; ++l) {
        SceneObject* root = e.CreateObject("Level" + std::to_string(l));
        s.levelRoots.push_back(root);
        g->levels.push_back(root);
        SceneObject* spawn = e.CreateObject("Spawn" + std::to_string(l), root);
        // Each level's spawn point has its own x, 3 m apart: level 3 starts at x = 9 and level 12
        // at x = 36. The position alone shows which one was used.
        spawn->SetPositionAndRotation({static_cast<float>(l) * 3.0f, 0.1f, 0},
                                      engine::Quat::AxisAngle(Vec3::Up(), 0));
        g->levelSpawnPositions.push_back(spawn);
        g->levelObjectives.push_back("Objective " + std::to_string(l));
    }
    // Takes the index from 0, while the field and zone names below count from 1: the Level10 zones
    // go under L(9). Mixing the two would hang a zone on the neighbouring level's root, and it
    // would be shown and hidden with the wrong level.
    auto L = [&](int l) { return s.levelRoots[static_cast<size_t>(l)]; };
    auto plain = [&](const std::string& n, int l) { return e.CreateObject(n, L(l)); };
    // This zone has no field in the script; tests reach it by name. The same goes for FinishLine
    // and Final7.
    MakeZone(e, "Final0", "ParkingPoint", L(0), 0);
    g->parkingPoint1Level2 = MakeZone(e, "parkingPoint1Level2", "Trailer", L(1), 0);
    g->parkingPoint2Level2 = MakeZone(e, "parkingPoint2Level2", "ParkingPoint", L(1), 1);
    g->oilTankerLevel2 = plain("oilTankerLevel2", 1);
    MakeZone(e, "FinishLine", "Level3FinishLine", L(2), 0);
    {
        SceneObject* ai = e.CreateObject("AITruck", L(2));
        ai->tag = "AITruck";
        ai->SetPosition({0, 1.5f, 20});
        ai->Add<engine::BoxCollider>()->size = {2.5f, 1.2f, 7.0f};
        auto* aiBody = ai->Add<engine::RigidBody>();
        // A kinematic body is moved by its path and not by forces, so a bump from the player's
        // truck cannot push it off course.
        aiBody->isKinematic = true;
        auto* follower = ai->Add<kits::PathFollower>();
        // The path begins where the AI truck already stands, so it does not jump when it starts.
        // It runs along +x at z = 20, beside the row of zones at z = 0.
        follower->path = {{0, 1.5f, 20}, {200, 1.5f, 20}};
        // The opponent's own trigger volume: touching the player's truck is a contact of it.
        SceneObject* sensor = e.CreateObject("AITruckSensor", ai);
        auto* sensorVolume = sensor->Add<engine::BoxCollider>();
        // Slightly larger than the solid box: 0.25 m more on each side, 0.2 m above and below and
        // 0.3 m at each end. The player's truck thus enters the sensor before the solid boxes
        // touch.
        sensorVolume->size = {3.0f, 1.6f, 7.6f};
        sensorVolume->isTrigger = true;
        s.opponent = ai->Add<Level3CollisionTruck>();
        for (const char* n : {"TyreFront", "TyreRear"})
            s.opponent->tyres.push_back(e.CreateObject(n, ai)->Add<engine::Animation>());
        g->AITruckLevel3 = s.opponent;
    }
    // The counter hangs under the HUD and not under the race level's root, so hiding that root
    // does not hide it.
    g->raceCounterLevel3 = e.CreateObject("RaceCounter", hudRoot);
    g->raceCounterTextLevel3 = MakeLabel(e, "RaceCounterText", g->raceCounterLevel3);
    g->parkingPoint1Level4 = MakeZone(e, "parkingPoint1Level4", "Trailer", L(3), 0);
    g->parkingPoint2Level4 = MakeZone(e, "parkingPoint2Level4", "ParkingPoint", L(3), 1);
    g->parkingPoint1Level5 = MakeZone(e, "parkingPoint1Level5", "Trailer", L(4), 0);
    g->parkingPoint2Level5 = MakeZone(e, "parkingPoint2Level5", "ParkingPoint", L(4), 1);
    g->cargoObjectsLevel5 = plain("cargoObjectsLevel5", 4);
    g->parkingPoint1Level6 = MakeZone(e, "parkingPoint1Level6", "Trailer", L(5), 0);
    g->parkingPoint2Level6 = MakeZone(e, "parkingPoint2Level6", "ParkingPoint", L(5), 1);
    g->parkingPoint1Level7 = MakeZone(e, "parkingPoint1Level7", "Trailer", L(6), 0);
    g->parkingPoint2Level7 = MakeZone(e, "parkingPoint2Level7", "ParkingPoint", L(6), 1);
    g->cargoObjectsLevel7 = plain("cargoObjectsLevel7", 6);
    MakeZone(e, "Final7", "ParkingPoint", L(7), 0);
    g->parkingPoint1Level9 = MakeZone(e, "parkingPoint1Level9", "Trailer", L(8), 0);
    g->parkingPoint2Level9 = MakeZone(e, "parkingPoint2Level9", "ParkingPoint", L(8), 1);
    g->oilTankerLevel9 = plain("oilTankerLevel9", 8);
    // Three zones in a fixed order: the petrol stop, then the trailer, then the parking point. The
    // physics test drives through them in that order and expects each to show the next.
    g->parkingPoint1Level10 = MakeZone(e, "parkingPoint1Level10", "Level10Petrol", L(9), 0);
    g->parkingPoint2Level10 = MakeZone(e, "parkingPoint2Level10", "Trailer", L(9), 1);
    g->parkingPoint3Level10 = MakeZone(e, "parkingPoint3Level10", "ParkingPoint", L(9), 2);
    g->fruitCargoLevel10 = plain("fruitCargoLevel10", 9);
    g->parkingPoint1Level11 = MakeZone(e, "parkingPoint1Level11", "Trailer", L(10), 0);
    g->parkingPoint2Level11 = MakeZone(e, "parkingPoint2Level11", "ParkingPoint", L(10), 1);
    g->cargoObjectsLevel11 = plain("cargoObjectsLevel11", 10);
    // Unlike the cargo sets of the other levels, this one starts out hidden.
    g->cargoObjectsLevel11->Hide();
    g->parkingPoint1Level12 = MakeZone(e, "parkingPoint1Level12", "Trailer", L(11), 0);
    g->parkingPoint2Level12 = MakeZone(e, "parkingPoint2Level12", "Level12Cargo", L(11), 1);
    g->parkingPoint3Level12 = MakeZone(e, "parkingPoint3Level12", "ParkingPoint", L(11), 2);
    g->cargoObjectsLevel12 = plain("cargoObjectsLevel12", 11);
    g->parkingPoint1Level13 = MakeZone(e, "parkingPoint1Level13", "Trailer", L(12), 0);
    g->parkingPoint2Level13 = MakeZone(e, "parkingPoint2Level13", "ParkingPoint", L(12), 1);
    g->cargoObjectsLevel13 = plain("cargoObjectsLevel13", 12);

    // Place p lies at x = -100 * (p + 1), so Harbour is at -100, Quarry at -200 and Farm at -300.
    // The negative side keeps them away from the career zones, which start at x = 60.
    for (size_t p = 0; p < PlaceNames().size(); ++p) {
        std::string n = std::to_string(p);
        SceneObject* place = e.CreateObject("Place" + n);
        s.places.push_back(place);
        g->locations.push_back(place);
        SceneObject* spawn = e.CreateObject("PlaceSpawn" + n, place);
        spawn->SetPosition({-100.0f * static_cast<float>(p + 1), 0.1f, 50});
        g->locationSpawnPositions.push_back(spawn);
        SceneObject* zone =
            MakeZone(e, "PlaceZone" + n, "ParkingPoint", place, static_cast<int>(p));
        // Replaces the spot that MakeZone chose from the slot. The zone ends up 70 m beyond the
        // place's spawn point, straight along +z.
        zone->SetPosition({-100.0f * static_cast<float>(p + 1), 1, 120});
        g->locationParkingPoints.push_back(zone);
        // The entry's number equals its position in locations, locationSpawnPositions and
        // locationParkingPoints, so the four lists must grow together.
        g->locationData.locations.push_back({static_cast<int>(p), PlaceNames()[p], nullptr});
    }
    g->LoctaionModeMap = e.CreateObject("LocationMap");
    g->LoctaionModeMap->Hide();

    // ---- the level manager
    SceneObject* managerRoot = e.CreateObject("Manager");
    auto* m = managerRoot->Add<GameManager>();
    s.manager = m;
    // The manager and the script share the same root objects, so a level shown or hidden by one is
    // seen that way by the other.
    m->levels = s.levelRoots;
    // Hidden until the career start shows it, so a drive that leaves it alone shows.
    m->Minimap1 = e.CreateObject("Minimap1");
    m->Minimap1->Hide();
    // The manager has completion and fail panels of its own, separate from those of
    // GameEndController. The Manager prefix keeps the names apart for Find.
    m->levelCompletePanel = e.CreateObject("ManagerCompletePanel", managerRoot);
    m->levelCompletePanel->Hide();
    m->levelFailPanel = e.CreateObject("ManagerFailPanel", managerRoot);
    m->levelFailPanel->Hide();
    m->objectivesPanel = e.CreateObject("ManagerObjectivePanel", managerRoot);
    m->objectivesPanel->Hide();
    m->objectiveTextField = MakeLabel(e, "ManagerObjectiveText", m->objectivesPanel);
    m->objectivesOKButton = e.CreateObject("ManagerOK", m->objectivesPanel);
    // Both score labels are children of GameEndController's completion panel, so what the manager
    // writes appears on the panel that the other controller opens.
    m->LevelScore = MakeLabel(e, "LevelScore", s.end->levelCompletePanel);
    m->TotlelScore = MakeLabel(e, "TotalScore", s.end->levelCompletePanel);
    m->mainCanvas = hud->mainCanvas;
    m->levelFailReason = e.CreateObject("FailReason", managerRoot);
    m->levelFailReason->Hide();
    m->levelFailReasonText = MakeLabel(e, "FailReasonText", m->levelFailReason);
    // The HUD and the manager hold the same label, so a time written by either shows up in both.
    m->timerText = hud->timerText;
    m->levelText = MakeLabel(e, "LevelText", hud->hudCanvas);
    m->warningPanel = e.CreateObject("WarningPanel", hudRoot)->Add<kits::Tween>();
    m->warningPanelText = MakeLabel(e, "WarningText", &m->warningPanel->Object());
    // A bare scene object here, whereas the objectives controller's field of the same name is a
    // sound source.
    m->typeSound = e.CreateObject("ManagerTypeSound", managerRoot);
    m->cutSceneObject = e.CreateObject("CutsceneRig");
    m->cutScenes = s.cutscenes->cutScenes;
    // Comes last so that a test can override anything set above. The scene is passed by reference,
    // so changes to its fields are also in the returned copy.
    if (options.tweak) options.tweak(e, s);
    return s;
}

// One test's engine, store and driving scene. The store is filled before
// the scene is built, since the scene reads it while it is created.
class DrivingTest : public ::testing::Test {
protected:
    // The members are built before this body runs, and the destructor body runs before they are
    // destroyed, so the installed pointer never outlives the store. GoogleTest makes a new fixture
    // for each test, so nothing saved carries over.
    DrivingTest() { engine::InstallStore(&store); }
    ~DrivingTest() override { engine::InstallStore(nullptr); }

    // Career level `level` (mode 0), or a location drive when `mode` is 1.
    void Load(int mode, int level, const SceneOptions& options = {}) {
        MyPrefsController::SetCurrentMode(mode);
        MyPrefsController::SetCurrentLevel(level);
        // The build function runs later and may run again on a reload, when the caller's options,
        // often a temporary, are gone. It therefore reads this copy.
        options_ = options;
        // Every load of this scene fills `scene` anew, so pointers a test took from it before a
        // reload must be fetched again.
        engine.RegisterScene("Gameplay",
                             [this](engine::Engine& e) { scene = BuildDrivingScene(e, options_); });
        engine.RegisterScene("MainMenu", [](engine::Engine& e) { e.CreateObject("Menu"); });
        engine.LoadSceneNow("Gameplay");
        engine.Frame();  // the start steps
    }
    void Career(int level) { Load(0, level); }

    // Runs until `seconds` of game time have passed.
    void Run(double seconds) { engine.RunGameSeconds(seconds); }

    // Finishes the objective's typing and presses its OK button.
    void PressOk() {
        // Two seconds cover the typing of the short objective texts, such as "Objective 12". A
        // much longer text set by a tweak could need more time before the button can be pressed.
        Run(2);
        ASSERT_TRUE(scene.okButton->Click());
    }

    // Declared before the engine, so it is destroyed after it.
    engine::MemoryStore store;
    engine::Engine engine;
    DrivingScene scene;

private:
    SceneOptions options_;
};

}  // namespace drivingtest
