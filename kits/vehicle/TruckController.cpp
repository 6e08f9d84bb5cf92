#include "kits/vehicle/TruckController.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/physics.h"
#include "kits/vehicle/RaycastWheels.h"
#include "kits/vehicle/Trailer.h"

namespace kits {

namespace {

// The package's one active player vehicle. The raw pointer is kept beside the
// handle so that a destroyed truck always clears itself, even one that dies
// with its engine (a later engine may hand out the same ids again).
struct ActiveVehicle {
    engine::Ref<TruckController> ref;
    const TruckController* raw = nullptr;
};
ActiveVehicle& Active() {
    static ActiveVehicle active;
    return active;
}

constexpr const char* kWheelNames[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};

// Stored or typed inputs may hold anything; a non-number counts as released.
float Clamped(float v, float lo, float hi) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f;
}

constexpr float kRpmPerRadPerSecond = 60.0f / (2.0f * 3.14159265f);

// The engine's torque at the crank at full throttle: rising from idle into
// the torque band, flat across it, then the rated power, and no fuel past
// the governor.
float FullTorque(const TruckSpec& s, float rpm) {
    const float idle = std::max(s.idleRpm, 100.0f);
    const float from = std::max(s.torqueBandFromRpm, idle + 1.0f);
    const float to = std::max(s.torqueBandToRpm, from);
    const float governed = std::max(s.governedRpm, to + 1.0f);
    const float peak = std::max(s.engineTorqueNm, 0.0f);
    if (rpm < from)
        return peak * (0.55f + 0.45f * std::clamp((rpm - idle) / (from - idle), 0.0f, 1.0f));
    float torque = peak;
    if (rpm > to)
        torque =
            std::min(peak, std::max(s.enginePowerKw, 0.0f) * 1000.0f * kRpmPerRadPerSecond / rpm);
    return torque * std::clamp((governed - rpm) / 100.0f, 0.0f, 1.0f);
}

// Gear -1 is reverse, 1..12 forward; anything else is no drive.
float RatioOf(const TruckSpec& s, int gear) {
    if (gear == -1) return std::max(s.reverseRatio, 0.0f);
    if (gear < 1 || gear > static_cast<int>(s.gearRatios.size())) return 0.0f;
    return std::max(s.gearRatios[static_cast<size_t>(gear - 1)], 0.0f);
}

WheelSetup WheelsFor(const TruckSpec& s) {
    WheelSetup w;
    std::array<engine::Vec3, 4> centers = TruckWheelCenters(s);
    for (int i = 0; i < 4; ++i) w.wheels.push_back({centers[i], i < 2});
    w.radius = s.wheelRadius;
    w.suspensionRest = s.suspensionRest;
    w.stiffness = s.suspensionStiffness;
    w.damping = s.suspensionDamping;
    w.frictionSlip = s.frictionSlip;
    w.rollInfluence = s.rollInfluence;
    return w;
}

}  // namespace

VehicleSettings& VehicleSettings::Instance() {
    static VehicleSettings settings;
    return settings;
}

std::array<engine::Vec3, 4> TruckWheelCenters(const TruckSpec& s) {
    float front = s.wheelBase * 0.5f + s.axleShift;
    float rear = -s.wheelBase * 0.5f + s.axleShift;
    float half = s.trackWidth * 0.5f;
    float y = s.wheelRadius;
    return {engine::Vec3{-half, y, front}, engine::Vec3{half, y, front},
            engine::Vec3{-half, y, rear}, engine::Vec3{half, y, rear}};
}

struct TruckController::Impl {
    RaycastWheels wheels;
    float steer = 0;       // the steering wheel, -1..1, following the input at a finite rate
    float steerAngle = 0;  // radians at the front wheels
    int gear = 0;          // the box's gear: 1..12, -1 reverse, 0 engine off
    float shiftLeft = 0;   // seconds until the next gear takes the drive
    float rpm = 0;
    DriveInput applied;
    std::vector<engine::Ref<Trailer>> trailers;
    std::array<engine::Ref<engine::SceneObject>, 4> wheelViews;
};

TruckController::TruckController() : impl_(std::make_unique<Impl>()) {}

TruckController::~TruckController() {
    if (Active().raw == this) Active() = {};
}

engine::RigidBody* TruckController::Body() const {
    if (!body_) body_ = Object().Get<engine::RigidBody>();
    return body_;
}

