#include "kits/extras/PressHold.h"

namespace kits {

void PressHold::Press() {
    CancelCalls("Release");
    held_ = true;
    engine::UiAction::Run(onPress, engine::Value{});
}

void PressHold::Release() {
    CancelCalls("Release");
    if (!held_) return;
    held_ = false;
    engine::UiAction::Run(onRelease, engine::Value{});
}

void PressHold::Tap() {
    Press();
    CallLater("Release", tapSeconds);
}

void PressHold::OnDisable() { Release(); }

void PressHold::RegisterOperations(engine::OperationTable& t) {
    t.Add("Press", &PressHold::Press);
    t.Add("Release", &PressHold::Release);
    t.Add("Tap", &PressHold::Tap);
}

}  // namespace kits
