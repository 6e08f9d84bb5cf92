// kits/extras: a widget that acts while it is held down (the level strip's
// arrows). A window calls Press when the pointer goes down on it and Release
// when it comes up. A tap (a button click, the console's `tap`) stands for a
// short press: Press now, Release `tapSeconds` of game time later.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/ui.h"

namespace kits {

class PressHold : public engine::Component {
    ENGINE_COMPONENT(PressHold)
public:
    std::vector<engine::Action> onPress;
    std::vector<engine::Action> onRelease;
    float tapSeconds = 0.25f;

    bool Held() const { return held_; }
    void Press();
    void Release();
    void Tap();
    void RegisterOperations(engine::OperationTable& t) override;

protected:
    // A hidden widget cannot stay held: its release is not lost.
    void OnDisable() override;

private:
    bool held_ = false;
};

}  // namespace kits
