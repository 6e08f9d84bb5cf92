// kits/vehicle: the truck's sound package. It reads the controller each frame
// and plays what a driver hears: the engine note rising with the revs and
// swelling with the throttle, the gearbox's shift hiss, the air brakes
// letting go when the truck halts, the beeper while reversing.
#pragma once

#include "engine/component.h"

namespace engine {
class SoundSource;
}

namespace kits {

class TruckController;

class TruckSounds : public engine::Component {
    ENGINE_COMPONENT(TruckSounds)
public:
    // Sources under the truck (any may be missing).
    engine::SoundSource* engineSound = nullptr;  // looping engine note
    engine::SoundSource* gearSound = nullptr;
    engine::SoundSource* airBrakeSound = nullptr;
    engine::SoundSource* reverseSound = nullptr;  // looping beeper

    // The engine's revs as heard: the controller's, smoothed (0 with the engine off).
    float Rpm() const { return rpm_; }
    // The gear the automatic box holds now (the controller's): 1..12, -1 reverse, 0 off.
    int Gear() const { return gear_; }

protected:
    void Start() override;
    void Update() override;

private:
    TruckController* truck_ = nullptr;
    float rpm_ = 0;
    float load_ = 0;
    int gear_ = 0;
    bool braking_ = false;
    float haltedFrom_ = 0;
};

}  // namespace kits
