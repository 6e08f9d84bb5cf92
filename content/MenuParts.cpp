/*
 * Menu buttons reach these components by operation name, through the strings bound in
 * RegisterOperations. The two settings rows write a choice to the store, then redraw their bars
 * from the setting the engine reports, so the write comes first. The profile popup hides itself,
 * then acts on whichever panel tops the shared stack.
 */
#include "content/MenuParts.h"

#include "content/MenuBuild.h"
#include "engine/edge_smoothing.h"
#include "engine/store.h"
#include "engine/view_scale.h"
#include "game/frontend/MainMenuControllerStack.h"
#include "game/frontend/MenuSoundController.h"

namespace content {

namespace {
// False on an empty stack, where there is no top panel to look up.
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
    // Tested only after the form is popped, since that pop decides which panel is now on top.
    if (TopIs(*stack, panel::kProfileRequired)) stack->RemoveLastPanelFormStack();
}

void ProfilePopup::Edit() {
    MainMenuControllerStack* stack = MainMenuControllerStack::Instance();
    if (!stack) return;
    if (stack->ViewProfilePanel) stack->ViewProfilePanel->Hide();
    // With the form's page already on top, showing the form again is enough; a second push would
    // make Back return to the same page.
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

void AntiAliasingToggle::SetAntiAliasing(bool on) {
    engine::Store().SetInt(engine::kAntiAliasingKey, on ? 1 : 0);
    ShowMark();
    if (MenuSoundController* sound = MenuSoundController::Instance()) sound->PlayClick();
}

void AntiAliasingToggle::RegisterOperations(engine::OperationTable& t) {
    t.Add("SetAntiAliasing", &AntiAliasingToggle::SetAntiAliasing);
}

void AntiAliasingToggle::ShowMark() {
    const bool on = engine::AntiAliasingOn();
    if (onMark) onMark->SetShown(on);
    if (offMark) offMark->SetShown(!on);
}

void ViewScaleChooser::ChooseViewScale(int percent) {
    if (!engine::ViewScaleOffered()) return;
    engine::Store().SetInt(engine::kViewScaleKey, percent);
    ShowRow();
    if (MenuSoundController* sound = MenuSoundController::Instance()) sound->PlayClick();
}

void ViewScaleChooser::RegisterOperations(engine::OperationTable& t) {
    t.Add("ChooseViewScale", &ViewScaleChooser::ChooseViewScale);
}

void ViewScaleChooser::Update() {
    // Redraws only on a change, not every frame.
    if (engine::ViewScalePercent() != marked_) ShowRow();
}

void ViewScaleChooser::ShowRow() {
    const bool offered = engine::ViewScaleOffered();
    for (engine::SceneObject* o : row)
        if (o) o->SetShown(offered);
    const int inForce = engine::ViewScalePercent();
    marked_ = inForce;
    // Stops at the shorter list; a scale in force that matches no entry leaves every bar hidden.
    for (size_t i = 0; i < marks.size() && i < std::size(engine::kViewScales); ++i)
        if (marks[i]) marks[i]->SetShown(offered && engine::kViewScales[i] == inForce);
}

}  // namespace content