// Measured along the ground: the suspension lifts the body at the end of
// each physics step against the gravity of the next, and that bob is no speed.
float TruckController::Speed() const {
    engine::RigidBody* rb = Body();
    if (!rb) return 0.0f;
    engine::Vec3 v = rb->Velocity();
    float along = engine::Dot(v, Object().Forward());
    float across = engine::Dot(v, Object().Right());
    return std::sqrt(along * along + across * across) * 3.6f;
}

float TruckController::ForwardSpeed() const {
    engine::RigidBody* rb = Body();
    return rb ? engine::Dot(rb->Velocity(), Object().Forward()) * 3.6f : 0.0f;
}

void TruckController::StartEngine() { engineRunning = true; }
void TruckController::KillEngine() { engineRunning = false; }
void TruckController::KillOrStartEngine() { engineRunning = !engineRunning; }
int TruckController::WheelsOnGround() const { return impl_->wheels.WheelsOnGround(); }
engine::Surface TruckController::GroundSurface(int wheel) const {
    return impl_->wheels.GroundSurface(wheel);
}
const DriveInput& TruckController::AppliedInput() const { return impl_->applied; }
float TruckController::SteerAngleDegrees() const { return impl_->steerAngle * engine::kRadToDeg; }
int TruckController::CurrentGear() const { return impl_->gear; }
float TruckController::EngineRpm() const { return impl_->rpm; }
bool TruckController::Shifting() const { return impl_->shiftLeft > 0; }

std::vector<Trailer*> TruckController::Trailers() const {
    std::vector<Trailer*> out;
    for (const auto& t : impl_->trailers)
        if (Trailer* p = t.Get()) out.push_back(p);
    return out;
}

TruckController* TruckController::ActivePlayerVehicle() { return Active().ref.Get(); }

void TruckController::SetActivePlayerVehicle(TruckController* truck) {
    Active().ref = truck;
    Active().raw = truck;
}

void TruckController::RegisterOperations(engine::OperationTable& t) {
    t.Add("StartEngine", &TruckController::StartEngine);
    t.Add("KillEngine", &TruckController::KillEngine);
    t.Add("KillOrStartEngine", &TruckController::KillOrStartEngine);
    t.Add("SetCanControl", &TruckController::SetCanControl);
    t.Add("ToggleGear", &TruckController::ToggleGear);
}

void TruckController::OnCreate() {
    // The body carries the truck's weight where the truck list puts it.
    if (engine::RigidBody* rb = Body()) {
        bool changed = rb->mass != spec.massKg || !(rb->centerOfMass == spec.centerOfMass);
        rb->mass = spec.massKg;
        rb->centerOfMass = spec.centerOfMass;
        if (changed && rb->Bullet()) rb->RebuildShape();
    }
    for (int i = 0; i < 4; ++i) impl_->wheelViews[i] = Object().FindChild(kWheelNames[i]);
}

void TruckController::OnEnable() {
    if (engine::RigidBody* rb = Body()) impl_->wheels.Sync(*rb, WheelsFor(spec));
}

void TruckController::OnDisable() {
    DetachTrailers();
    impl_->wheels.Remove();
    impl_->applied = {};
    impl_->steer = 0;
    impl_->steerAngle = 0;
    impl_->gear = 0;
    impl_->shiftLeft = 0;
    impl_->rpm = 0;
}

void TruckController::OnDestroy() {
    DetachTrailers();
    impl_->wheels.Remove();
}

void TruckController::AddTrailer(Trailer& trailer) {
    for (const auto& t : impl_->trailers)
        if (t.Get() == &trailer) return;
    impl_->trailers.emplace_back(&trailer);
}

void TruckController::RemoveTrailer(Trailer& trailer) {
    std::erase_if(impl_->trailers,
                  [&](const engine::Ref<Trailer>& t) { return !t || t.Get() == &trailer; });
}

void TruckController::DetachTrailers() {
    for (Trailer* t : Trailers()) t->Detach();
    impl_->trailers.clear();
}

