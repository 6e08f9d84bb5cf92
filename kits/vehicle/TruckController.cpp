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
    DriveInput applied;
    std::vector<engine::Ref<Trailer>> trailers;
    std::array<engine::Ref<engine::SceneObject>, 4> wheelViews;
};

TruckController::TruckController() : impl_(std::make_unique<Impl>()) {}

TruckController::~TruckController() {
    if (Active().raw == this) Active() = {};
}

engine::RigidBody* TruckController::Body() const { return Object().Get<engine::RigidBody>(); }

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

    // Drive: full pull at low speed, then the engine's power, faded out by the
    // governor just below the top speed. The brake pedal cuts the drive.
    const float gear = reverseGear ? -1.0f : 1.0f;
    const float along = forwardSpeed * gear;
    const float top =
        std::max(reverseGear ? spec.reverseTopSpeedKmh : spec.topSpeedKmh, 0.0f) / 3.6f;
    float force = 0;
    if (throttle > 0 && brake < 0.05f && !handbrake) {
        float pull = std::max(spec.maxEngineForceN, 0.0f);
        if (along > 1.0f)
            pull = std::min(pull, std::max(spec.enginePowerKw, 0.0f) * 1000.0f / along);
        float band = std::max(top * 0.03f, 0.3f);
        float governor = std::clamp((top - along) / band, 0.0f, 1.0f);
        force = throttle * pull * governor * gear;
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
