#include "kits/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/physics.h"
#include "kits/vehicle/Trailer.h"

namespace kits {

namespace {

using engine::Vec3;

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;
// Route points farther apart than this are filled in, so that a corner of a
// coarse route reads as the tight bend it is.
constexpr float kSampleSpacing = 2.0f;
constexpr float kCurvatureSpread = 3.0f;
// How far past the nearest point the search for the rig's place may run.
constexpr float kSearchWindow = 40.0f;
// The turn before a trailer: lined up this far in front of the coupling
// spot, then straight on to the point where the reverse begins.
constexpr float kTurnRadius = 12.0f;
constexpr float kLineUp = 12.0f;
constexpr float kBackingRun = 26.0f;
constexpr float kSettleSeconds = 1.5f;
constexpr float kBackingTimeout = 30.0f;
constexpr int kCoupleAttempts = 3;

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
Vec3 RightOf(float headingRad) { return {std::cos(headingRad), 0, -std::sin(headingRad)}; }
float HeadingRad(Vec3 d) { return std::atan2(d.x, d.z); }
float Wrap2Pi(float a) {
    a = std::fmod(a, kTwoPi);
    return a < 0 ? a + kTwoPi : a;
}

struct Sample {
    Vec3 position;
    float limit;
};

std::vector<Sample> Resampled(const std::vector<Vec3>& points, const std::vector<float>& limits) {
    std::vector<Sample> out;
    auto limitAt = [&](size_t i) {
        return i < limits.size() && std::isfinite(limits[i]) && limits[i] > 0 ? limits[i] : 1e9f;
    };
    for (size_t i = 0; i < points.size(); ++i) {
        if (i > 0) {
            Vec3 a = points[i - 1], b = points[i];
            float len = engine::Distance(a, b);
            if (len < 1e-3f) continue;
            int pieces = static_cast<int>(std::ceil(len / kSampleSpacing));
            for (int k = 1; k < pieces; ++k)
                out.push_back(
                    {engine::Lerp(a, b, static_cast<float>(k) / static_cast<float>(pieces)),
                     limitAt(i - 1)});
        }
        out.push_back({points[i], limitAt(i)});
    }
    return out;
}

}  // namespace

std::vector<PathPoint> MakePath(const std::vector<Vec3>& points, const std::vector<float>& limits) {
    std::vector<Sample> pts = Resampled(points, limits);
    std::vector<PathPoint> path(pts.size());
    float s = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        if (i > 0) s += engine::Distance(Flat(pts[i].position), Flat(pts[i - 1].position));
        path[i].position = pts[i].position;
        path[i].limit = pts[i].limit;
        path[i].distance = s;
    }
    // Curvature through each point and the points a few metres either side
    // (the circle through three points: 2 sin(turn) / chord), signed + for a
    // right-hand bend. The spread keeps filled-in straight pieces between
    // coarse samples of an arc from reading as kinks.
    size_t back = 0, ahead = 0;
    for (size_t i = 1; i + 1 < path.size(); ++i) {
        while (back + 1 < i && path[i].distance - path[back + 1].distance >= kCurvatureSpread)
            ++back;
        if (ahead <= i) ahead = i + 1;
        while (ahead + 1 < path.size() &&
               path[ahead].distance - path[i].distance < kCurvatureSpread)
            ++ahead;
        Vec3 a = Flat(path[i].position - path[back].position);
        Vec3 b = Flat(path[ahead].position - path[i].position);
        float la = a.Length(), lb = b.Length();
        Vec3 chord = Flat(path[ahead].position - path[back].position);
        float lc = chord.Length();
        if (la < 1e-4f || lb < 1e-4f || lc < 1e-4f) continue;
        float cross = a.z * b.x - a.x * b.z;  // + when b turns right of a
        path[i].curvature = 2.0f * cross / (la * lb * lc);
    }
    return path;
}

