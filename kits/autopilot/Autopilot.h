// kits/autopilot: one more driver for a truck. Like the keyboard and the
// on-screen controls it writes the truck's DriveInput (and turns the engine
// key and the gear lever a player can reach) and nothing else: no forces, no
// teleports. It follows a path by pure pursuit, holds a speed that the path's
// bends allow, stops at the path's end, and backs a fifth wheel under a
// waiting trailer's kingpin.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/math.h"
#include "kits/autopilot/PathGeometry.h"
#include "kits/vehicle/TruckController.h"

namespace kits {

class Trailer;
class Autopilot;

// One phase of the autopilot's drive: entered once when the drive comes to
// it, updated every frame while it lasts, left once. Each phase sets the
// pedals and the wheel in the autopilot's output; the autopilot writes them.
class AutopilotPhase {
public:
    virtual ~AutopilotPhase() = default;
    virtual void Enter(Autopilot&) {}
    virtual void Update(Autopilot& pilot, TruckController& truck, float dt) = 0;
    virtual void Exit(Autopilot&) {}
};

// How carefully the autopilot drives. Lateral acceleration sets the speed in
// a bend (v = sqrt(a * R)); braking sets how early it slows for one.
struct AutopilotTuning {
    float cruise = 22.0f;  // m/s on a straight
    float cruiseTrailer = 17.0f;
    float cruiseLoose = 13.0f;
    float lateral = 2.6f;  // m/s^2, the truck alone
    float lateralTrailer = 1.8f;
    float lateralLoose = 1.1f;  // loose pieces on the deck slide early
    float braking = 2.6f;       // m/s^2 planned deceleration
    float brakingLoose = 1.4f;
    float lookAhead = 5.0f;         // metres, plus...
    float lookAheadTime = 0.9f;     // ...this many seconds of travel
    float lookAheadTrailer = 3.0f;  // extra with a trailer: a wider line through bends
    float crawl = 1.2f;             // m/s for the last metres before a stop
    float backing = 1.6f;           // m/s reversing toward a kingpin
    float throttleGain = 0.35f;     // per m/s of speed error
    float throttleIntegral = 0.12f;
    float brakeGain = 0.35f;
    bool keepLimits = true;  // the roads' speed limits along a route
};

class Autopilot : public engine::Component {
    ENGINE_COMPONENT(Autopilot)
public:
    enum class Phase {
        Idle,     // nothing to do: brakes held
        Holding,  // waiting for the game (a panel, a cutscene, a frozen body)
        Driving,  // following the path
        Arrived,  // stopped at the path's end
        Turning,  // driving round to line up in front of a trailer
        Backing,  // reversing the fifth wheel under the kingpin
        Coupled,  // the trailer is on; settling before the next drive
    };

    AutopilotTuning tuning;
    // Loose pieces ride on the rig: drive more gently.
    bool looseCargo = false;
    // The autopilot may turn the key itself (a player can: the dashboard
    // shows the start button). Where the game starts the engine (a race
    // start), it waits instead.
    bool mayStartEngine = true;
    // Called first in every frame's drive, so a game can choose the goal.
    std::function<void(Autopilot&)> planner;
    // The fastest the way ahead allows going forward (m/s): the gap to the
    // traffic in front, a red light, a junction another vehicle holds. None
    // by default; it only ever slows the rig, it never steers it. Given the
    // deceleration the autopilot plans with (m/s^2) and the path the rig is
    // about to drive (from its rear axle, some tens of metres), so what
    // stands in the sweep of a turn counts as well as what is straight ahead.
    std::function<float(TruckController&, float braking, const std::vector<engine::Vec3>& path)>
        wayAhead;

    // Follows `points` (at least two) from wherever the rig is near them.
    // With `stop`, comes to rest on the last point; else drives on past it.
    // `limits`: the road's speed limit at each point (m/s), or empty.
    void DriveTo(const std::vector<engine::Vec3>& points, bool stop,
                 const std::vector<float>& limits = {});
    // Drives `approach` (the roads to the trailer; may be empty) until near
    // it, then lines up in front of the trailer, passing beside it if the
    // rig comes from behind, and backs under its kingpin.
    void CoupleTo(Trailer& trailer, const std::vector<engine::Vec3>& approach = {},
                  const std::vector<float>& limits = {});
    // Brakes and waits (a panel, a cutscene, a countdown); Resume drives on
    // where it stood.
    void Hold() { waiting_ = true; }
    void Resume() { waiting_ = false; }
    // Forgets the goal and stands on the brakes.
    void Idle();

    Phase CurrentPhase() const { return waiting_ ? Phase::Holding : phase_; }
    bool Busy() const;
    // The trailer of a running CoupleTo (null otherwise).
    Trailer* CouplingTarget() const;
    const std::vector<PathPoint>& Path() const { return path_; }
    const DriveInput& Output() const { return out_; }
    // Target speed of the last frame, m/s.
    float TargetSpeed() const { return targetSpeed_; }
    // The truck driven: the package's active player vehicle.
    TruckController* Truck() const { return TruckController::ActivePlayerVehicle(); }

    Autopilot();
    ~Autopilot() override;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    // The phases reach into the drive's state: they are its parts.
    friend class StandingPhase;
    friend class IdlePhase;
    friend class DrivingPhase;
    friend class TrailerPhase;
    friend class TurningPhase;
    friend class BackingPhase;
    friend class CoupledPhase;

    // Leaves the current phase and enters `next` (entered afresh even when it is the current one).
    void EnterPhase(Phase next);
    AutopilotPhase& State(Phase p) { return *phases_[static_cast<size_t>(p)]; }
    void PlanSpeeds(bool stop, bool reverse);
    // Steers and sets the pedals along the path; true once stopped at its end.
    bool Follow(TruckController& truck, float dt, bool reverse, float cap = 1e9f);
    // Stuck against something while driving: back off a little, then go on.
    bool Unstick(TruckController& truck, float dt);
    void Write(TruckController& truck);
    float Throttle(float target, float speed, float dt);

    std::array<std::unique_ptr<AutopilotPhase>, 7> phases_;
    Phase phase_ = Phase::Idle;
    std::vector<PathPoint> path_;
    bool stop_ = true;
    size_t near_ = 0;  // path segment nearest the rig, only moves forward
    float along_ = 0;  // metres along the path at the rig
    float integral_ = 0;
    float targetSpeed_ = 0;
    float settle_ = 0;  // seconds left of settling after a coupling
    float backingTime_ = 0;
    int attempts_ = 0;
    engine::Ref<Trailer> trailer_;
    DriveInput out_;
    bool wantReverse_ = false;
    bool waiting_ = false;
    bool approaching_ = false;  // a coupling still on its road approach
    std::vector<engine::Vec3> approach_;
    std::vector<float> approachLimits_;
    float stuck_ = 0;    // seconds without headway while asking to move
    float backOff_ = 0;  // seconds left of backing off
    float sentThrottle_ = 0;
    float wayCap_ = 1e9f;              // the way ahead's speed cap, eased down
    float heldByWay_ = 0;              // seconds stood still for it
    float pushOn_ = 0;                 // seconds left of driving on regardless
    std::vector<engine::Vec3> ahead_;  // the path shown to wayAhead, kept to reuse its room
};

}  // namespace kits
