// kits/traffic: town traffic: the car-following model, traffic lights at
// junctions and the pool of cars kept around the player.
#pragma once

#include <algorithm>
#include <cmath>

namespace kits {

// The intelligent driver model: how hard a car speeds up or brakes for the
// road ahead and the vehicle it follows. Its equilibrium gap at a steady
// speed v is s0 + v*T, so a queue settles at s0 and a flow at about T
// seconds of headway.
struct IdmParams {
    float desiredSpeed = 13.0f;  // v0, m/s
    float timeHeadway = 1.4f;    // T, s
    float minGap = 2.5f;         // s0, m bumper to bumper
    float maxAccel = 1.4f;       // a, m/s^2
    float comfortBrake = 2.5f;   // b, m/s^2
    float maxBrake = 8.0f;       // the most a car can brake, m/s^2
};

// a[1 - (v/v0)^4 - (s*/s)^2], s* = s0 + vT + v*dv / (2 sqrt(ab)), with
// dv = v - leader speed. Without a leader pass a huge gap. The result is
// clamped to what brakes can do so a car cut up by another stops hard
// instead of reversing.
inline float IdmAcceleration(const IdmParams& p, float v, float gap, float leaderSpeed) {
    float v0 = std::max(p.desiredSpeed, 0.1f);
    float ratio = v / v0;
    float free = 1.0f - ratio * ratio * ratio * ratio;
    float dv = v - leaderSpeed;
    float sStar =
        p.minGap + std::max(0.0f, v * p.timeHeadway +
                                      v * dv / (2.0f * std::sqrt(p.maxAccel * p.comfortBrake)));
    float s = std::max(gap, 0.01f);
    float a = p.maxAccel * (free - (sStar / s) * (sStar / s));
    return std::clamp(a, -p.maxBrake, p.maxAccel);
}

}  // namespace kits
