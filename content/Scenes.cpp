#include "content/Scenes.h"

#include <cstdlib>
#include <utility>

#include "content/DrivingScene.h"
#include "content/InstalledData.h"
#include "content/MenuScene.h"
#include "engine/engine.h"

namespace content {

namespace {
std::filesystem::path& ChosenFolder() {
    static std::filesystem::path chosen;
    return chosen;
}
}  // namespace

void SetDataFolder(std::filesystem::path folder) { ChosenFolder() = std::move(folder); }

std::filesystem::path DataFolder() {
    if (!ChosenFolder().empty()) return ChosenFolder();
    if (const char* env = std::getenv("TRUCK_CONTENT_DIR"); env && *env) return env;
    if (std::filesystem::path installed = InstalledDataFolder(); !installed.empty())
        return installed;
    return TRUCK_CONTENT_DIR;
}

void RegisterScenes(engine::Engine& engine) {
    // The loading screen asks for "GamePlay", the driving scene's own
    // restart and next controls for "Gameplay": one scene under both names.
    engine.RegisterScene("GamePlay", BuildDrivingScene);
    engine.RegisterScene("Gameplay", BuildDrivingScene);
    engine.RegisterScene("MainMenu", BuildMainMenuScene);
    engine.RegisterScene("Loading", BuildLoadingScene);
    // The app starts here; nothing loads it by name.
    engine.RegisterScene(kSplashScene, BuildSplashScene);
}

}  // namespace content
