#include "kits/autopilot/AutopilotPhases.h"

namespace kits {

// ---------------------------------------------------------------- standing

void StandingPhase::Update(Autopilot& pilot, TruckController&, float) {
    pilot.out_.brake = 1;
    pilot.integral_ = 0;
}

void IdlePhase::Enter(Autopilot& pilot) {
    pilot.path_.clear();
    pilot.trailer_ = {};
    pilot.wantReverse_ = false;
}

// ---------------------------------------------------------------- driving

// The path and whether to stop on its end are the goal's: the drive starts
// from the path's beginning with nothing carried over.
void DrivingPhase::Enter(Autopilot& pilot) {
    pilot.approaching_ = false;
    pilot.stuck_ = pilot.backOff_ = 0;
    pilot.near_ = 0;
    pilot.along_ = 0;
    pilot.integral_ = 0;
    pilot.wantReverse_ = false;
    pilot.trailer_ = {};
    pilot.PlanSpeeds(pilot.stop_, false);
}

void DrivingPhase::Update(Autopilot& pilot, TruckController& truck, float dt) {
    if (pilot.Unstick(truck, dt)) return;
    if (pilot.Follow(truck, dt, false)) pilot.EnterPhase(Autopilot::Phase::Arrived);
}

}  // namespace kits
