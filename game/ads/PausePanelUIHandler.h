// game/ads: the ads of the pause panel, asked for when the panel is shown and when it is hidden.
#pragma once

#include "engine/component.h"

class PausePanelUIHandler : public engine::Component {
    ENGINE_COMPONENT(PausePanelUIHandler)
protected:
    void OnEnable() override;
    void OnDisable() override;
};
