// kits/autopilot: the phases of the autopilot's drive, one small state each.
// Internal to the autopilot: Autopilot.cpp makes one of each.
#pragma once

#include "kits/autopilot/Autopilot.h"

namespace kits {

// Standing on the brakes: nothing to do, or stopped at the path's end.
class StandingPhase : public AutopilotPhase {
public:
    void Update(Autopilot& pilot, TruckController& truck, float dt) override;
};

// No goal: the path and the trailer are forgotten on entry.
class IdlePhase : public StandingPhase {
public:
    void Enter(Autopilot& pilot) override;
};

// Following the path of a DriveTo, until stopped at its end.
class DrivingPhase : public AutopilotPhase {
public:
    void Enter(Autopilot& pilot) override;
    void Update(Autopilot& pilot, TruckController& truck, float dt) override;
};

// The phases of a coupling share their watch over the trailer: gone, the
// drive ends; coupled, the rig settles.
class TrailerPhase : public AutopilotPhase {
public:
    void Update(Autopilot& pilot, TruckController& truck, float dt) override;

protected:
    virtual void Drive(Autopilot& pilot, TruckController& truck, Trailer& trailer, float dt) = 0;
};

// Driving round to line up in front of the trailer (after the road approach).
class TurningPhase : public TrailerPhase {
public:
    void Enter(Autopilot& pilot) override;
    void Update(Autopilot& pilot, TruckController& truck, float dt) override;
    // The path from where the rig is to the spot where the reverse begins.
    static void LineUp(Autopilot& pilot, TruckController& truck, Trailer& trailer);

protected:
    void Drive(Autopilot& pilot, TruckController& truck, Trailer& trailer, float dt) override;
};

// Reversing the fifth wheel under the kingpin.
class BackingPhase : public TrailerPhase {
public:
    void Enter(Autopilot& pilot) override;

protected:
    void Drive(Autopilot& pilot, TruckController& truck, Trailer& trailer, float dt) override;
};

// The trailer is on: standing still while the kingpin settles.
class CoupledPhase : public TrailerPhase {
public:
    void Enter(Autopilot& pilot) override;

protected:
    void Drive(Autopilot& pilot, TruckController& truck, Trailer& trailer, float dt) override;
};

}  // namespace kits
