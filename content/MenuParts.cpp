#include "content/MenuParts.h"

#include "content/MenuBuild.h"
#include "game/frontend/MainMenuControllerStack.h"

namespace content {

namespace {
bool TopIs(const MainMenuControllerStack& stack, int index) {
    return stack.TopPanel() && stack.IndexOf(stack.TopPanel()) == index;
}
}  // namespace

void ProfilePopup::Close() {
    MainMenuControllerStack* stack = MainMenuControllerStack::Instance();
    if (!stack) return;
    if (stack->ViewProfilePanel) stack->ViewProfilePanel->Hide();
    if (!TopIs(*stack, panel::kProfile)) return;
    stack->RemoveLastPanelFormStack();
    if (TopIs(*stack, panel::kProfileRequired)) stack->RemoveLastPanelFormStack();
}

void ProfilePopup::Edit() {
    MainMenuControllerStack* stack = MainMenuControllerStack::Instance();
    if (!stack) return;
    if (stack->ViewProfilePanel) stack->ViewProfilePanel->Hide();
    if (TopIs(*stack, panel::kProfile)) {
        if (stack->EditProfilePanel) stack->EditProfilePanel->Show();
    } else {
        stack->Close_Profile();
    }
}

void ProfilePopup::RegisterOperations(engine::OperationTable& t) {
    t.Add("Close", &ProfilePopup::Close);
    t.Add("Edit", &ProfilePopup::Edit);
}

}  // namespace content
