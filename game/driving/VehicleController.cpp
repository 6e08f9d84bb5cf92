#include "game/driving/VehicleController.h"

#include "kits/vehicle/TruckController.h"

void VehicleController::Start() {
    vehicleRCC = Object().Get<kits::TruckController>();
    vehicleRb = Object().Get<engine::RigidBody>();
    CallLater("GetAllSounds", 1);
}

void VehicleController::TurnOnLights() {
    for (engine::SceneObject* light : lights)
        if (light) light->Show();
}

void VehicleController::TurnOffLights() {
    for (engine::SceneObject* light : lights)
        if (light) light->Hide();
}

// Hosted by the caller (the truck's zone handler). It checks after its wait
// that this behaviour still exists, since the host may outlive it.
engine::Routine VehicleController::StopTruckMovement(float wait) {
    engine::Ref<VehicleController> self(this);
    co_await engine::Wait(wait);
    if (!self) co_return;
    if (vehicleRb) {
        vehicleRb->SetVelocity({0, 0, 0});
        vehicleRb->SetConstraints(engine::FreezeAll);
    }
    CallLater("UnfreezeVehicleConstraints", 1);
}

// Clears every axis, whichever freeze set them and whatever the template had.
void VehicleController::UnfreezeVehicleConstraints() {
    if (vehicleRb) vehicleRb->SetConstraints(engine::FreezeNone);
}

// Sources added during the truck's first second count; hidden ones do not.
void VehicleController::GetAllSounds() {
    truckSounds = Object().GetInHierarchy<engine::SoundSource>(false);
}

void VehicleController::PauseTruckSounds() {
    for (engine::SoundSource* s : truckSounds)
        if (s) s->Pause();
}

// Every source plays, also one that was silent before the pause.
void VehicleController::PlayTruckSounds() {
    for (engine::SoundSource* s : truckSounds)
        if (s) s->Play();
}

void VehicleController::RegisterOperations(engine::OperationTable& t) {
    t.Add("TurnOnLights", &VehicleController::TurnOnLights);
    t.Add("TurnOffLights", &VehicleController::TurnOffLights);
    t.Add("StopTruckMovement", &VehicleController::StopTruckMovement);
    t.Add("UnfreezeVehicleConstraints", &VehicleController::UnfreezeVehicleConstraints);
    t.Add("GetAllSounds", &VehicleController::GetAllSounds);
    t.Add("PauseTruckSounds", &VehicleController::PauseTruckSounds);
    t.Add("PlayTruckSounds", &VehicleController::PlayTruckSounds);
}
