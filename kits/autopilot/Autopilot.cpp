#include "kits/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/physics.h"
#include "kits/autopilot/AutopilotPhases.h"
#include "kits/vehicle/Trailer.h"

namespace kits {

namespace {

using engine::Vec3;

// How far past the nearest point the search for the rig's place may run.
constexpr float kSearchWindow = 40.0f;
// How much of the path ahead the way-ahead hook is shown (metres).
constexpr float kWayAheadMetres = 40.0f;  // plus...
constexpr float kWayAheadSeconds = 3.0f;  // ...this many seconds of travel
constexpr float kWayAheadSpacing = 4.0f;
constexpr float kHeldByWaySeconds = 30.0f;

}  // namespace

Autopilot::Autopilot() {
    phases_[static_cast<size_t>(Phase::Idle)] = std::make_unique<IdlePhase>();
    phases_[static_cast<size_t>(Phase::Holding)] = std::make_unique<StandingPhase>();
    phases_[static_cast<size_t>(Phase::Driving)] = std::make_unique<DrivingPhase>();
    phases_[static_cast<size_t>(Phase::Arrived)] = std::make_unique<StandingPhase>();
    phases_[static_cast<size_t>(Phase::Turning)] = std::make_unique<TurningPhase>();
    phases_[static_cast<size_t>(Phase::Backing)] = std::make_unique<BackingPhase>();
    phases_[static_cast<size_t>(Phase::Coupled)] = std::make_unique<CoupledPhase>();
}

Autopilot::~Autopilot() = default;

void Autopilot::EnterPhase(Phase next) {
    State(phase_).Exit(*this);
    phase_ = next;
    State(phase_).Enter(*this);
}

// ---------------------------------------------------------------- goals

void Autopilot::DriveTo(const std::vector<Vec3>& points, bool stop,
                        const std::vector<float>& limits) {
    if (points.size() < 2) {
        Idle();
        return;
    }
    path_ = MakePath(points, limits);
    stop_ = stop;
    EnterPhase(Phase::Driving);
}

void Autopilot::CoupleTo(Trailer& trailer, const std::vector<Vec3>& approach,
                         const std::vector<float>& limits) {
    trailer_ = &trailer;
    attempts_ = 0;
    approach_ = approach;
    approachLimits_ = limits;
    if (Truck())
        EnterPhase(Phase::Turning);
    else
        phase_ = Phase::Idle;  // keeps the target: CouplingTarget still names it
}

void Autopilot::Idle() { EnterPhase(Phase::Idle); }

bool Autopilot::Busy() const {
    return !waiting_ && (phase_ == Phase::Driving || phase_ == Phase::Turning ||
                         phase_ == Phase::Backing || phase_ == Phase::Coupled);
}

Trailer* Autopilot::CouplingTarget() const { return trailer_.Get(); }

void Autopilot::OnDisable() {
    if (TruckController* truck = Truck()) truck->input = {};
}

// Speed by curvature: the safe speed in each bend, then a backward pass so
// that braking for a bend (or the stop) starts early enough to meet it.
void Autopilot::PlanSpeeds(bool stop, bool reverse) {
    TruckController* truck = Truck();
    bool towing = truck && !truck->Trailers().empty();
    float cruise = looseCargo ? tuning.cruiseLoose : towing ? tuning.cruiseTrailer : tuning.cruise;
    float lateral = looseCargo ? tuning.lateralLoose
                    : towing   ? tuning.lateralTrailer
                               : tuning.lateral;
    float braking = looseCargo ? tuning.brakingLoose : tuning.braking;
    // Never planned faster than the truck's limiter lets it go.
    if (truck) cruise = std::min(cruise, std::max(truck->spec.topSpeedKmh, 1.0f) / 3.6f * 0.95f);
    if (reverse) cruise = tuning.backing;
    for (PathPoint& p : path_) {
        float k = std::fabs(p.curvature);
        float limit = tuning.keepLimits ? p.limit : 1e9f;
        p.speed = std::min(limit, k > 1e-5f ? std::min(cruise, std::sqrt(lateral / k)) : cruise);
    }
    if (stop && !path_.empty()) path_.back().speed = 0;
    for (size_t i = path_.size(); i-- > 1;) {
        float gap = path_[i].distance - path_[i - 1].distance;
        float reachable = std::sqrt(path_[i].speed * path_[i].speed + 2 * braking * gap);
        path_[i - 1].speed = std::min(path_[i - 1].speed, reachable);
    }
}

// ---------------------------------------------------------------- driving

void Autopilot::LateUpdate() {
    if (planner) planner(*this);
    TruckController* truck = Truck();
    if (!truck) return;
    const float dt = GetEngine().DeltaTime();
    out_ = {};
    targetSpeed_ = 0;
    if (waiting_) {
        out_.brake = 1;
        integral_ = 0;
        truck->input = out_;
        sentThrottle_ = 0;
        return;
    }
    State(phase_).Update(*this, *truck, dt);
    Write(*truck);
}

float Autopilot::Throttle(float target, float speed, float dt) {
    targetSpeed_ = target;
    float err = target - speed;
    if (target < 0.05f) {
        integral_ = 0;
        out_.brake = 1;
        return 0;
    }
    if (err < -0.6f) {
        // Too fast: the brake, harder the more over.
        integral_ = std::max(0.0f, integral_ - dt);
        out_.brake = std::clamp(-err * tuning.brakeGain, 0.1f, 1.0f);
        return 0;
    }
    float throttle = tuning.throttleGain * err + tuning.throttleIntegral * integral_;
    // The integral only grows while the pedal has room, so a held-back rig
    // does not lunge when it is let go.
    if (throttle < 1.0f && throttle > 0.0f)
        integral_ = std::clamp(integral_ + err * dt, 0.0f, 6.0f);
    out_.throttle = std::clamp(throttle, 0.0f, 1.0f);
    return out_.throttle;
}

bool Autopilot::Follow(TruckController& truck, float dt, bool reverse, float cap) {
    if (path_.size() < 2) {
        out_.brake = 1;
        return true;
    }
    const TruckSpec& spec = truck.spec;
    engine::SceneObject& o = truck.Object();
    Vec3 fwd = Flat(o.Forward());
    if (fwd.Length() < 1e-3f) fwd = Vec3::Forward();
    fwd = fwd.Normalized();
    Vec3 right{fwd.z, 0, -fwd.x};
    // Pure pursuit steers the rear axle, the point that does not slide sideways.
    Vec3 rear = Flat(o.Position()) + fwd * (spec.axleShift - spec.wheelBase * 0.5f);

    // Where the rig is along the path: the nearest segment, searched forward only.
    float bestD = 1e30f;
    size_t bestI = near_;
    float bestAlong = along_;
    for (size_t i = near_; i + 1 < path_.size(); ++i) {
        if (path_[i].distance > along_ + kSearchWindow) break;
        Vec3 a = Flat(path_[i].position), b = Flat(path_[i + 1].position);
        Vec3 ab = b - a;
        float len2 = engine::Dot(ab, ab);
        float t = len2 > 1e-8f ? std::clamp(engine::Dot(rear - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        float d = engine::Distance(rear, a + ab * t);
        if (d < bestD) {
            bestD = d;
            bestI = i;
            bestAlong = path_[i].distance + t * (path_[i + 1].distance - path_[i].distance);
        }
    }
    near_ = bestI;
    along_ = bestAlong;

    if (!reverse && wayAhead) {
        // Eased down at twice the planned braking: a car turning in ahead
        // must not make the rig stand on its brakes and throw its load.
        float braking = looseCargo ? tuning.brakingLoose : tuning.braking;
        float speedNow = std::fabs(truck.ForwardSpeed()) / 3.6f;
        // The way the rig is about to sweep: its path from the rear axle on.
        // Every few metres is fine enough for a car's length.
        ahead_.clear();
        ahead_.push_back(rear);
        float last = along_, reach = kWayAheadMetres + kWayAheadSeconds * std::fabs(speedNow);
        for (size_t i = near_; i < path_.size(); ++i) {
            if (path_[i].distance < last + kWayAheadSpacing && i + 1 < path_.size()) continue;
            ahead_.push_back(path_[i].position);
            last = path_[i].distance;
            if (last > along_ + reach) break;
        }
        float want = wayAhead(truck, braking, ahead_);
        // Held still for long by the way ahead (a knot of traffic that waits
        // for the rig as the rig waits for it): creep on for a while. The
        // cars stop for the rig, and what it still meets, Unstick backs off.
        // Longer than any red light, so it never runs one.
        heldByWay_ = want < 0.3f && speedNow < 0.3f ? heldByWay_ + dt : 0.0f;
        if (heldByWay_ > kHeldByWaySeconds) {
            pushOn_ = 6.0f;
            heldByWay_ = 0;
        }
        if (pushOn_ > 0) {
            pushOn_ -= dt;
            want = 1e9f;
        }
        wayCap_ = std::max(want, std::min(wayCap_, speedNow) - 2.0f * braking * dt);
        cap = std::min(cap, wayCap_);
    }

    const float forwardSpeed = truck.ForwardSpeed() / 3.6f;
    const float speed = reverse ? -forwardSpeed : forwardSpeed;
    const bool towing = !truck.Trailers().empty();
    float look = reverse ? 4.0f
                         : tuning.lookAhead + tuning.lookAheadTime * std::fabs(speed) +
                               (towing ? tuning.lookAheadTrailer : 0.0f);

    // The aim point, on the path or on its straight continuation past the end.
    float at = along_ + look;
    Vec3 aim;
    const PathPoint& last = path_.back();
    if (at >= last.distance) {
        Vec3 tail = Flat(last.position - path_[path_.size() - 2].position);
        tail = tail.Length() > 1e-4f ? tail.Normalized() : fwd;
        aim = Flat(last.position) + tail * (at - last.distance);
    } else {
        size_t i = near_;
        while (i + 1 < path_.size() && path_[i + 1].distance < at) ++i;
        float span = path_[i + 1].distance - path_[i].distance;
        float t = span > 1e-5f ? (at - path_[i].distance) / span : 0.0f;
        aim = Flat(engine::Lerp(path_[i].position, path_[i + 1].position, t));
    }
    Vec3 to = aim - rear;
    float x = engine::Dot(to, right), z = engine::Dot(to, fwd);
    float alpha = reverse ? std::atan2(x, -z) : std::atan2(x, z);
    float dist = std::max(std::sqrt(x * x + z * z), 1.0f);
    float wheel = std::atan(2.0f * spec.wheelBase * std::sin(alpha) / dist);
    float maxAngle = std::max(spec.maxSteerDegrees, 1.0f) * engine::kDegToRad;
    float v = std::fabs(forwardSpeed);
    if (v > 0.5f)
        maxAngle = std::min(
            maxAngle,
            std::atan(spec.wheelBase * std::max(spec.maxLateralAcceleration, 0.1f) / (v * v)));
    out_.steer = std::clamp(wheel / maxAngle, -1.0f, 1.0f);

    // Speed: the plan a little ahead (the rig answers late), and the stop.
    float remaining = last.distance - along_;
    float target = last.speed;
    float ahead = along_ + std::max(speed, 0.0f) * 0.3f;
    for (size_t i = near_; i + 1 < path_.size(); ++i) {
        if (path_[i + 1].distance >= ahead) {
            float span = path_[i + 1].distance - path_[i].distance;
            float t =
                span > 1e-5f ? std::clamp((ahead - path_[i].distance) / span, 0.0f, 1.0f) : 0.0f;
            target = path_[i].speed + (path_[i + 1].speed - path_[i].speed) * t;
            break;
        }
    }
    if (stop_) {
        if (remaining < 0.5f) {
            out_.brake = 1;
            out_.throttle = 0;
            integral_ = 0;
            return true;
        }
        target = std::max(target, std::min({tuning.crawl, std::sqrt(remaining), path_.front().speed,
                                            tuning.cruise}));
    } else if (at >= last.distance) {
        target = std::max(target, path_[path_.size() - 2].speed);
    }
    Throttle(std::min(target, cap), speed, dt);
    return false;
}

// ---------------------------------------------------------------- getting free

bool Autopilot::Unstick(TruckController& truck, float dt) {
    constexpr float kStuckSeconds = 4.0f, kBackOffSeconds = 2.5f;
    if (backOff_ > 0) {
        backOff_ -= dt;
        wantReverse_ = true;
        out_ = {};
        if (truck.reverseGear) out_.throttle = 0.5f;
        if (backOff_ <= 0) {
            // Clear of it: the way on is planned afresh from here.
            stuck_ = 0;
            Idle();
            out_ = {};
            out_.brake = 1;
        }
        return true;
    }
    float v = std::fabs(truck.ForwardSpeed()) / 3.6f;
    // What the autopilot asked for last frame: the truck's own input may
    // have been rewritten since by another driver's frame (the keyboard's).
    bool pushing = sentThrottle_ > 0.4f && truck.engineRunning && truck.canControl;
    stuck_ = pushing && v < 0.3f ? stuck_ + dt : 0.0f;
    if (stuck_ < kStuckSeconds) return false;
    backOff_ = kBackOffSeconds;
    out_ = {};
    out_.brake = 1;
    return true;
}

// The controls a player has: pedals and wheel, the key and the gear lever.
void Autopilot::Write(TruckController& truck) {
    if (truck.reverseGear != wantReverse_) {
        out_.throttle = 0;
        out_.brake = 1;
        if (std::fabs(truck.ForwardSpeed()) < 1.5f) truck.ToggleGear();
    }
    if (out_.throttle > 0 && !truck.engineRunning && mayStartEngine) truck.StartEngine();
    truck.input = out_;
    sentThrottle_ = out_.throttle;
}

}  // namespace kits
