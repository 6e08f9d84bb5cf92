// content/driving: the parts of the driving scene and what each one makes,
// in the order the scene builds them (content/DrivingScene.cpp). A part
// gives what it makes its layout on the canvas (content/HudLayout) and its
// sounds (content/SoundCues) as it makes it; the wiring then fills the
// controllers' fields from the parts.
#pragma once

#include <array>
#include <vector>

#include "content/GameData.h"
#include "content/driving/BuildKit.h"

class CutscenesController;
class FuelSystemController;
class GameEndController;
class GameManager;
class GameplayController;
class GameplayModeController;
class GameplaySoundController;
class InventoryController;
class ObjectivesController;
class WeatherController;

namespace engine {
class Light;
}
namespace kits {
class CameraRig;
class CutscenePlayer;
class DashboardButton;
class HudNavigationSystem;
class MobileControls;
class Tween;
}  // namespace kits

namespace content::driving {

using engine::SceneObject;

// Wiring.cpp: one root object per controller, and the sound desk's sources.
struct Controllers {
    SceneObject* soundObject = nullptr;
    GameManager* manager = nullptr;
    GameplayModeController* mode = nullptr;
    GameplayController* hud = nullptr;
    GameEndController* end = nullptr;
    ObjectivesController* objectives = nullptr;
    InventoryController* inventory = nullptr;
    CutscenesController* cutscenes = nullptr;
    WeatherController* weather = nullptr;
    FuelSystemController* fuel = nullptr;
    GameplaySoundController* sound = nullptr;
    engine::SoundSource* music = nullptr;
    engine::SoundSource* click = nullptr;
    engine::SoundSource* horn1 = nullptr;
    engine::SoundSource* horn2 = nullptr;
    engine::SoundSource* completeSound = nullptr;
};
Controllers BuildControllers(BuildKit& b);

// WorldBuild.cpp: the ground, roads and buildings, sun and rain, cameras,
// traffic and the level end's presentation set.
struct WorldParts {
    engine::Light* sunLight = nullptr;
    SceneObject* rain = nullptr;
    SceneObject* rccCamera = nullptr;
    SceneObject* cinematic = nullptr;
    kits::CameraRig* rig = nullptr;
    SceneObject* traffic = nullptr;
    SceneObject* presentationSpot = nullptr;
    SceneObject* levelCompleteSet = nullptr;
};
void BuildWorld(BuildKit& b);
void BuildSkyAndWeather(BuildKit& b, WorldParts& out);
void BuildCameras(BuildKit& b, WorldParts& out);
void BuildTraffic(BuildKit& b, WorldParts& out);
void BuildPresentation(BuildKit& b, WorldParts& out);

// HudBuild.cpp: the banners, the HUD, the on-screen driving controls and the
// level end's black.
struct HudParts {
    SceneObject* mainCanvas = nullptr;
    kits::Tween* warningTween = nullptr;
    engine::Label* warningText = nullptr;
    SceneObject* raceCounter = nullptr;
    engine::Label* raceCounterText = nullptr;
    SceneObject* typewriterSound = nullptr;
    engine::Label* objectiveCounter = nullptr;
    SceneObject* controllerCanvas = nullptr;
    SceneObject* hudCanvas = nullptr;
    engine::Picture* speedometer = nullptr;
    engine::Label* speedText = nullptr;
    engine::Label* levelText = nullptr;
    engine::Button* pauseButton = nullptr;
    engine::Button* hornButton = nullptr;
    engine::Button* headlightOnButton = nullptr;
    engine::Button* headlightOffButton = nullptr;
    engine::Button* mirrorButton = nullptr;
    engine::Button* resetButton = nullptr;
    SceneObject* timerObject = nullptr;
    engine::Label* timerText = nullptr;
    SceneObject* minimap = nullptr;
    SceneObject* mirrorLeft = nullptr;
    SceneObject* mirrorRight = nullptr;
    SceneObject* fuelGauge = nullptr;
    std::vector<SceneObject*> fuelCells;
    SceneObject* killPanel = nullptr;
    SceneObject* blackOverlay = nullptr;

