// The driving scene's controllers: one root object each (named after the
// class), the sound desk's own sources, and the wiring that fills every
// controller's fields from the parts and hangs the buttons on their
// operations. The level scenario's per-level fields are filled by the levels'
// part as it makes them (content/LevelScripts.h).
#include <string>
#include <vector>

#include "content/StoredSettings.h"
#include "content/driving/DrivingParts.h"
#include "game/driving/CutscenesController.h"
#include "game/driving/DayTimeController.h"
#include "game/driving/FuelSystemController.h"
#include "game/driving/FuelWarning.h"
#include "game/driving/GameEndController.h"
#include "game/driving/GameManager.h"
#include "game/driving/GameplayController.h"
#include "game/driving/GameplayModeController.h"
#include "game/driving/GameplaySoundController.h"
#include "game/driving/InventoryController.h"
#include "game/driving/ObjectivesController.h"
#include "game/driving/WeatherController.h"
#include "kits/cinematics/CutscenePlayer.h"
#include "kits/motion/Tween.h"
#include "kits/navigation/HudNavigationSystem.h"
#include "kits/vehicle/KeyboardInput.h"
#include "kits/vehicle/MobileControls.h"

namespace content::driving {

Controllers BuildControllers(BuildKit& b) {
    Controllers c;
    // The level manager's creation step labels the HUD and shows the level
    // before any other component is created, so its object comes first.
    SceneObject* managerObject = b.Root("GameManager");
    SceneObject* gameplayModeObject = b.Root("GameplayModeController");
    SceneObject* gameplayObject = b.Root("GameplayController");
    SceneObject* gameEndObject = b.Root("GameEndController");
    SceneObject* objectivesObject = b.Root("ObjectivesController");
    SceneObject* inventoryObject = b.Root("InventoryController");
    SceneObject* cutscenesObject = b.Root("CutscenesController");
    SceneObject* weatherObject = b.Root("WeatherController");
    SceneObject* dayTimeObject = b.Root("DayTimeController");
    SceneObject* fuelObject = b.Root("FuelSystemController");
    c.soundObject = b.Root("GameplaySoundController");
    // Keyboard (and console) driving input for the active truck.
    b.Root("Input")->Add<kits::KeyboardInput>();

    c.manager = managerObject->Add<GameManager>();
    c.mode = gameplayModeObject->Add<GameplayModeController>();
    c.hud = gameplayObject->Add<GameplayController>();
    c.end = gameEndObject->Add<GameEndController>();
    c.objectives = objectivesObject->Add<ObjectivesController>();
    c.inventory = inventoryObject->Add<InventoryController>();
    c.cutscenes = cutscenesObject->Add<CutscenesController>();
    c.weather = weatherObject->Add<WeatherController>();
    dayTimeObject->Add<DayTimeController>();
    c.fuel = fuelObject->Add<FuelSystemController>();
    fuelObject->Add<FuelWarning>();
    c.sound = c.soundObject->Add<GameplaySoundController>();

    c.music = b.Sound(c.soundObject, "Music", "drive_music", true, 120, true);
    c.click = b.Sound(c.soundObject, "Click", "ui_click", false, 0.15f);
    c.horn1 = b.Sound(c.soundObject, "Horn1", "air_horn_low", false, 1.2f);
    c.horn2 = b.Sound(c.soundObject, "Horn2", "air_horn_high", false, 1.0f);
    c.completeSound = b.Sound(c.soundObject, "LevelComplete", "fanfare", false, 3.0f);
    return c;
}

void WireControllers(BuildKit& b, const Parts& p) {
    const Controllers& c = p.controllers;
    const HudParts& hud = p.hud;
    const PanelParts& panels = p.panels;
    std::vector<SceneObject*> levelRoots, spawns;
    for (const LevelObjects& l : p.levels.levels) {
        levelRoots.push_back(l.root);
        spawns.push_back(l.spawn);
    }
    const LevelData& current = b.data.levels[static_cast<size_t>(b.level)];

    GameManager& gm = *c.manager;
    gm.levels = levelRoots;
    gm.Minimap = {hud.minimap};
    gm.Minimap1 = hud.minimap;
    gm.levelCompletePanel = panels.completePanel;
    gm.levelFailPanel = panels.failPanel;
    gm.levelPausePanel = panels.pausePanel;
    gm.objectivesPanel = panels.objectivesPanel;
    gm.objectiveTextField = panels.objectiveText;
    gm.LevelScore = panels.rewardText;
    gm.TotlelScore = panels.coinsText;
    gm.objectivesOKButton = &panels.objectivesOK->Object();
    gm.mainCanvas = hud.mainCanvas;
    gm.levelFailReason = panels.failReason;
    gm.levelFailReasonText = panels.failReasonText;
    gm.timerText = hud.timerText;
    gm.levelText = hud.levelText;
    gm.objectiveCounterText = hud.objectiveCounter;
    gm.blackOverLay = hud.blackOverlay;
    gm.warningPanel = hud.warningTween;
    gm.warningPanelText = hud.warningText;
    gm.typeSound = hud.typewriterSound;
    gm.cutSceneObject = p.world.cinematic;
    gm.cutScenes = p.cutscenes;
    gm.totalReward = current.totalReward;

    GameplayModeController& m = *c.mode;
    m.levels = levelRoots;
    m.levelSpawnPositions = spawns;
    for (const LevelData& lv : b.data.levels) m.levelObjectives.push_back(lv.objective);
    m.raceCounterTextLevel3 = hud.raceCounterText;
    m.raceCounterLevel3 = hud.raceCounter;
    for (size_t i = 0; i < p.levels.places.size(); ++i) {
        const PlaceObjects& place = p.levels.places[i];
        m.locationData.locations.push_back(
            {static_cast<int>(i), b.data.places.places[i].name, place.sign});
        m.locations.push_back(place.root);
        m.locationSpawnPositions.push_back(place.spawn);
        m.locationParkingPoints.push_back(place.zone);
    }
    m.LoctaionModeMap = p.navigation.locationMap;

    GameplayController& g = *c.hud;
    g.controllerCanvas = hud.controllerCanvas;
    g.mainCanvas = hud.mainCanvas;
    g.rccCanvas = hud.rccCanvas;
    g.hudCanvas = hud.hudCanvas;
    g.pausePanel = panels.pausePanel;
    g.speedText = hud.speedText;
    g.blackOverlay = hud.blackOverlay;
    g.headlightOnButton = &hud.headlightOnButton->Object();
    g.headlightOffButton = &hud.headlightOffButton->Object();
    g.timerObject = hud.timerObject;
    g.timerText = hud.timerText;
    g.startEngineButton = &hud.startEngine->Object();
    g.gearButton = &hud.gear->Object();
    g.MirrorLeft = hud.mirrorLeft;
    g.MirrorRight = hud.mirrorRight;
    g.KillPanel = hud.killPanel;
    g.Music = c.music;
    g.rccCamera = p.world.rccCamera;
    g.cinemachineCamera = p.world.cinematic;
    g.hudSystem = p.navigation.hudNavigation;
    g.trafficSystem = p.world.traffic;
    g.horns = {c.horn1, c.horn2};

    hud.pauseButton->AddAction(c.hud, "LevelPaused");
    panels.resumeButton->AddAction(c.hud, "LevelResume");
    panels.pauseHome->AddAction(c.hud, "LevelLoadHome");
    panels.pauseRestart->AddAction(c.hud, "LevelRestart");
    panels.nextButton->AddAction(c.hud, "LevelNext");
    panels.completeRestart->AddAction(c.hud, "LevelRestart");
    panels.completeHome->AddAction(c.hud, "LevelLoadHome");
    panels.failRestart->AddAction(c.hud, "LevelRestart");
    panels.failHome->AddAction(c.hud, "LevelLoadHome");
    hud.hornButton->AddAction(c.hud, "PlayHorn");
    // Each headlight button shows the lights' state and switches it.
    hud.headlightOnButton->AddAction(c.hud, "TurnOffLights");
    hud.headlightOffButton->AddAction(c.hud, "TurnOnLights");
    hud.mirrorButton->AddAction(c.hud, "HideMirrors");
    hud.resetButton->AddAction(c.hud, "ResetVehicle");

    GameEndController& end = *c.end;
    end.levelCompletePanel = panels.completePanel;
    end.levelCompleteObject = p.world.levelCompleteSet;
    end.vehicleCompletePosition = p.world.presentationSpot;
    end.levelCompleteSound = c.completeSound;
    end.levelFailPanel = panels.failPanel;
    end.totalReward = current.totalReward;

    ObjectivesController& obj = *c.objectives;
    obj.objectivesPanel = panels.objectivesPanel;
    obj.objectiveTextField = panels.objectiveText;
    obj.objectivesOKButton = &panels.objectivesOK->Object();
    obj.typeSound = panels.typeSound;

    engine::Ref<kits::DashboardButton> cameraButton(hud.changeCamera);
    for (const TruckEntry& t : b.data.trucks)
        c.inventory->vehicles.push_back(TruckTemplate(t, cameraButton));

    c.cutscenes->cutScenes = p.cutscenes;

    WeatherController& w = *c.weather;
    w.daySkybox = {"DaySky", {0.45f, 0.65f, 0.95f, 1}};
    w.nightSkybox = {"NightSky", {0.02f, 0.03f, 0.1f, 1}};
    w.dayLight = {1.0f, 0.96f, 0.88f, 1};
    w.nightLight = {0.35f, 0.4f, 0.6f, 1};
    w.hdrDayLight = {0.55f, 0.58f, 0.62f, 1};
    w.hdrNightLight = {0.08f, 0.09f, 0.14f, 1};
    w.directionalLight = p.world.sunLight;
    w.rainObject = p.world.rain;

    const FuelData& fuel = b.mode == 0 ? current.fuel : b.data.places.fuel;
    c.fuel->enableFuelSystem = fuel.enableFuelSystem;
    c.fuel->totalFuel = fuel.capacity;
    c.fuel->fuelConsumptionRate = fuel.rate;
    c.fuel->fuelCells = hud.fuelCells;
    if (!fuel.enableFuelSystem) hud.fuelGauge->Hide();

    GameplaySoundController& desk = *c.sound;
    desk.musicAudio = c.music;
    desk.soundsAudios = {c.click, c.horn1, c.horn2, c.completeSound, panels.typeSound};
    // The desk sets these sources' volumes from the player's settings itself,
    // so the output must not apply the settings a second time.
    desk.musicAudio->volumeFromSettings = true;
    for (engine::SoundSource* s : desk.soundsAudios) s->volumeFromSettings = true;
    c.soundObject->Add<StoredSettings>();
}

}  // namespace content::driving
