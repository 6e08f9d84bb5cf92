#include "game/frontend/MainMenuController.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/store.h"
#include "game/state/StoreKeys.h"

void MainMenuController::Start() {
    LoadPanel("MainMenuPanel");
    LoadLevels();
}

void MainMenuController::LoadPanel(std::string panelName) {
    for (engine::SceneObject* panel : panels)
        if (panel) panel->SetShown(panel->name == panelName);
}

void MainMenuController::LoadLevels() {
    const int unlocked = engine::Store().GetInt(storekeys::kUnlockedLevels, 0);
    for (engine::Button* button : levelButtons)
        if (button) button->interactable = false;
    // Buttons 0 .. min(n - 1, count), both ends included: a count of 0 still
    // opens the first level, a negative one opens none.
    const int n = static_cast<int>(levelButtons.size());
    const int last = std::min(n - 1, unlocked);
    for (int i = 0; i <= last; ++i)
        if (levelButtons[static_cast<size_t>(i)])
            levelButtons[static_cast<size_t>(i)]->interactable = true;
}

void MainMenuController::LoadGamePlay(int currentLevel) {
    engine::Store().SetInt(storekeys::kCurrentLevel, currentLevel);
}

void MainMenuController::Quit() { GetEngine().GetPlatform().Quit(); }

void MainMenuController::RegisterOperations(engine::OperationTable& t) {
    t.Add("LoadPanel", &MainMenuController::LoadPanel);
    t.Add("LoadLevels", &MainMenuController::LoadLevels);
    t.Add("LoadGamePlay", &MainMenuController::LoadGamePlay);
    t.Add("Quit", &MainMenuController::Quit);
}