    SceneObject* rccCanvas = nullptr;
    kits::MobileControls* mobile = nullptr;
    kits::DashboardButton* startEngine = nullptr;
    kits::DashboardButton* gear = nullptr;
    kits::DashboardButton* changeCamera = nullptr;
};
void BuildHud(BuildKit& b, HudParts& out);
void BuildOnScreenControls(BuildKit& b, HudParts& out);

// PanelsBuild.cpp: the objective, pause, complete, fail and cargo-exchange panels.
struct PanelParts {
    SceneObject* objectivesPanel = nullptr;
    engine::Label* objectiveText = nullptr;
    engine::Button* objectivesOK = nullptr;
    engine::SoundSource* typeSound = nullptr;
    SceneObject* pausePanel = nullptr;
    engine::Button* resumeButton = nullptr;
    engine::Button* pauseHome = nullptr;
    engine::Button* pauseRestart = nullptr;
    SceneObject* completePanel = nullptr;
    engine::Label* rewardText = nullptr;
    engine::Label* coinsText = nullptr;
    engine::Button* nextButton = nullptr;
    engine::Button* completeRestart = nullptr;
    engine::Button* completeHome = nullptr;
    SceneObject* failPanel = nullptr;
    SceneObject* failReason = nullptr;
    engine::Label* failReasonText = nullptr;
    engine::Button* failRestart = nullptr;
    engine::Button* failHome = nullptr;
    SceneObject* exchangePanel = nullptr;
    engine::Button* exchangeOK = nullptr;
};
// The pause panel's volume sliders drive the sound desk `desk`.
PanelParts BuildPanels(BuildKit& b, GameplaySoundController* desk);

// LevelsBuild.cpp: every career level and place, and the cutscenes that
// work on the levels' rigs.
struct LevelObjects {
    SceneObject* root = nullptr;
    SceneObject* spawn = nullptr;
    std::vector<SceneObject*> zones;
    SceneObject* trailer = nullptr;
    SceneObject* cargo = nullptr;
    SceneObject* oilTanker = nullptr;
    SceneObject* opponent = nullptr;
};
struct PlaceObjects {
    SceneObject* root = nullptr;
    SceneObject* spawn = nullptr;
    SceneObject* zone = nullptr;
    SceneObject* sign = nullptr;
};
struct LevelParts {
    std::array<LevelObjects, kLevelCount> levels;
    std::vector<PlaceObjects> places;
    // Every zone of the levels and places, for the arrow's guide.
    std::vector<SceneObject*> allZones;
};
// Fills the level scenario's per-level fields (content/LevelScripts.h) as
// the objects are made.
void BuildLevels(BuildKit& b, GameplayModeController& scenario, LevelParts& out);
void BuildPlaces(BuildKit& b, LevelParts& out);
std::vector<kits::CutscenePlayer*> BuildCutscenes(BuildKit& b, const Controllers& c,
                                                  const LevelParts& levels,
                                                  const PanelParts& panels);

// WorldBuild.cpp: the navigation aids (arrow, location map).
struct NavigationParts {
    kits::HudNavigationSystem* hudNavigation = nullptr;
    SceneObject* locationMap = nullptr;
};
NavigationParts BuildNavigation(BuildKit& b, const LevelParts& levels);

// Wiring.cpp: fills every controller's fields from the parts and hangs the
// HUD's and panels' buttons on their operations.
struct Parts {
    const Controllers& controllers;
    const WorldParts& world;
    const HudParts& hud;
    const PanelParts& panels;
    const LevelParts& levels;
    const std::vector<kits::CutscenePlayer*>& cutscenes;
    const NavigationParts& navigation;
};
void WireControllers(BuildKit& b, const Parts& parts);

// TruckBuild.cpp: the template of one truck of the garage, which the
// inventory spawns.
engine::Prefab TruckTemplate(const TruckEntry& entry,
                             engine::Ref<kits::DashboardButton> cameraButton);

}  // namespace content::driving
