// game/ads: the ads of the level selection panel, asked for when the panel is shown.
#pragma once

#include "engine/component.h"

class LevelSelectionUIHandler : public engine::Component {
    ENGINE_COMPONENT(LevelSelectionUIHandler)
protected:
    void OnEnable() override;
};
