#include "kits/vehicle/MobileControls.h"

#include "kits/vehicle/DrivingCamera.h"
#include "kits/vehicle/TruckController.h"

namespace kits {

void MobileControls::RegisterOperations(engine::OperationTable& t) {
    t.Add("PressGas", &MobileControls::PressGas);
    t.Add("PressBrake", &MobileControls::PressBrake);
    t.Add("Steer", &MobileControls::Steer);
    t.Add("SetTilt", &MobileControls::SetTilt);
}

void MobileControls::Update() {
    const VehicleSettings& settings = VehicleSettings::Instance();
    TruckController* truck = TruckController::ActivePlayerVehicle();
    if (!settings.mobileControllerEnabled || !truck) return;
    if (driving_.Get() != truck) steering.Reset();
    truck->input.throttle = gas;
    truck->input.brake = brake;
    const float wanted = settings.mobileController == MobileControlMode::Tilt ? tilt : steer;
    truck->input.steer =
        steering.Update(wanted, truck->Speed(), SteeringSensitivity(), GetEngine().DeltaTime());
    driving_ = truck;
}

void MobileControls::OnDisable() {
    if (TruckController* truck = driving_.Get()) {
        truck->input.throttle = 0;
        truck->input.brake = 0;
        truck->input.steer = 0;
    }
    driving_ = {};
    steering.Reset();
}

void DashboardButton::Press() {
    switch (kind) {
        case Kind::StartEngine:
            if (TruckController* truck = TruckController::ActivePlayerVehicle())
                truck->KillOrStartEngine();
            break;
        case Kind::Gear:
            if (TruckController* truck = TruckController::ActivePlayerVehicle())
                truck->ToggleGear();
            break;
        case Kind::ChangeCamera:
            if (auto* cam = GetEngine().FindComponent<DrivingCamera>()) cam->ChangeCamera();
            break;
        case Kind::Lights:
            break;  // the game's own light switch answers this button
    }
}

void DashboardButton::RegisterOperations(engine::OperationTable& t) {
    t.Add("Press", &DashboardButton::Press);
}

}  // namespace kits
