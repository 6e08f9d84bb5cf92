#include "kits/vehicle/DrivingCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/physics.h"
#include "engine/render.h"
#include "kits/vehicle/Trailer.h"
#include "kits/vehicle/TruckController.h"

namespace kits {

void DrivingCamera::ChangeCamera() {
    mode_ = (mode_ + 1) % kModes;
    snap_ = true;
}

void DrivingCamera::RegisterOperations(engine::OperationTable& t) {
    t.Add("ChangeCamera", &DrivingCamera::ChangeCamera);
    t.Add("Snap", &DrivingCamera::Snap);
}

float DrivingCamera::RigLengthBehind(const TruckController& truck) const {
    const engine::SceneObject& t = truck.Object();
    const engine::Vec3 back = t.Forward() * -1.0f;
    float behind = truck.spec.chassisSize.z * 0.5f;
    for (Trailer* trailer : truck.Trailers()) {
        const engine::SceneObject& o = trailer->Object();
        float half = 6.0f;
        if (auto* deck = o.Get<engine::BoxCollider>()) half = deck->size.z * 0.5f;
        const float rear = engine::Dot(o.Position() - t.Position(), back) + half;
        behind = std::max(behind, rear);
    }
    return behind;
}

void DrivingCamera::LateUpdate() {
    TruckController* truck = TruckController::ActivePlayerVehicle();
    if (!truck || !truck->IsActive()) return;
    if (truck != following_.Get()) {
        following_ = truck;
        snap_ = true;
    }
    engine::SceneObject& cam = Object();
    const engine::SceneObject& t = truck->Object();
    if (mode_ == 1) {  // the cab view is fixed to the truck, at the driver's seat
        const engine::SceneObject* eye = t.FindChild("DriverEye");
        cam.SetPositionAndRotation(eye ? eye->Position() : t.TransformPoint(cabPoint),
                                   eye ? eye->Rotation() : t.Rotation());
        snap_ = false;
        return;
    }
    engine::Vec3 ahead = t.Forward();
    ahead.y = 0;
    ahead = ahead.Length() > 1e-3f ? ahead.Normalized() : engine::Vec3::Forward();
    const float dt = GetEngine().UnscaledDeltaTime();

    // In a bend the view lags the heading a little, so the trailer swinging
    // round behind the cab comes into sight instead of hiding behind it.
    const float yaw = std::atan2(ahead.x, ahead.z);
    if (snap_) {
        swing_ = 0.0f;
    } else if (dt > 1e-5f) {
        float turn = yaw - lastYaw_;
        turn = std::remainder(turn, 2.0f * engine::kPi);
        const float wanted = std::clamp(-turn / dt * bendLag, -0.45f, 0.45f);
        swing_ += (wanted - swing_) * (1.0f - std::exp(-2.5f * dt));
    }
    lastYaw_ = yaw;
    const float c = std::cos(swing_), s = std::sin(swing_);
    const engine::Vec3 trail{ahead.x * c + ahead.z * s, 0, -ahead.x * s + ahead.z * c};

    // A trailer or a load makes the rig long and tall: back off and rise so
    // all of it stays in the picture with the road beyond the cab.
    const float extra = std::max(RigLengthBehind(*truck) - truck->spec.chassisSize.z * 0.5f, 0.0f);
    const float back = distance + extra * rigDistanceShare;
    const float up = height + extra * rigHeightShare;
    engine::Vec3 target = t.Position() + engine::Vec3::Up() * lookHeight - ahead * (extra * 0.4f);
    engine::Vec3 wanted = mode_ == 0 ? t.Position() - trail * back + engine::Vec3::Up() * up
                                     : t.Position() + engine::Vec3::Up() * topHeight;
    float follow = snap_ ? 1.0f : 1.0f - std::exp(-std::max(followSharpness, 0.0f) * dt);
    snap_ = false;
    engine::Vec3 at = engine::Lerp(cam.Position(), wanted, follow);
    // The top view keeps the truck's heading pointing up the screen.
    engine::Quat look =
        engine::Quat::LookRotation(target - at, mode_ == 0 ? engine::Vec3::Up() : ahead);
    cam.SetPositionAndRotation(at, look);
}

void TruckViewPoint::LateUpdate() {
    auto* camera = Object().Get<engine::Camera>();
    if (!camera) return;
    TruckController* truck = TruckController::ActivePlayerVehicle();
    engine::SceneObject* at = nullptr;
    if (truck && truck->IsActive())
        at = point.empty() ? &truck->Object() : truck->Object().FindChild(point);
    camera->LookFrom(at);
}

}  // namespace kits
