// game/driving: dresses the driving scene for the stored weather (day or
// night sky and light colours, rain or none), once, when the scene starts.
#pragma once

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/render.h"

class WeatherController : public engine::Component {
    ENGINE_COMPONENT(WeatherController)
public:
    engine::Material daySkybox;
    engine::Material nightSkybox;
    engine::Color dayLight;
    engine::Color nightLight;
    engine::Color hdrDayLight;
    engine::Color hdrNightLight;
    engine::Light* directionalLight = nullptr;
    engine::SceneObject* rainObject = nullptr;

    ~WeatherController() override;
    static WeatherController* Instance();

    // 0 day with rain, 1 night with rain, 2 clear day, anything else clear night.
    void SelectWeather(int weatherIndex);
    void SelectWeather(bool day, bool night, bool rain);

    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void Start() override;

private:
    static engine::Ref<WeatherController> _instance;
};
