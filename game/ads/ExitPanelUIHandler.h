// game/ads: the ads of the exit panel, asked for when the panel is shown and when it is hidden.
#pragma once

#include "engine/component.h"

class ExitPanelUIHandler : public engine::Component {
    ENGINE_COMPONENT(ExitPanelUIHandler)
protected:
    void OnEnable() override;
    void OnDisable() override;
};
