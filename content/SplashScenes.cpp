// The two timed screens: the splash (the app's first scene) and "Loading".
#include "content/MenuBuild.h"
#include "content/MenuScene.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/frontend/SplashController.h"

namespace content {

namespace {

// A full-canvas screen with a title, a line under it and a progress bar that
// only code moves (it takes no presses).
// The splash shows the game's logo as its title.
engine::Slider* TimedScreen(engine::Engine& e, const char* name, const char* title,
                            const char* line, bool logo) {
    engine::SceneObject* root = e.CreateObject(name);
    root->Add<engine::Screen>();
    Backdrop(root, {0.05f, 0.07f, 0.1f, 1.0f}, false);
    if (logo) {
        MenuPicture(root, "Title", {960, 400, 1300, 260}, {1.0f, 0.78f, 0.15f, 1})->sprite =
            "art_logo";
    } else {
        MenuLabel(root, "Title", title, {960, 420, 1400, 160}, 96);
    }
    MenuLabel(root, "Line", line, {960, 560, 1400, 80}, 36);
    engine::SceneObject* bar = e.CreateObject("LoadingBar", root);
    At(bar, {960, 820, 1200, 48})->blocksTaps = false;
    bar->Add<engine::Picture>()->color = kDialogColor;
    auto* slider = bar->Add<engine::Slider>();
    slider->SetValueWithoutNotify(0);
    return slider;
}

}  // namespace

void BuildSplashScene(engine::Engine& engine) {
    engine::Engine::BuildScope build(engine);
    engine::Slider* bar =
        TimedScreen(engine, "Splash", "TRUCK GAME", "Heavy loads, long roads", true);
    auto* splash = engine.Find("Splash")->Add<SplashController>();
    splash->loadingSlider = bar;
}

void BuildLoadingScene(engine::Engine& engine) {
    engine::Engine::BuildScope build(engine);
    engine::Slider* bar =
        TimedScreen(engine, "Loading", "LOADING", "Warming up the engine...", false);
    auto* loading = engine.Find("Loading")->Add<LoadingHandler>();
    loading->loadingSlider = bar;
}

}  // namespace content
