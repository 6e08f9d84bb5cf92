// content: small behaviours that wire the menu's popups to the panel stack.
#pragma once

#include "engine/component.h"
#include "engine/engine.h"

namespace content {

// The profile popup's buttons. Closing it after a save also leaves the
// profile form (and the "profile needed" page that led there), so the player
// is back where the profile was asked for; editing reopens the form without
// stacking the profile page twice.
class ProfilePopup : public engine::Component {
    ENGINE_COMPONENT(ProfilePopup)
public:
    void Close();
    void Edit();
    void RegisterOperations(engine::OperationTable& t) override;
};

}  // namespace content
