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
    // Upright the three stack a little closer, within the narrow width.
    constexpr engine::Vec2 kMiddle{0.5f, 0.5f};
    engine::SceneObject* titleObject = nullptr;
    if (logo) {
        engine::Picture* art =
            MenuPicture(root, "Title", {960, 400, 1300, 260}, {1.0f, 0.78f, 0.15f, 1});
        art->sprite = "art_logo";
        titleObject = &art->Object();
        titleObject->Get<engine::RectLayout>()->PlacePortrait(kMiddle, {1000, 200}, {0, -180});
    } else {
        titleObject = &MenuLabel(root, "Title", title, {960, 420, 1400, 160}, 96)->Object();
        titleObject->Get<engine::RectLayout>()->PlacePortrait(kMiddle, {1000, 160}, {0, -160});
    }
    MenuLabel(root, "Line", line, {960, 560, 1400, 80}, 36)
        ->Object()
        .Get<engine::RectLayout>()
        ->PlacePortrait(kMiddle, {1000, 80}, {0, -20});
    engine::SceneObject* bar = e.CreateObject("LoadingBar", root);
    At(bar, {960, 820, 1200, 48})->blocksTaps = false;
    bar->Get<engine::RectLayout>()->PlacePortrait(kMiddle, {900, 48}, {0, 240});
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
