#include "game/driving/WeatherController.h"

#include "game/common/Singleton.h"
#include "game/state/MyPrefsController.h"

engine::Ref<WeatherController> WeatherController::_instance;

WeatherController::~WeatherController() { ForgetInstance(_instance); }

WeatherController* WeatherController::Instance() { return FindInstance(_instance); }

void WeatherController::Start() { SelectWeather(MyPrefsController::GetCurrentWeather()); }

void WeatherController::SelectWeather(int weatherIndex) {
    switch (weatherIndex) {
        case 0:
            SelectWeather(true, false, true);
            break;  // day with rain
        case 1:
            SelectWeather(false, true, true);
            break;  // night with rain
        case 2:
            SelectWeather(true, false, false);
            break;  // clear day
        default:
            SelectWeather(false, true, false);
            break;  // clear night
    }
}

// Night is applied after day, so with both set the night wins.
void WeatherController::SelectWeather(bool day, bool night, bool rain) {
    engine::RenderSettings& render = GetEngine().Render();
    if (day) {
        render.sky = daySkybox;
        render.ambient = hdrDayLight;
        if (directionalLight) directionalLight->color = dayLight;
    }
    if (night) {
        render.sky = nightSkybox;
        render.ambient = hdrNightLight;
        if (directionalLight) directionalLight->color = nightLight;
    }
    if (rainObject) rainObject->SetShown(rain);
}

void WeatherController::RegisterOperations(engine::OperationTable& t) {
    t.Add("SelectWeather",
          static_cast<void (WeatherController::*)(int)>(&WeatherController::SelectWeather));
}
