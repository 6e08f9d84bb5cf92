// game/frontend: the two timed screens around the menus. Both bars are timed
// fills, not measures of loading: the scene switch is a plain load by name
// once the bar is full.
#pragma once

#include "engine/component.h"
#include "engine/routine.h"
#include "engine/ui.h"

// The app's first scene: waits, fills the bar, loads "MainMenu".
class SplashController : public engine::Component {
    ENGINE_COMPONENT(SplashController)
public:
    float lerpDuration = 3;
    float startValue = 0;
    float endValue = 1;
    engine::Slider* loadingSlider = nullptr;

    // The splash's ad placement point, reached after the first wait.
    void ShowNecessary();
    float Elapsed() const { return elapsed_; }

protected:
    void Start() override;

private:
    engine::Routine Lerp();
    float elapsed_ = 0;
};

// The "Loading" scene: fills the bar, holds it full, loads "GamePlay".
class LoadingHandler : public engine::Component {
    ENGINE_COMPONENT(LoadingHandler)
public:
    float lerpDuration = 3;
    float startValue = 0;
    float endValue = 1;
    engine::Slider* loadingSlider = nullptr;
    float Elapsed() const { return elapsed_; }

protected:
    void Start() override;

private:
    engine::Routine LoadYourAsyncScene();
    float elapsed_ = 0;
};