std::vector<Vec3> TurnPath(Vec3 from, float fromHeading, Vec3 to, float toHeading, float radius,
                           float step) {
    const float r = std::max(radius, 0.5f);
    step = std::max(step, 0.25f);
    const float h0 = fromHeading * engine::kDegToRad, h1 = toHeading * engine::kDegToRad;
    Vec3 p0 = Flat(from), p1 = Flat(to);
    struct Plan {
        float length = 1e30f;
        float s0 = 0, s1 = 0, tangent = 0, arc0 = 0, arc1 = 0;
    } best;
    // Arc (turning s0: +1 right, -1 left), straight, arc (s1): every pairing,
    // the shortest that exists wins.
    for (float s0 : {1.0f, -1.0f}) {
        for (float s1 : {1.0f, -1.0f}) {
            Vec3 c0 = p0 + RightOf(h0) * (s0 * r);
            Vec3 c1 = p1 + RightOf(h1) * (s1 * r);
            Vec3 d = c1 - c0;
            float dl = d.Length();
            float tangent = 0, straight = 0;
            if (s0 == s1) {
                if (dl < 1e-4f) {
                    tangent = h1;  // one circle: the arc alone
                } else {
                    tangent = HeadingRad(d);
                    straight = dl;
                }
            } else {
                if (dl < 2 * r) continue;
                straight = std::sqrt(dl * dl - 4 * r * r);
                tangent = HeadingRad(d) + std::atan2(2 * s0 * r, straight);
            }
            float arc0 = Wrap2Pi(s0 * (tangent - h0));
            float arc1 = Wrap2Pi(s1 * (h1 - tangent));
            float length = r * (arc0 + arc1) + straight;
            if (length < best.length) best = {length, s0, s1, tangent, arc0, arc1};
        }
    }
    std::vector<Vec3> out{p0};
    auto arc = [&](Vec3 start, float heading, float sign, float amount) {
        Vec3 c = start + RightOf(heading) * (sign * r);
        int pieces = static_cast<int>(std::ceil(amount * r / step));
        for (int k = 1; k <= pieces; ++k) {
            float h = heading + sign * amount * static_cast<float>(k) / static_cast<float>(pieces);
            out.push_back(c - RightOf(h) * (sign * r));
        }
    };
    if (best.length < 1e29f) {
        arc(p0, h0, best.s0, best.arc0);
        Vec3 c1 = p1 + RightOf(h1) * (best.s1 * r);
        Vec3 t1 = c1 - RightOf(best.tangent) * (best.s1 * r);
        out.push_back(t1);
        arc(t1, best.tangent, best.s1, best.arc1);
    }
    out.back() = p1;
    for (Vec3& p : out) p.y = to.y;
    return out;
}

// ---------------------------------------------------------------- goals

void Autopilot::DriveTo(const std::vector<Vec3>& points, bool stop,
                        const std::vector<float>& limits) {
    if (points.size() < 2) {
        Idle();
        return;
    }
    path_ = MakePath(points, limits);
    approaching_ = false;
    stuck_ = backOff_ = 0;
    stop_ = stop;
    near_ = 0;
    along_ = 0;
    integral_ = 0;
    wantReverse_ = false;
    trailer_ = {};
    phase_ = Phase::Driving;
    PlanSpeeds(stop, false);
}

void Autopilot::CoupleTo(Trailer& trailer, const std::vector<Vec3>& approach,
                         const std::vector<float>& limits) {
    trailer_ = &trailer;
    attempts_ = 0;
    approach_ = approach;
    approachLimits_ = limits;
    if (TruckController* truck = Truck())
        StartTurn(*truck, trailer);
    else
        phase_ = Phase::Idle;
}

void Autopilot::Idle() {
    phase_ = Phase::Idle;
    path_.clear();
    trailer_ = {};
    wantReverse_ = false;
}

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
    switch (phase_) {
        case Phase::Idle:
        case Phase::Holding:
        case Phase::Arrived:
            out_.brake = 1;
            integral_ = 0;
            break;
        case Phase::Driving:
            if (Unstick(*truck, dt)) break;
            if (Follow(*truck, dt, false)) phase_ = Phase::Arrived;
            break;
        case Phase::Turning:
            if (Unstick(*truck, dt)) break;
            Couple(*truck, dt);
            break;
        case Phase::Backing:
        case Phase::Coupled:
            Couple(*truck, dt);
            break;
    }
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

// ---------------------------------------------------------------- trailers

