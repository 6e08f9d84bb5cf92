#include "content/Scenes.h"

#include "content/DrivingScene.h"
#include "content/MenuScene.h"
#include "engine/engine.h"

namespace content {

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
