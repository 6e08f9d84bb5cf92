#include "game/frontend/LevelSelectionController.h"

#include "game/common/Checked.h"
#include "game/frontend/MainMenuControllerStack.h"
#include "game/frontend/MenuSoundController.h"
#include "game/state/MyPrefsController.h"

namespace {
void SetShown(engine::SceneObject* o, bool shown) {
    if (o) o->SetShown(shown);
}
engine::Button* ButtonOf(engine::SceneObject* o) { return o ? o->Get<engine::Button>() : nullptr; }
}  // namespace

// Runs the first time the panel is shown in this menu scene; every return
// from a drive loads the menu afresh, so a new unlock is seen here.
void LevelSelectionController::Start() {
    MyPrefsController::SetNextLevelUnlocked(0, -1);
    CheckIfLevelsLocked();
}

void LevelSelectionController::CheckIfLevelsLocked() {
    const int m = MyPrefsController::GetCurrentMode();
    for (int i = 0; i < static_cast<int>(levelButtons.size()); ++i) {
        engine::Button* button = ButtonOf(levelButtons[static_cast<size_t>(i)]);
        if (MyPrefsController::CheckIfLevelUnlocked(m, i) == 1) {
            if (button) button->interactable = true;
            SetShown(PointerAt(levelTexts, i), true);
            SetShown(PointerAt(locks, i), false);
            MyPrefsController::SetLastUnlockedLevel(m, i);
        } else {
            if (button) button->interactable = false;
            SetShown(PointerAt(levelTexts, i), false);
            SetShown(PointerAt(locks, i), true);
        }
    }
    const int last = MyPrefsController::GetLastUnlockedLevel(m);
    MyPrefsController::SetCurrentLevel(last);
    HighlightLevel(last);
    if (engine::SceneObject* button = PointerAt(levelButtons, last))
        if (auto* picture = button->Get<engine::Picture>()) picture->sprite = Available;
}

void LevelSelectionController::HighlightLevel(int level) {
    for (int i = 0; i < static_cast<int>(selected.size()); ++i)
        SetShown(selected[static_cast<size_t>(i)], i == level);
}

void LevelSelectionController::SelectLevel(int currentLevel) {
    MyPrefsController::SetCurrentLevel(currentLevel);
    HighlightLevel(currentLevel);
    PlayMenuClick();
}

void LevelSelectionController::PlayClicked() {
    if (MainMenuControllerStack* stack = MainMenuControllerStack::Instance())
        stack->AddPanelToStackAndLoad(8);
    PlayMenuClick();
}

void LevelSelectionController::PressRightHold() {
    if (levelsScrollRect && levelsScrollRect->HorizontalPosition() > 1.0f)
        levelsScrollRect->SetHorizontalPosition(1.0f);
    scrollRightPressed = true;
}
void LevelSelectionController::PressRightLeave() { scrollRightPressed = false; }

void LevelSelectionController::PressLeftHold() {
    if (levelsScrollRect && levelsScrollRect->HorizontalPosition() < 0.0f)
        levelsScrollRect->SetHorizontalPosition(0.0f);
    scrollLeftPressed = true;
}
void LevelSelectionController::PressLeftLeave() { scrollLeftPressed = false; }

// One step per frame, whatever the frame's length; the strip itself stops
// the position at its ends.
void LevelSelectionController::Update() {
    if (!levelsScrollRect) return;
    const float position = levelsScrollRect->HorizontalPosition();
    if (scrollRightPressed)
        levelsScrollRect->SetHorizontalPosition(position + buttonScrollSenstivity);
    else if (scrollLeftPressed)
        levelsScrollRect->SetHorizontalPosition(position - buttonScrollSenstivity);
}

void LevelSelectionController::RegisterOperations(engine::OperationTable& t) {
    t.Add("SelectLevel", &LevelSelectionController::SelectLevel);
    t.Add("PlayClicked", &LevelSelectionController::PlayClicked);
    t.Add("PressRightHold", &LevelSelectionController::PressRightHold);
    t.Add("PressRightLeave", &LevelSelectionController::PressRightLeave);
    t.Add("PressLeftHold", &LevelSelectionController::PressLeftHold);
    t.Add("PressLeftLeave", &LevelSelectionController::PressLeftLeave);
}
