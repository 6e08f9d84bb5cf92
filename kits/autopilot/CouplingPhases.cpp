#include <algorithm>
#include <cmath>

#include "kits/autopilot/AutopilotPhases.h"
#include "kits/vehicle/Trailer.h"

namespace kits {

namespace {

using engine::Vec3;

// The turn before a trailer: lined up this far in front of the coupling
// spot, then straight on to the point where the reverse begins.
constexpr float kTurnRadius = 12.0f;
constexpr float kLineUp = 12.0f;
constexpr float kBackingRun = 26.0f;
constexpr float kSettleSeconds = 1.5f;
constexpr float kBackingTimeout = 30.0f;
constexpr int kCoupleAttempts = 3;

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

// From where the rig is to the spot in front of the kingpin, facing away
// from the trailer, then straight on to where the reverse begins. A rig
// coming up from behind the trailer first passes beside it.
void TurningPhase::LineUp(Autopilot& pilot, TruckController& truck, Trailer& trailer) {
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
    pilot.path_ = MakePath(pts);
    pilot.stop_ = true;
    pilot.near_ = 0;
    pilot.along_ = 0;
    pilot.approaching_ = false;
    pilot.PlanSpeeds(true, false);
}

// ---------------------------------------------------------------- watching the trailer

void TrailerPhase::Update(Autopilot& pilot, TruckController& truck, float dt) {
    Trailer* trailer = pilot.trailer_.Get();
    if (!trailer || !trailer->Object().ActiveInHierarchy()) {
        pilot.EnterPhase(Autopilot::Phase::Idle);
        pilot.out_.brake = 1;
        return;
    }
    // The kingpin is drawn onto the fifth wheel: stand still meanwhile.
    if (trailer->Attached() && pilot.phase_ != Autopilot::Phase::Coupled)
        pilot.EnterPhase(Autopilot::Phase::Coupled);
    static_cast<TrailerPhase&>(pilot.State(pilot.phase_)).Drive(pilot, truck, *trailer, dt);
}

// ---------------------------------------------------------------- turning

// A new try at the trailer: the roads first when it is far, else the yard moves.
void TurningPhase::Enter(Autopilot& pilot) {
    TruckController* truck = pilot.Truck();
    Trailer* trailer = pilot.trailer_.Get();
    if (!truck || !trailer) return;
    CouplingSpot spot = SpotFor(*truck, *trailer);
    Vec3 lineUp = spot.home + spot.h * kLineUp;
    pilot.stop_ = true;
    pilot.near_ = 0;
    pilot.along_ = 0;
    pilot.integral_ = 0;
    pilot.wantReverse_ = false;
    pilot.backingTime_ = 0;
    pilot.stuck_ = pilot.backOff_ = 0;
    ++pilot.attempts_;
    pilot.approaching_ = false;
    if (pilot.attempts_ == 1 && pilot.approach_.size() >= 2 &&
        engine::Distance(Flat(truck->Object().Position()), Flat(lineUp)) > kLocalMoves) {
        pilot.path_ = MakePath(pilot.approach_, pilot.approachLimits_);
        pilot.stop_ = false;
        pilot.approaching_ = true;
        pilot.PlanSpeeds(false, false);
        return;
    }
    LineUp(pilot, *truck, *trailer);
}

void TurningPhase::Update(Autopilot& pilot, TruckController& truck, float dt) {
    if (pilot.Unstick(truck, dt)) return;
    TrailerPhase::Update(pilot, truck, dt);
}

void TurningPhase::Drive(Autopilot& pilot, TruckController& truck, Trailer& trailer, float dt) {
    engine::SceneObject& o = truck.Object();
    if (pilot.approaching_) {
        CouplingSpot spot = SpotFor(truck, trailer);
        Vec3 lineUp = spot.home + spot.h * kLineUp;
        bool near = engine::Distance(Flat(o.Position()), Flat(lineUp)) < kLocalMoves;
        bool done =
            pilot.Follow(truck, dt, false) || pilot.along_ >= pilot.path_.back().distance - 1.0f;
        if (near || done) LineUp(pilot, truck, trailer);
        return;
    }
    // The yard moves at a walking pace: a rig that runs wide here
    // ends up crooked in front of the kingpin.
    if (!pilot.Follow(truck, dt, false, kYardSpeed)) return;
    // Only a rig in line with the trailer backs under it; else round again.
    if (!InLine(o, trailer, kBackingAcross, kBackingDegrees)) {
        if (pilot.attempts_ < kCoupleAttempts) {
            ++pilot.attempts_;
            LineUp(pilot, truck, trailer);
        } else {
            pilot.EnterPhase(Autopilot::Phase::Idle);
        }
        pilot.out_ = {};
        pilot.out_.brake = 1;
        return;
    }
    pilot.EnterPhase(Autopilot::Phase::Backing);
    pilot.out_ = {};
    pilot.out_.brake = 1;
}

// ---------------------------------------------------------------- backing

// Lined up: back straight along the trailer's axis, rear axle first.
void BackingPhase::Enter(Autopilot& pilot) {
    TruckController* truck = pilot.Truck();
    Trailer* trailer = pilot.trailer_.Get();
    if (!truck || !trailer) return;
    engine::SceneObject& o = truck->Object();
    Vec3 h = Flat(trailer->Object().Forward()).Normalized();
    Vec3 pin = Flat(trailer->KingpinPosition());
    float rearOffset = truck->spec.axleShift - truck->spec.wheelBase * 0.5f;
    Vec3 rearHome = pin - h * truck->spec.fifthWheel.z + h * rearOffset;
    Vec3 rearNow = Flat(o.Position()) + Flat(o.Forward()).Normalized() * rearOffset;
    float back = engine::Dot(rearNow - rearHome, h);
    pilot.path_ = MakePath({rearHome + h * std::max(back, 2.0f), rearHome - h * 4.0f});
    pilot.stop_ = false;
    pilot.near_ = 0;
    pilot.along_ = 0;
    pilot.integral_ = 0;
    pilot.backingTime_ = 0;
    pilot.PlanSpeeds(false, true);
    pilot.wantReverse_ = true;
}

void BackingPhase::Drive(Autopilot& pilot, TruckController& truck, Trailer& trailer, float dt) {
    pilot.wantReverse_ = true;
    if (!truck.reverseGear) {
        pilot.out_.brake = 1;  // the gear goes in at a standstill (Write)
        return;
    }
    pilot.backingTime_ += dt;
    Vec3 fifth = truck.Object().TransformPoint(truck.spec.fifthWheel);
    Vec3 h = Flat(trailer.Object().Forward()).Normalized();
    float gap = engine::Dot(Flat(fifth - trailer.KingpinPosition()), h);
    pilot.Follow(truck, dt, true, gap < 3.0f ? 0.7f : pilot.tuning.backing);
    // Past the kingpin without coupling, or stuck: pull out and try again.
    if (gap < -1.5f || pilot.backingTime_ > kBackingTimeout) {
        pilot.EnterPhase(pilot.attempts_ < kCoupleAttempts ? Autopilot::Phase::Turning
                                                           : Autopilot::Phase::Idle);
        pilot.out_ = {};
        pilot.out_.brake = 1;
    }
}

// ---------------------------------------------------------------- coupled

void CoupledPhase::Enter(Autopilot& pilot) {
    pilot.settle_ = kSettleSeconds;
    pilot.path_.clear();
}

void CoupledPhase::Drive(Autopilot& pilot, TruckController& truck, Trailer&, float dt) {
    pilot.out_.brake = 1;
    pilot.settle_ -= dt;
    if (pilot.settle_ <= 0) {
        pilot.wantReverse_ = false;
        if (!truck.reverseGear) pilot.EnterPhase(Autopilot::Phase::Idle);
    }
}

}  // namespace kits
