#include "kits/vehicle/DrivingCamera.h"

#include <cmath>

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

void DrivingCamera::LateUpdate() {
    TruckController* truck = TruckController::ActivePlayerVehicle();
    if (!truck || !truck->IsActive()) return;
    if (truck != following_.Get()) {
        following_ = truck;
        snap_ = true;
    }
    engine::SceneObject& cam = Object();
    const engine::SceneObject& t = truck->Object();
    if (mode_ == 1) {  // the cab view is fixed to the truck
        cam.SetPositionAndRotation(t.TransformPoint(cabPoint), t.Rotation());
        snap_ = false;
        return;
    }
    engine::Vec3 ahead = t.Forward();
    ahead.y = 0;
    ahead = ahead.Length() > 1e-3f ? ahead.Normalized() : engine::Vec3::Forward();
    engine::Vec3 target = t.Position() + engine::Vec3::Up() * lookHeight;
    engine::Vec3 wanted = mode_ == 0 ? t.Position() - ahead * distance + engine::Vec3::Up() * height
                                     : t.Position() + engine::Vec3::Up() * topHeight;
    float dt = GetEngine().UnscaledDeltaTime();
    float follow = snap_ ? 1.0f : 1.0f - std::exp(-std::max(followSharpness, 0.0f) * dt);
    snap_ = false;
    engine::Vec3 at = engine::Lerp(cam.Position(), wanted, follow);
    // The top view keeps the truck's heading pointing up the screen.
    engine::Quat look =
        engine::Quat::LookRotation(target - at, mode_ == 0 ? engine::Vec3::Up() : ahead);
    cam.SetPositionAndRotation(at, look);
}

}  // namespace kits
