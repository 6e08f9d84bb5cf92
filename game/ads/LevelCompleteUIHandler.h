// game/ads: the ads of the level complete panel, asked for when the panel is shown.
#pragma once

#include "engine/component.h"

class LevelCompleteUIHandler : public engine::Component {
    ENGINE_COMPONENT(LevelCompleteUIHandler)
protected:
    void OnEnable() override;
};
