// game/ads: a panel marker whose shown and hidden handlers do nothing; it
// has no effect on ads.
#pragma once

#include "engine/component.h"

class AdsEnable : public engine::Component {
    ENGINE_COMPONENT(AdsEnable)
protected:
    void OnEnable() override {}
    void OnDisable() override {}
};
