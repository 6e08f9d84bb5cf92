// kits/vehicle: the on-screen driving controls and the dashboard buttons.
#pragma once

#include "engine/component.h"
#include "engine/engine.h"
#include "kits/vehicle/SteeringFeel.h"

namespace kits {

class TruckController;

// The canvas of on-screen controls. Its pedal, steering and button widgets
// write into the active player vehicle's input every frame while it is shown
// and the mobile controls are enabled in the settings. When the canvas is
// hidden (a cutscene, the level end) the pedals it held are let go. The
// steering bar, the buttons and the tilt steer through the steering feel.
class MobileControls : public engine::Component {
    ENGINE_COMPONENT(MobileControls)
public:
    // Held-down state of the on-screen pedals and steering (0..1, -1..1).
    float gas = 0;
    float brake = 0;
    float steer = 0;
    // The phone's tilt, -1 (left) .. 1 (right); it steers in the tilt mode.
    float tilt = 0;
    SteeringFeel steering;
    void PressGas(float amount) { gas = amount; }
    void PressBrake(float amount) { brake = amount; }
    void Steer(float amount) { steer = amount; }
    void SetTilt(float amount) { tilt = amount; }
    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void Update() override;
    void OnDisable() override;

private:
    engine::Ref<TruckController> driving_;
};

// A dashboard button of the package (start engine, gear, change camera).
class DashboardButton : public engine::Component {
    ENGINE_COMPONENT(DashboardButton)
public:
    enum class Kind { StartEngine, Gear, ChangeCamera, Lights };
    Kind kind = Kind::StartEngine;
    // What a tap does: toggles the active player vehicle's engine or gear, or
    // switches the scene's driving camera. The lights are the game's own.
    void Press();
    void RegisterOperations(engine::OperationTable& t) override;
};

}  // namespace kits
