// game/frontend: the weather choices. One tap stores the weather and leaves
// the menu for the loading screen. Indices: 0 day with rain, 1 night with
// rain, 2 clear day, 3 clear night (the driving scene's meanings).
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/engine.h"

class WeatherSelectionController : public engine::Component {
    ENGINE_COMPONENT(WeatherSelectionController)
public:
    // One highlight per weather, by weather index.
    std::vector<engine::SceneObject*> weatherSelectedSprites;

    ~WeatherSelectionController() override;
    static WeatherSelectionController* Instance();

    void SelectWeather(int weatherIndex);
    void PlayClicked();

    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void Start() override;

private:
    void HighlightLastSelectedWeather();
    static engine::Ref<WeatherSelectionController> _instance;
};
