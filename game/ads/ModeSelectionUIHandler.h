// game/ads: the ads of the mode selection panel, asked for when the panel is shown.
#pragma once

#include "engine/component.h"

class ModeSelectionUIHandler : public engine::Component {
    ENGINE_COMPONENT(ModeSelectionUIHandler)
protected:
    void OnEnable() override;
};
