#include "kits/replay/ReplayOffer.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/scene_object.h"

namespace kits {

bool& ReplayOffer::Requested() {
    static bool requested = false;
    return requested;
}

bool& ReplayOffer::Available() {
    static bool available = false;
    return available;
}

bool ReplayOffer::TakeRequest() {
    const bool r = Requested();
    Requested() = false;
    return r;
}

void ReplayOffer::RegisterOperations(engine::OperationTable& t) {
    t.Add("WatchReplay", &ReplayOffer::WatchReplay);
}

void FreeCamera::Look(float yawDelta, float pitchDelta) {
    if (!std::isfinite(yawDelta) || !std::isfinite(pitchDelta)) return;
    yawDegrees = std::remainder(yawDegrees + yawDelta, 360.0f);
    pitchDegrees = std::clamp(pitchDegrees + pitchDelta, -85.0f, 85.0f);
}

void FreeCamera::LateUpdate() {
    const float dt = GetEngine().UnscaledDeltaTime();
    Look(yawInput * turnDegrees * dt, pitchInput * turnDegrees * dt);
    const engine::Quat yaw = engine::Quat::AxisAngle(engine::Vec3::Up(), yawDegrees);
    const engine::Quat pitch = engine::Quat::AxisAngle(engine::Vec3::Right(), -pitchDegrees);
    const engine::Quat look = yaw * pitch;
    engine::SceneObject& o = Object();
    const engine::Vec3 step =
        look.RightAxis() * move.x + engine::Vec3::Up() * move.y + look.Forward() * move.z;
    o.SetPositionAndRotation(o.Position() + step * (speed * dt), look);
}

}  // namespace kits
