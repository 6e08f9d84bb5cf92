#include "content/DrivingScene.h"

#include <vector>

#include "content/GameData.h"
#include "content/driving/DrivingParts.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "kits/replay/GhostTruck.h"

namespace content {

void BuildDrivingScene(engine::Engine& engine) {
    engine::Engine::BuildScope build(engine);
    const GameData* data = SharedGameData();
    if (!data) {
        // The app stops before the first scene when the data cannot be
        // read; a scene asked for anyway stays empty rather than guess.
        engine::Log("driving scene: no game data, nothing to build");
        return;
    }
    using namespace driving;
    BuildKit kit(engine, *data);
    // The parts in the order their objects are made: the controllers come
    // first (the level manager's creation step shows the level before any
    // other component is created), the wiring last.
    Controllers controllers = BuildControllers(kit);
    WorldParts world;
    BuildWorld(kit);
    BuildSkyAndWeather(kit, world);
    BuildCameras(kit, world);
    HudParts hud;
    BuildHud(kit, hud);
    BuildOnScreenControls(kit, hud);
    PanelParts panels = BuildPanels(kit, controllers.sound);
    LevelParts levels;
    BuildLevels(kit, *controllers.mode, levels);
    BuildPlaces(kit, levels);
    BuildTraffic(kit, world);
    BuildPresentation(kit, world);
    std::vector<kits::CutscenePlayer*> cutscenes = BuildCutscenes(kit, controllers, levels, panels);
    NavigationParts navigation = BuildNavigation(kit, levels);
    WireControllers(kit, {controllers, world, hud, panels, levels, cutscenes, navigation});
    // The best run of this level, when one is kept, drives beside the player.
    if (kit.mode == 0) kits::AddGhostTruck(engine, kit.level);
}

}  // namespace content
