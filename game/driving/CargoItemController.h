// game/driving: a loose cargo piece on a trailer; touching the road fails the level.
#pragma once

#include "engine/component.h"

class CargoItemController : public engine::Component {
    ENGINE_COMPONENT(CargoItemController)
protected:
    void OnContactStart(const engine::Contact& contact) override;
};
