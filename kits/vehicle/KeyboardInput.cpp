#include "kits/vehicle/KeyboardInput.h"

#include <cmath>

namespace kits {

void KeyboardInput::Hold(const DriveInput& held, float seconds) {
    input = held;
    keyed_ = false;
    timed_ = std::isfinite(seconds) && seconds > 0;
    remaining_ = timed_ ? seconds : 0.0f;
    // Applied at once, so the hold covers its whole time from the next fixed step.
    if (TruckController* truck = TruckController::ActivePlayerVehicle()) {
        truck->input = input;
        driving_ = truck;
    }
}

void KeyboardInput::Release() {
    input = {};
    timed_ = false;
    remaining_ = 0;
}

void KeyboardInput::RegisterOperations(engine::OperationTable& t) {
    t.Add("SetThrottle", &KeyboardInput::SetThrottle);
    t.Add("SetBrake", &KeyboardInput::SetBrake);
    t.Add("SetSteer", &KeyboardInput::SetSteer);
    t.Add("Release", &KeyboardInput::Release);
}

void KeyboardInput::Update() {
    if (timed_) {
        remaining_ -= GetEngine().DeltaTime();
        if (remaining_ <= 1e-6f) Release();
    }
    TruckController* truck = TruckController::ActivePlayerVehicle();
    if (!truck) return;
    if (driving_.Get() != truck) steering.Reset();
    truck->input = input;
    if (keyed_)
        truck->input.steer = steering.Update(input.steer, truck->Speed(), SteeringSensitivity(),
                                             GetEngine().DeltaTime());
    else
        steering.Reset();
    driving_ = truck;
}

void KeyboardInput::OnDisable() {
    if (TruckController* truck = driving_.Get()) truck->input = {};
    driving_ = {};
    steering.Reset();
}

}  // namespace kits
