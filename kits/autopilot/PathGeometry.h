// kits/autopilot: the geometry of the paths the autopilot follows: a polyline
// made into points with distance and curvature, and the arc-straight-arc turn
// that joins two poses where no road leads.
#pragma once

#include <vector>

#include "engine/math.h"

namespace kits {

// A point of the path to follow, with what the speed planning needs.
struct PathPoint {
    engine::Vec3 position{};
    float curvature = 0;  // 1/m, + bends right; from the path's own shape
    float distance = 0;   // metres from the first point
    float speed = 0;      // m/s the rig may have here (filled by the autopilot)
    float limit = 1e9f;   // m/s the road allows here (a route's hint; none by default)
};

// Distances and curvature of a polyline (curvature from each point's
// neighbours, so arcs sampled every few metres read as their radius).
// `limits`, when given, holds one speed limit (m/s) per point, kept up to the next.
std::vector<PathPoint> MakePath(const std::vector<engine::Vec3>& points,
                                const std::vector<float>& limits = {});

// Headings are degrees about y: 0 faces +z, 90 faces +x (turning right raises it).
// The shortest forward drive from a pose to a pose made of an arc, a
// straight and an arc of `radius` (sampled every `step` metres), ending
// exactly on `to`. Used where no road leads (yards, the turn before a trailer).
std::vector<engine::Vec3> TurnPath(engine::Vec3 from, float fromHeading, engine::Vec3 to,
                                   float toHeading, float radius, float step = 2.0f);

// On the ground plane: the height dropped.
inline engine::Vec3 Flat(engine::Vec3 v) { return {v.x, 0, v.z}; }
// Heading in radians of a direction on the ground (0 along +z, + toward +x).
float HeadingRad(engine::Vec3 direction);

}  // namespace kits
