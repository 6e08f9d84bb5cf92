#include "game/frontend/WeatherSelectionController.h"

#include "game/ads/MainGameManager.h"
#include "game/common/Checked.h"
#include "game/common/Singleton.h"
#include "game/frontend/MenuSoundController.h"
#include "game/state/MyPrefsController.h"

engine::Ref<WeatherSelectionController> WeatherSelectionController::_instance;

WeatherSelectionController::~WeatherSelectionController() { ForgetInstance(_instance); }

WeatherSelectionController* WeatherSelectionController::Instance() {
    return FindInstance(_instance);
}

void WeatherSelectionController::Start() { HighlightLastSelectedWeather(); }

// A stored weather outside the choices (the driving scene treats it as a
// clear night) highlights none of them.
void WeatherSelectionController::HighlightLastSelectedWeather() {
    for (engine::SceneObject* sprite : weatherSelectedSprites)
        if (sprite) sprite->Hide();
    if (engine::SceneObject* sprite =
            PointerAt(weatherSelectedSprites, MyPrefsController::GetCurrentWeather()))
        sprite->Show();
}

void WeatherSelectionController::SelectWeather(int weatherIndex) {
    MyPrefsController::SetCurrentWeather(weatherIndex);
    HighlightLastSelectedWeather();
    PlayClicked();
}

void WeatherSelectionController::PlayClicked() {
    PlayMenuClick();
    GetEngine().LoadScene("Loading");
    if (MainGameManager* ads = Placements()) ads->ShowInterstitial();
}

void WeatherSelectionController::RegisterOperations(engine::OperationTable& t) {
    t.Add("SelectWeather", &WeatherSelectionController::SelectWeather);
    t.Add("PlayClicked", &WeatherSelectionController::PlayClicked);
}