namespace {

// Where the truck's origin stands when its fifth wheel is on the kingpin, and
// the trailer's heading (its kingpin leads).
struct CouplingSpot {
    Vec3 home;
    Vec3 h;
};

CouplingSpot SpotFor(const TruckController& truck, const Trailer& trailer) {
    Vec3 h = Flat(trailer.Object().Forward());
    h = h.Length() > 1e-3f ? h.Normalized() : Vec3::Forward();
    Vec3 home = Flat(trailer.KingpinPosition()) - h * truck.spec.fifthWheel.z;
    home.y = truck.Object().Position().y;
    return {home, h};
}

// Near enough to the trailer to leave the road approach for the yard moves.
constexpr float kLocalMoves = 45.0f;
// A trailer is this long behind its kingpin, give or take; passing it, the
// rig keeps this far to its side.
constexpr float kTrailerLength = 13.0f;
constexpr float kPassingOffset = 4.5f;
constexpr float kMergeLength = 30.0f;
// In line with the trailer: this far to its side and this far off its heading.
constexpr float kAlignedAcross = 1.2f;
constexpr float kAlignedDegrees = 10.0f;
// Backing starts only this close to the trailer's line and heading.
constexpr float kBackingAcross = 2.0f;
constexpr float kBackingDegrees = 20.0f;
// Metres per second for the turns and lining up in front of a trailer.
constexpr float kYardSpeed = 4.0f;

// The rig stands on the trailer's axis, within `across` metres of it, and
// faces along it within `degrees`.
bool InLine(const engine::SceneObject& rig, const Trailer& trailer, float across, float degrees) {
    Vec3 h = Flat(trailer.Object().Forward()).Normalized();
    Vec3 side{h.z, 0, -h.x};
    Vec3 fwd = Flat(rig.Forward()).Normalized();
    return engine::Dot(fwd, h) > std::cos(degrees * engine::kDegToRad) &&
           std::fabs(engine::Dot(Flat(rig.Position()) - Flat(trailer.KingpinPosition()), side)) <
               across;
}

}  // namespace

void Autopilot::StartTurn(TruckController& truck, Trailer& trailer) {
    CouplingSpot spot = SpotFor(truck, trailer);
    Vec3 lineUp = spot.home + spot.h * kLineUp;
    stop_ = true;
    near_ = 0;
    along_ = 0;
    integral_ = 0;
    wantReverse_ = false;
    backingTime_ = 0;
    stuck_ = backOff_ = 0;
    ++attempts_;
    phase_ = Phase::Turning;
    approaching_ = false;
    if (attempts_ == 1 && approach_.size() >= 2 &&
        engine::Distance(Flat(truck.Object().Position()), Flat(lineUp)) > kLocalMoves) {
        // The roads first; the yard moves start near the trailer.
        path_ = MakePath(approach_, approachLimits_);
        stop_ = false;
        approaching_ = true;
        PlanSpeeds(false, false);
        return;
    }
    LineUp(truck, trailer);
}

// From where the rig is to the spot in front of the kingpin, facing away
// from the trailer, then straight on to where the reverse begins. A rig
// coming up from behind the trailer first passes beside it.
void Autopilot::LineUp(TruckController& truck, Trailer& trailer) {
    engine::SceneObject& o = truck.Object();
    CouplingSpot spot = SpotFor(truck, trailer);
    const Vec3 h = spot.h;
    const Vec3 side{h.z, 0, -h.x};  // the trailer's right
    Vec3 lineUp = spot.home + h * kLineUp, start = spot.home + h * kBackingRun;
    Vec3 from = Flat(o.Position());
    Vec3 pin = Flat(trailer.KingpinPosition());
    float ahead = engine::Dot(from - pin, h);
    float across = engine::Dot(from - pin, side);
    std::vector<Vec3> pts;
    float yaw = o.Rotation().YawDegrees();
    if (ahead < 2.0f && engine::Dot(Flat(o.Forward()), h) > 0.0f) {
        // Behind or beside the trailer, going its way: pass it on the side the rig is on.
        float s = across >= 0 ? 1.0f : -1.0f;
        // The merge back in front of it is a gentle S over some length.
        Vec3 abreast = pin - h * (kTrailerLength * 0.5f) + side * (s * kPassingOffset);
        Vec3 clear = pin + h * 3.0f + side * (s * kPassingOffset);
        lineUp = spot.home + h * kMergeLength;
        start = lineUp + h * (kBackingRun - kLineUp);
        pts = TurnPath(o.Position(), yaw, abreast, HeadingRad(h) * engine::kRadToDeg, kTurnRadius);
        pts.push_back(clear);
        std::vector<Vec3> merge = TurnPath(clear, HeadingRad(h) * engine::kRadToDeg, lineUp,
                                           HeadingRad(h) * engine::kRadToDeg, kTurnRadius);
        pts.insert(pts.end(), merge.begin() + 1, merge.end());
    } else if (ahead >= kLineUp && engine::Dot(Flat(o.Forward()).Normalized(), h) > 0.7f) {
        // Ahead of the kingpin and facing on: no turn. In line already, the
        // backing starts where the rig stands; off the line, the rig first
        // drives on a little way along the trailer's axis until it is.
        if (InLine(o, trailer, kAlignedAcross, kAlignedDegrees))
            pts = {o.Position(), o.Position() + Flat(o.Forward()).Normalized() * 0.6f};
        else
            pts = {o.Position(), pin + h * (ahead + 8.0f), pin + h * (ahead + 18.0f)};
        start = pts.back();
        pts.pop_back();
    } else {
        pts = TurnPath(o.Position(), yaw, lineUp, HeadingRad(h) * engine::kRadToDeg, kTurnRadius);
    }
    pts.push_back(start);
    for (Vec3& p : pts) p.y = o.Position().y;
    path_ = MakePath(pts);
    stop_ = true;
    near_ = 0;
    along_ = 0;
    approaching_ = false;
    PlanSpeeds(true, false);
}

