// game/common: the look shared by the route lines of the driving scene.
#pragma once

#include "engine/render.h"

// 4 wide at both ends, cyan at the first point fading to white at the last.
inline void ApplyRouteStyle(engine::LineRenderer& line) {
    line.startWidth = 4.0f;
    line.endWidth = 4.0f;
    line.startColor = engine::Color{0, 1, 1, 1};
    line.endColor = engine::Color{1, 1, 1, 1};
}
