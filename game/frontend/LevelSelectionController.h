// game/frontend: the career level strip. It locks the levels not yet
// unlocked, preselects the highest unlocked one, lets the player pick any
// unlocked level, and scrolls while one of its arrows is held.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/ui.h"

class LevelSelectionController : public engine::Component {
    ENGINE_COMPONENT(LevelSelectionController)
public:
    // Parallel lists, by level index.
    std::vector<engine::SceneObject*> levelButtons;
    // The sprite given to the button of the highest unlocked level.
    std::string Available;
    std::vector<engine::SceneObject*> locks;
    std::vector<engine::SceneObject*> levelTexts;
    std::vector<engine::SceneObject*> selected;
    engine::ScrollView* levelsScrollRect = nullptr;
    // Change of the strip's position per frame while an arrow is held.
    float buttonScrollSenstivity = 0.02f;
    bool scrollRightPressed = false;
    bool scrollLeftPressed = false;

    void SelectLevel(int currentLevel);
    void PlayClicked();
    void PressRightHold();
    void PressRightLeave();
    void PressLeftHold();
    void PressLeftLeave();

    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void Start() override;
    void Update() override;

private:
    void CheckIfLevelsLocked();
    void HighlightLevel(int level);
};
