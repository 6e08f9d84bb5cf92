// kits/vehicle: driving input typed on a keyboard or given by the console.
#pragma once

#include "engine/component.h"
#include "engine/engine.h"
#include "kits/vehicle/TruckController.h"

namespace kits {

// Writes its input into the active player vehicle every frame while it is
// shown. An input can be held for a number of seconds of game time, after
// which it is let go (the console's "throttle for 3 seconds").
class KeyboardInput : public engine::Component {
    ENGINE_COMPONENT(KeyboardInput)
public:
    DriveInput input;
    // Holds `held` for `seconds` of game time, then releases; 0 or less holds until changed.
    void Hold(const DriveInput& held, float seconds);
    void SetThrottle(float amount) { input.throttle = amount; }
    void SetBrake(float amount) { input.brake = amount; }
    void SetSteer(float amount) { input.steer = amount; }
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
    engine::Ref<TruckController> driving_;
};

}  // namespace kits