void TruckController::FixedUpdate() {
    Impl& m = *impl_;
    m.applied = {};
    engine::RigidBody* rb = Body();
    if (!rb || !m.wheels.Sync(*rb, WheelsFor(spec))) return;
    btRaycastVehicle* vehicle = m.wheels.Vehicle();
    if (!vehicle) return;

    // The wheels of a coupled trailer's truck must not stand on the trailer.
    std::vector<const btCollisionObject*> pass;
    for (Trailer* t : Trailers())
        if (auto* body = t->Object().Get<engine::RigidBody>(); body && body->Bullet())
            pass.push_back(body->Bullet());
    m.wheels.SetPassThrough(std::move(pass));

    const float dt = GetEngine().FixedDeltaTime();
    const engine::Vec3 forward = Object().Forward();
    const engine::Vec3 velocity = rb->Velocity();
    const float speed = velocity.Length();
    const float forwardSpeed = engine::Dot(velocity, forward);

    // The driver's wishes, as far as the switches let them through.
    const bool drive = canControl && engineRunning;
    const float throttle = drive ? Clamped(input.throttle, 0, 1) : 0.0f;
    const float brake = canControl ? Clamped(input.brake, 0, 1) : 0.0f;
    const bool handbrake = canControl && input.handbrake;
    const float steerTarget = canControl ? Clamped(input.steer, -1, 1) : 0.0f;

    // Steering: the wheel turns at a finite rate, and full lock asks for no
    // more sideways pull than the tyres and the truck's height allow.
    float turn = std::max(spec.steerSpeed, 0.0f) * dt;
    m.steer += std::clamp(steerTarget - m.steer, -turn, turn);
    float maxAngle = std::max(spec.maxSteerDegrees, 0.0f) * engine::kDegToRad;
    if (speed > 0.5f)
        maxAngle = std::min(maxAngle,
                            std::atan(spec.wheelBase * std::max(spec.maxLateralAcceleration, 0.1f) /
                                      (speed * speed)));
    m.steerAngle = m.steer * maxAngle;
    vehicle->setSteeringValue(m.steerAngle, 0);
    vehicle->setSteeringValue(m.steerAngle, 1);

    // The automatic box: reverse when the lever says so, else a forward gear
    // chosen by the revs, one step at a time, with the drive cut while it shifts.
    const float direction = reverseGear ? -1.0f : 1.0f;
    const float along = forwardSpeed * direction;
    const float finalDrive = std::max(spec.finalDriveRatio, 0.1f);
    const float wheelRpm =
        std::fabs(forwardSpeed) / std::max(spec.wheelRadius, 0.05f) * kRpmPerRadPerSecond;
    auto rpmIn = [&](int g) { return wheelRpm * RatioOf(spec, g) * finalDrive; };
    const float idle = std::max(spec.idleRpm, 100.0f);
    const int top = static_cast<int>(spec.gearRatios.size());
    m.shiftLeft = std::max(m.shiftLeft - dt, 0.0f);
    if (!engineRunning) {
        m.gear = 0;
        m.shiftLeft = 0;
    } else if (reverseGear) {
        m.gear = -1;
    } else if (m.gear < 1 || std::fabs(forwardSpeed) < 0.5f) {
        m.gear = 1;  // pulling away, always in first
    } else if (m.shiftLeft <= 0) {
        // A light foot changes up early, and so does one the limiter holds
        // back; the next gear must keep the engine pulling.
        const float limiting = std::max(spec.topSpeedKmh, 0.0f) / 3.6f * 0.97f;
        const float foot = forwardSpeed >= limiting ? 0.0f : throttle;
        const float up = std::max(spec.upshiftRpm * (0.7f + 0.3f * foot), spec.downshiftRpm + 200);
        if (m.gear < top && rpmIn(m.gear) > up && rpmIn(m.gear + 1) > spec.downshiftRpm + 100) {
            ++m.gear;
            m.shiftLeft = std::max(spec.shiftSeconds, 0.0f);
        } else if (m.gear > 1 && rpmIn(m.gear) < spec.downshiftRpm && rpmIn(m.gear - 1) < up) {
            --m.gear;
            m.shiftLeft = std::max(spec.shiftSeconds, 0.0f);
        }
    }
    // Pulling away the clutch slips, so the engine holds revs that grow with the throttle.
    float engineRpm = 0;
    if (m.gear != 0) {
        const float launch = idle + throttle * std::max(spec.torqueBandFromRpm - idle, 0.0f);
        const bool slipping = (m.gear == 1 || m.gear == -1) && rpmIn(m.gear) < launch;
        engineRpm = slipping ? launch : std::max(rpmIn(m.gear), idle);
        // Held on the brakes at a standstill the box opens the clutch: the throttle revs it free.
        if (std::fabs(forwardSpeed) < 0.5f && (brake >= 0.05f || handbrake))
            engineRpm = idle + throttle * 0.85f * std::max(spec.governedRpm - idle, 0.0f);
    }
    m.rpm = engineRpm;

    // Drive through the gear, capped by what the tyres and clutch pass on and
    // faded out by the speed limiter; with the foot off in gear the engine
    // brake holds the rig back, harder at high revs. The brake pedal cuts both.
    const float limit =
        std::max(reverseGear ? spec.reverseTopSpeedKmh : spec.topSpeedKmh, 0.0f) / 3.6f;
    float force = 0;
    if (m.gear != 0 && m.shiftLeft <= 0 && brake < 0.05f && !handbrake) {
        const float perNm = RatioOf(spec, m.gear) * finalDrive *
                            std::clamp(spec.drivelineEfficiency, 0.1f, 1.0f) /
                            std::max(spec.wheelRadius, 0.05f);
        if (throttle > 0) {
            float pull = std::min(throttle * FullTorque(spec, engineRpm) * perNm,
                                  std::max(spec.maxEngineForceN, 0.0f));
            float band = std::max(limit * 0.03f, 0.3f);
            float limiter = std::clamp((limit - along) / band, 0.0f, 1.0f);
            force = pull * limiter * direction;
        } else if (along > 1.0f) {
            const float governed = std::max(spec.governedRpm, idle + 1.0f);
            const float revs = std::clamp((engineRpm - idle) / (governed - idle), 0.0f, 1.0f);
            const float fadeIn = std::clamp((along - 1.0f) / 2.0f, 0.0f, 1.0f);
            force = -std::max(spec.engineBrakeNm, 0.0f) * revs * perNm * fadeIn * direction;
        }
    }
    const int driven = spec.allWheelDrive ? 4 : 2;
    // Bullet's brake is the largest impulse per step a wheel may take to stop rolling.
    const float wheelBrake = std::max(spec.maxBrakeForceN, 0.0f) * 0.25f * dt;
    for (int i = 0; i < 4; ++i) {
        bool drivenWheel = spec.allWheelDrive || i >= 2;
        vehicle->applyEngineForce(drivenWheel ? force / static_cast<float>(driven) : 0.0f, i);
        float b = brake;
        if (handbrake && i >= 2) b = 1.0f;
        vehicle->setBrake(b * wheelBrake, i);
    }

    // Air drag and rolling resistance, the losses that set the top speed.
    float mass = rb->Bullet()->getInvMass() > 0 ? 1.0f / rb->Bullet()->getInvMass() : 0.0f;
    float weight = mass * GetEngine().GetPhysics().Gravity().Length();
    float onGround = static_cast<float>(m.wheels.WheelsOnGround()) / 4.0f;
    engine::Vec3 dragForce = velocity * (-std::max(spec.dragCoefficient, 0.0f) * speed);
    // Faded in over the first half metre per second, so a standing truck does not jitter.
    // Grass and gravel add their own drag under each wheel and take grip away.
    float surfaceRolling = 0;
    for (int i = 0; i < vehicle->getNumWheels(); ++i) {
        engine::Surface ground = m.wheels.GroundSurface(i);
        surfaceRolling += std::max(ground.rollingResistance, 0.0f);
        vehicle->getWheelInfo(i).m_frictionSlip =
            std::max(spec.frictionSlip, 0.0f) * std::clamp(ground.grip, 0.0f, 2.0f);
    }
    surfaceRolling /= static_cast<float>(std::max(vehicle->getNumWheels(), 1));
    float rolling = (std::max(spec.rollingResistance, 0.0f) * onGround + surfaceRolling) * weight *
                    std::clamp(forwardSpeed / 0.5f, -1.0f, 1.0f);
    rb->AddForce(dragForce - forward * rolling);

    m.applied.throttle = throttle;
    m.applied.brake = handbrake ? 1.0f : brake;
    m.applied.steer = m.steer;
    m.applied.handbrake = handbrake;
}

void TruckController::LateUpdate() {
    for (int i = 0; i < 4; ++i) {
        engine::SceneObject* view = impl_->wheelViews[i].Get();
        engine::Vec3 p;
        engine::Quat q;
        if (view && impl_->wheels.WheelPlacement(i, p, q)) view->SetPositionAndRotation(p, q);
    }
}

}  // namespace kits
