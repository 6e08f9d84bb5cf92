#include "kits/vehicle/SteeringFeel.h"

#include <algorithm>
#include <cmath>

#include "engine/store.h"

namespace kits {

namespace {

float Sensible(float sensitivity) {
    if (!std::isfinite(sensitivity)) return kDefaultSteeringSensitivity;
    return std::clamp(sensitivity, kMinSteeringSensitivity, kMaxSteeringSensitivity);
}

}  // namespace

float SteeringSensitivity() {
    return Sensible(engine::Store().GetFloat(kSteeringSensitivityKey, kDefaultSteeringSensitivity));
}

void SetSteeringSensitivity(float sensitivity) {
    engine::Store().SetFloat(kSteeringSensitivityKey, Sensible(sensitivity));
}

float SteeringFeel::LockAt(float speedKmh, float sensitivity) const {
    const float v = std::isfinite(speedKmh) ? std::fabs(speedKmh) : 0.0f;
    const float half = std::max(halfLockKmh, 1.0f);
    const float ratio = v / half;
    const float lock = std::max(std::clamp(minimumLock, 0.0f, 1.0f), 1.0f / (1.0f + ratio * ratio));
    return std::clamp(lock * Sensible(sensitivity), 0.0f, 1.0f);
}

float SteeringFeel::Update(float wanted, float speedKmh, float sensitivity, float dt) {
    const float target = std::isfinite(wanted) ? std::clamp(wanted, -1.0f, 1.0f) : 0.0f;
    const float step = std::isfinite(dt) ? std::max(dt, 0.0f) : 0.0f;
    // Toward the middle (let go, eased off or crossing over) the wheel runs
    // back at the centring rate; away from it, at the turn-in rate.
    const bool outward = target * position_ >= 0 && std::fabs(target) > std::fabs(position_);
    const float rate =
        outward ? std::max(turnInRate, 0.0f) * Sensible(sensitivity) : std::max(centringRate, 0.0f);
    const float most = rate * step;
    position_ += std::clamp(target - position_, -most, most);
    steer_ = position_ * LockAt(speedKmh, sensitivity);
    return steer_;
}

void SteeringFeel::Reset() {
    position_ = 0;
    steer_ = 0;
}

}  // namespace kits
