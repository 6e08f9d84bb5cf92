// game/ads: the ads of the level fail panel, asked for when the panel is shown.
#pragma once

#include "engine/component.h"

class LevelFailUIHandler : public engine::Component {
    ENGINE_COMPONENT(LevelFailUIHandler)
protected:
    void OnEnable() override;
};
