// game/frontend: the older, simpler panel switcher: it picks panels by object
// name and enables the level buttons by the count of levels finished in order.
// It shares nothing with MainMenuControllerStack.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ui.h"

class MainMenuController : public engine::Component {
    ENGINE_COMPONENT(MainMenuController)
public:
    std::vector<engine::SceneObject*> panels;
    // One per level, in level order.
    std::vector<engine::Button*> levelButtons;

    // Shows the panels named exactly `panelName` and hides every other.
    void LoadPanel(std::string panelName);
    void LoadLevels();
    // Records the level to play; loads nothing.
    void LoadGamePlay(int currentLevel);
    void Quit();
    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void Start() override;
};
