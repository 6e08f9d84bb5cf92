// game/frontend: the mode selection panel. One tap on a mode stores it and
// moves on: the career opens the level strip, any other mode the place list.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/engine.h"

class ModesController : public engine::Component {
    ENGINE_COMPONENT(ModesController)
public:
    // One highlight per mode, by mode number.
    std::vector<engine::SceneObject*> modeSelectedSprites;

    ~ModesController() override;
    static ModesController* Instance();

    void SelectMode(int modeIndex);
    void PlayClicked();
    // The panel below is the garage, seen through the garage camera.
    void BackClicked();

    void RegisterOperations(engine::OperationTable& t) override;

private:
    void HighlightLastSelectedMode();
    static engine::Ref<ModesController> _instance;
};
