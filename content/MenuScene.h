// content: the front end's scenes: the splash (the app's first scene),
// "MainMenu" with every menu panel, and "Loading". Object paths are listed in
// docs/menu-scene.md.
#pragma once

namespace engine {
class Engine;
}

namespace content {

// The first scene of the app: a timed bar, then "MainMenu".
inline constexpr const char* kSplashScene = "Splash";

void BuildSplashScene(engine::Engine& engine);
void BuildMainMenuScene(engine::Engine& engine);
void BuildLoadingScene(engine::Engine& engine);

}  // namespace content
