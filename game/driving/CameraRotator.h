// game/driving: turns its object steadily about its own vertical axis.
#pragma once

#include "engine/component.h"

class CameraRotator : public engine::Component {
    ENGINE_COMPONENT(CameraRotator)
public:
    // Degrees per second of game time; negative turns the other way.
    float speedRotator = 0.0f;

protected:
    void Update() override;
};
