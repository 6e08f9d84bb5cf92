// kits/vehicle: driving input typed on a keyboard or given by the console.
#pragma once

#include "engine/component.h"
#include "engine/engine.h"
#include "kits/vehicle/SteeringFeel.h"
#include "kits/vehicle/TruckController.h"

namespace kits {

// Writes its input into the active player vehicle every frame while it is
// shown. An input can be held for a number of seconds of game time, after
// which it is let go (the console's "throttle for 3 seconds"). What the
// console and scripts set goes through as asked, so a drive repeats exactly.
// The keyboard's keys are on or off: their steering goes through the
// steering feel, so a key held down turns the wheel in gradually, less at
// speed, and letting go centres it.
class KeyboardInput : public engine::Component {
    ENGINE_COMPONENT(KeyboardInput)
public:
    DriveInput input;
    SteeringFeel steering;
    // Holds `held` for `seconds` of game time, then releases; 0 or less holds until changed.
    void Hold(const DriveInput& held, float seconds);
    void SetThrottle(float amount) { input.throttle = amount; }
    void SetBrake(float amount) { input.brake = amount; }
    void SetSteer(float amount) {
        input.steer = amount;
        keyed_ = false;
    }
    // The keys held now (the window's arrows and WASD), as pedals and a steer of -1, 0 or 1.
    void PressKeys(const DriveInput& keys) {
        input = keys;
        keyed_ = true;
    }
    // The wheel follows the keys through the steering feel.
    bool Keyed() const { return keyed_; }
    // Lets go of everything and ends a timed hold.
    void Release();
    // Seconds left of a timed hold, 0 without one.
    float HoldRemaining() const { return remaining_ > 0 ? remaining_ : 0.0f; }
    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void Update() override;
    void OnDisable() override;

private:
    float remaining_ = 0;
    bool timed_ = false;
    bool keyed_ = false;
    engine::Ref<TruckController> driving_;
};

}  // namespace kits