void Autopilot::Couple(TruckController& truck, float dt) {
    Trailer* trailer = trailer_.Get();
    if (!trailer || !trailer->Object().ActiveInHierarchy()) {
        Idle();
        out_.brake = 1;
        return;
    }
    if (trailer->Attached() && phase_ != Phase::Coupled) {
        // The kingpin is drawn onto the fifth wheel: stand still meanwhile.
        phase_ = Phase::Coupled;
        settle_ = kSettleSeconds;
        path_.clear();
    }
    engine::SceneObject& o = truck.Object();
    switch (phase_) {
        case Phase::Turning: {
            if (approaching_) {
                CouplingSpot spot = SpotFor(truck, *trailer);
                Vec3 lineUp = spot.home + spot.h * kLineUp;
                bool near = engine::Distance(Flat(o.Position()), Flat(lineUp)) < kLocalMoves;
                bool done = Follow(truck, dt, false) || along_ >= path_.back().distance - 1.0f;
                if (near || done) LineUp(truck, *trailer);
                return;
            }
            // The yard moves at a walking pace: a rig that runs wide here
            // ends up crooked in front of the kingpin.
            if (!Follow(truck, dt, false, kYardSpeed)) return;
            // Only a rig in line with the trailer backs under it; else round again.
            if (!InLine(o, *trailer, kBackingAcross, kBackingDegrees)) {
                if (attempts_ < kCoupleAttempts) {
                    ++attempts_;
                    LineUp(truck, *trailer);
                } else {
                    Idle();
                }
                out_ = {};
                out_.brake = 1;
                return;
            }
            Vec3 h = Flat(trailer->Object().Forward()).Normalized();
            Vec3 pin = Flat(trailer->KingpinPosition());
            // Lined up: back straight along the trailer's axis, rear axle first.
            float rearOffset = truck.spec.axleShift - truck.spec.wheelBase * 0.5f;
            Vec3 rearHome = pin - h * truck.spec.fifthWheel.z + h * rearOffset;
            Vec3 rearNow = Flat(o.Position()) + Flat(o.Forward()).Normalized() * rearOffset;
            float back = engine::Dot(rearNow - rearHome, h);
            path_ = MakePath({rearHome + h * std::max(back, 2.0f), rearHome - h * 4.0f});
            stop_ = false;
            near_ = 0;
            along_ = 0;
            integral_ = 0;
            backingTime_ = 0;
            PlanSpeeds(false, true);
            phase_ = Phase::Backing;
            wantReverse_ = true;
            out_ = {};
            out_.brake = 1;
            return;
        }
        case Phase::Backing: {
            wantReverse_ = true;
            if (!truck.reverseGear) {
                out_.brake = 1;  // the gear goes in at a standstill (Write)
                return;
            }
            backingTime_ += dt;
            Vec3 fifth = o.TransformPoint(truck.spec.fifthWheel);
            Vec3 h = Flat(trailer->Object().Forward()).Normalized();
            float gap = engine::Dot(Flat(fifth - trailer->KingpinPosition()), h);
            Follow(truck, dt, true, gap < 3.0f ? 0.7f : tuning.backing);
            // Past the kingpin without coupling, or stuck: pull out and try again.
            if (gap < -1.5f || backingTime_ > kBackingTimeout) {
                if (attempts_ < kCoupleAttempts) {
                    StartTurn(truck, *trailer);
                } else {
                    Idle();
                }
                out_ = {};
                out_.brake = 1;
            }
            return;
        }
        case Phase::Coupled: {
            out_.brake = 1;
            settle_ -= dt;
            if (settle_ <= 0) {
                wantReverse_ = false;
                if (!truck.reverseGear) {
                    trailer_ = {};
                    phase_ = Phase::Idle;
                }
            }
            return;
        }
        default:
            return;
    }
}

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
