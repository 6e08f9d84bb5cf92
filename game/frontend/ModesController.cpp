#include "game/frontend/ModesController.h"

#include "game/common/Checked.h"
#include "game/common/Singleton.h"
#include "game/frontend/MainMenuControllerStack.h"
#include "game/frontend/MenuSoundController.h"
#include "game/state/MyPrefsController.h"

engine::Ref<ModesController> ModesController::_instance;

ModesController::~ModesController() { ForgetInstance(_instance); }

ModesController* ModesController::Instance() { return FindInstance(_instance); }

void ModesController::SelectMode(int modeIndex) {
    MyPrefsController::SetCurrentMode(modeIndex);
    HighlightLastSelectedMode();
    PlayClicked();
}

// A stored mode without a highlight (a number no button passes) shows none.
void ModesController::HighlightLastSelectedMode() {
    for (engine::SceneObject* sprite : modeSelectedSprites)
        if (sprite) sprite->Hide();
    if (engine::SceneObject* sprite =
            PointerAt(modeSelectedSprites, MyPrefsController::GetCurrentMode()))
        sprite->Show();
}

void ModesController::PlayClicked() {
    if (MainMenuControllerStack* stack = MainMenuControllerStack::Instance())
        stack->AddPanelToStackAndLoad(MyPrefsController::GetCurrentMode() == 0 ? 3 : 7);
    PlayMenuClick();
}

void ModesController::BackClicked() {
    if (MainMenuControllerStack* stack = MainMenuControllerStack::Instance()) {
        stack->RemoveLastPanelFormStack();
        stack->EnableCamera(EnumClass::CameraType::GarageCamera);
    }
}

void ModesController::RegisterOperations(engine::OperationTable& t) {
    t.Add("SelectMode", &ModesController::SelectMode);
    t.Add("PlayClicked", &ModesController::PlayClicked);
    t.Add("BackClicked", &ModesController::BackClicked);
}
