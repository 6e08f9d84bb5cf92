// game/ads: the ads of the garage panel, asked for when the panel is shown.
#pragma once

#include "engine/component.h"

class GarageSelectionUIHandler : public engine::Component {
    ENGINE_COMPONENT(GarageSelectionUIHandler)
protected:
    void OnEnable() override;
};
