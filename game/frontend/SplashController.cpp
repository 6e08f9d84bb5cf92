#include "game/frontend/SplashController.h"

#include <algorithm>

#include "engine/engine.h"
#include "game/ads/MainGameManager.h"

namespace {
// The bar at elapsed time `elapsed` of a fill from `from` to `to`.
float BarAt(float from, float to, float elapsed, float duration) {
    const float t = duration > 0 ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
    return from + (to - from) * t;
}
void SetBar(engine::Slider* bar, float v) {
    if (bar) bar->SetValue(v);
}
}  // namespace

void SplashController::Start() { StartRoutine(Lerp()); }

void SplashController::ShowNecessary() {
    if (MainGameManager* ads = Placements()) ads->FirstLoadingStart();
}

engine::Routine SplashController::Lerp() {
    co_await engine::Wait(3);
    ShowNecessary();
    SetBar(loadingSlider, 0);
    elapsed_ = 0;
    while (elapsed_ < lerpDuration) {
        SetBar(loadingSlider, BarAt(startValue, endValue, elapsed_, lerpDuration));
        elapsed_ += GetEngine().DeltaTime();
        co_await engine::NextFrame();
    }
    SetBar(loadingSlider, endValue);
    GetEngine().LoadScene("MainMenu");
}

void LoadingHandler::Start() {
    StartRoutine(LoadYourAsyncScene());
    if (MainGameManager* ads = Placements()) ads->LoadingStart();
}

engine::Routine LoadingHandler::LoadYourAsyncScene() {
    SetBar(loadingSlider, 0);
    elapsed_ = 0;
    while (elapsed_ < lerpDuration) {
        SetBar(loadingSlider, BarAt(startValue, endValue, elapsed_, lerpDuration));
        elapsed_ += GetEngine().DeltaTime();
        co_await engine::NextFrame();
    }
    SetBar(loadingSlider, endValue);
    co_await engine::Wait(3);
    GetEngine().LoadScene("GamePlay");
}
