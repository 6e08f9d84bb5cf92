#include "kits/vehicle/Trailer.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/physics.h"
#include "kits/vehicle/RaycastWheels.h"
#include "kits/vehicle/TruckController.h"

namespace kits {

namespace {

btVector3 ToBt(engine::Vec3 v) { return {v.x, v.y, v.z}; }

// How fast the kingpin is drawn onto the fifth wheel after first contact (m/s).
constexpr float kPullInSpeed = 1.0f;
// A coupling stretched this far was torn apart (the truck was moved by code).
constexpr float kTearDistance = 2.5f;
// Share of the joint's gap closed per step.
constexpr float kJointStiffness = 0.2f;

btMatrix3x3 Skew(const btVector3& r) {
    return btMatrix3x3(0, -r.z(), r.y(), r.z(), 0, -r.x(), -r.y(), r.x(), 0);
}

// How a body's point at offset r answers an impulse: the 3x3 block of the
// joint's mass matrix, with the body's axis freezes taken into account.
btMatrix3x3 Response(const btRigidBody& body, const btVector3& r) {
    btVector3 lin = body.getLinearFactor() * body.getInvMass();
    btVector3 af = body.getAngularFactor();
    btMatrix3x3 frozen(af.x(), 0, 0, 0, af.y(), 0, 0, 0, af.z());
    btMatrix3x3 skew = Skew(r);
    btMatrix3x3 angular = skew * (frozen * body.getInvInertiaTensorWorld()) * skew;
    btMatrix3x3 out(lin.x(), 0, 0, 0, lin.y(), 0, 0, 0, lin.z());
    for (int i = 0; i < 3; ++i) out[i] -= angular[i];
    return out;
}

// The fifth-wheel coupling: a ball joint between the truck's body and the
// trailer's, solved as one impulse per physics step. It is an action rather
// than a Bullet constraint because the engine frees a body the moment its
// object is hidden, and Bullet follows every constraint's bodies when it
// sorts or removes them. The joint holds the engine bodies by handle and
// only compares the Bullet pointers it saw, so a stale one is never followed.
class CouplingJoint : public btActionInterface {
public:
    CouplingJoint(engine::RigidBody& truck, engine::RigidBody& trailer, engine::Vec3 fifthWheel,
                  engine::Vec3 pivot, engine::Vec3 kingpin)
        : truck_(&truck),
          trailer_(&trailer),
          a_(truck.Bullet()),
          b_(trailer.Bullet()),
          fifthWheel_(fifthWheel),
          pivot_(pivot),
          kingpin_(kingpin) {}

    bool Current() const {
        engine::RigidBody* ta = truck_.Get();
        engine::RigidBody* tb = trailer_.Get();
        return ta && tb && a_ && b_ && ta->Bullet() == a_ && tb->Bullet() == b_;
    }

    // Moves the trailer's joint point toward the kingpin by at most `step` metres.
    void PullIn(float step) {
        engine::Vec3 d = kingpin_ - pivot_;
        float len = d.Length();
        pivot_ = len <= step ? kingpin_ : pivot_ + d * (step / len);
    }
    engine::Vec3 Pivot() const { return pivot_; }

    // Lets the two bodies touch again; only the trailer's body carries the
    // exception, and it is only changed while it is the current body.
    void Release() {
        engine::RigidBody* tb = trailer_.Get();
        if (ignoring_ && tb && tb->Bullet() == ignoring_)
            ignoring_->setIgnoreCollisionCheck(a_, false);
        ignoring_ = nullptr;
    }

    void updateAction(btCollisionWorld* world, btScalar dt) override {
        if (!Current() || dt <= 0) return;
        KeepApart(*world);
        engine::Vec3 comA = truck_.Get()->centerOfMass;
        engine::Vec3 comB = trailer_.Get()->centerOfMass;
        btVector3 wa = a_->getCenterOfMassTransform() * ToBt(fifthWheel_ - comA);
        btVector3 wb = b_->getCenterOfMassTransform() * ToBt(pivot_ - comB);
        btVector3 gap = wb - wa;
        if (gap.length() > kTearDistance) return;  // the trailer lets go in its next step
        btVector3 ra = wa - a_->getCenterOfMassPosition();
        btVector3 rb = wb - b_->getCenterOfMassPosition();
        btVector3 relative = b_->getVelocityInLocalPoint(rb) - a_->getVelocityInLocalPoint(ra);
        btVector3 want = -relative - gap * (kJointStiffness / dt);
        btMatrix3x3 k = Response(*a_, ra);
        btMatrix3x3 kb = Response(*b_, rb);
        for (int i = 0; i < 3; ++i) k[i] += kb[i];
        if (std::fabs(k.determinant()) < 1e-12f) return;  // both bodies frozen
        btVector3 impulse = k.inverse() * want;
        b_->applyImpulse(impulse, rb);
        a_->applyImpulse(-impulse, ra);
    }
    void debugDraw(btIDebugDraw*) override {}

private:
    // The two coupled bodies overlap around the fifth wheel: they must not collide.
    void KeepApart(btCollisionWorld& world) {
        if (!b_->checkCollideWith(a_)) return;
        b_->setIgnoreCollisionCheck(a_, true);
        ignoring_ = b_;
        // Contacts found before the coupling would otherwise linger in the solver.
        btBroadphaseProxy* pa = a_->getBroadphaseHandle();
        btBroadphaseProxy* pb = b_->getBroadphaseHandle();
        if (!pa || !pb) return;
        btOverlappingPairCache* cache = world.getBroadphase()->getOverlappingPairCache();
        if (btBroadphasePair* pair = cache->findPair(pa, pb))
            cache->cleanOverlappingPair(*pair, world.getDispatcher());
    }

    engine::Ref<engine::RigidBody> truck_;
    engine::Ref<engine::RigidBody> trailer_;
    btRigidBody* a_;
    btRigidBody* b_;
    btRigidBody* ignoring_ = nullptr;
    engine::Vec3 fifthWheel_;  // truck's frame
    engine::Vec3 pivot_;       // trailer's frame, drawn toward the kingpin
    engine::Vec3 kingpin_;     // trailer's frame
};

WheelSetup WheelsOf(const Trailer& t) {
    WheelSetup setup;
    for (engine::Vec3 p : t.wheelPositions) setup.wheels.push_back({p, false});
    setup.radius = t.wheelRadius;
    setup.suspensionRest = t.suspensionRest;
    setup.stiffness = t.suspensionStiffness;
    setup.damping = t.suspensionDamping;
    setup.frictionSlip = t.frictionSlip;
    return setup;
}

}  // namespace

struct Trailer::Impl {
    RaycastWheels wheels;
    engine::Ref<TruckController> truck;
    std::unique_ptr<CouplingJoint> joint;
    btDynamicsWorld* world = nullptr;
    bool armed = true;  // may couple on contact
    bool viewsFound = false;
    bool legsUp = false;
    const btRigidBody* legsBody = nullptr;  // compared only: the body the legs were set on
    std::vector<engine::Ref<engine::SceneObject>> wheelViews;

    void DropJoint() {
        if (!joint) return;
        joint->Release();
        if (world) world->removeAction(joint.get());
        joint.reset();
    }
};

Trailer::Trailer() : impl_(std::make_unique<Impl>()) {}
Trailer::~Trailer() = default;

bool Trailer::Attached() const { return impl_->joint != nullptr && impl_->truck.Get() != nullptr; }
TruckController* Trailer::AttachedTo() const { return impl_->joint ? impl_->truck.Get() : nullptr; }
int Trailer::WheelsOnGround() const { return impl_->wheels.WheelsOnGround(); }
engine::Vec3 Trailer::KingpinPosition() const { return Object().TransformPoint(kingpin); }

void Trailer::RegisterOperations(engine::OperationTable& t) {
    t.Add("Detach", &Trailer::Detach);
    t.Add("AttachToPlayer", &Trailer::AttachToPlayer);
}

void Trailer::Couple(TruckController& truck) {
    engine::RigidBody* truckBody = truck.Body();
    engine::RigidBody* own = Object().Get<engine::RigidBody>();
    if (!truckBody || !own || truckBody == own || !truckBody->Bullet() || !own->Bullet()) return;
    if (impl_->joint) Detach();
    // The joint starts where the two bodies are now and then draws the
    // kingpin onto the fifth wheel, so first contact is no jolt.
    engine::Vec3 fifth = truck.Object().TransformPoint(truck.spec.fifthWheel);
    engine::Vec3 pivot = Object().Rotation().Inverse().Rotate(fifth - Object().Position());
    impl_->world = &GetEngine().GetPhysics().World();
    impl_->joint =
        std::make_unique<CouplingJoint>(*truckBody, *own, truck.spec.fifthWheel, pivot, kingpin);
    impl_->world->addAction(impl_->joint.get());
    impl_->truck = &truck;
    truck.AddTrailer(*this);
}

void Trailer::AttachTo(TruckController& truck) {
    if (!IsActive() || !truck.IsActive()) return;
    engine::Vec3 fifth = truck.Object().TransformPoint(truck.spec.fifthWheel);
    if (Distance(fifth, KingpinPosition()) > couplingDistance) {
        engine::Vec3 ahead = truck.Object().Forward();
        ahead.y = 0;
        engine::Quat heading =
            engine::Quat::LookRotation(ahead.Length() > 1e-3f ? ahead : engine::Vec3::Forward());
        Object().SetPositionAndRotation(fifth - heading.Rotate(kingpin), heading);
        if (engine::RigidBody* own = Object().Get<engine::RigidBody>(); own && truck.Body()) {
            own->SetVelocity(truck.Body()->Velocity());
            own->SetAngularVelocity({});
        }
    }
    Couple(truck);
}

void Trailer::AttachToPlayer() {
    if (TruckController* truck = TruckController::ActivePlayerVehicle()) AttachTo(*truck);
}

void Trailer::Detach() {
    bool was = impl_->joint != nullptr;
    impl_->DropJoint();
    if (TruckController* t = impl_->truck.Get()) t->RemoveTrailer(*this);
    impl_->truck = {};
    if (was) impl_->armed = false;
}

void Trailer::OnEnable() {
    if (engine::RigidBody* own = Object().Get<engine::RigidBody>(); own && !wheelPositions.empty())
        impl_->wheels.Sync(*own, WheelsOf(*this));
}

void Trailer::OnDisable() {
    Detach();
    impl_->wheels.Remove();
}

void Trailer::OnDestroy() {
    Detach();
    impl_->wheels.Remove();
}

void Trailer::FixedUpdate() {
    Impl& m = *impl_;
    engine::RigidBody* own = Object().Get<engine::RigidBody>();
    if (!own || !own->Bullet()) {
        Detach();
        return;
    }
    const float dt = GetEngine().FixedDeltaTime();

    if (m.joint) {
        TruckController* truck = m.truck.Get();
        engine::RigidBody* truckBody = truck ? truck->Body() : nullptr;
        if (!truck || !truck->IsActive() || !truckBody || !truckBody->Bullet()) {
            Detach();
        } else {
            engine::Vec3 fifth = truck->Object().TransformPoint(truck->spec.fifthWheel);
            engine::Vec3 held = Object().TransformPoint(m.joint->Pivot());
            if (Distance(fifth, held) > kTearDistance) {
                Detach();
            } else if (!m.joint->Current()) {
                // A body was rebuilt under the coupling: join the new ones where they stand.
                engine::Vec3 pivot = m.joint->Pivot();
                m.DropJoint();
                m.joint = std::make_unique<CouplingJoint>(*truckBody, *own, truck->spec.fifthWheel,
                                                          pivot, kingpin);
                m.world = &GetEngine().GetPhysics().World();
                m.world->addAction(m.joint.get());
            } else {
                m.joint->PullIn(kPullInSpeed * dt);
            }
        }
    }

    // Legs up while coupled, down when parked (set again on a rebuilt body).
    const bool up = m.joint != nullptr;
    if (engine::Collider* l = legs.Get(); l && (up != m.legsUp || own->Bullet() != m.legsBody)) {
        if (own->ShiftPart(*l, up ? engine::Vec3{0, legsLift, 0} : engine::Vec3{})) {
            m.legsUp = up;
            m.legsBody = own->Bullet();
        }
    }

    if (!m.joint && attachOnContact) {
        TruckController* nearest = nullptr;
        float best = 1e30f;
        for (TruckController* t : GetEngine().FindComponents<TruckController>()) {
            if (&t->Object() == &Object()) continue;
            float d = Distance(t->Object().TransformPoint(t->spec.fifthWheel), KingpinPosition());
            if (d < best) {
                best = d;
                nearest = t;
            }
        }
        // After an uncoupling the fifth wheel must first move clear.
        if (!m.armed && best > couplingDistance * 1.5f + 0.5f) m.armed = true;
        if (m.armed && nearest && best <= couplingDistance) Couple(*nearest);
    }

    if (wheelPositions.empty()) return;
    if (!m.wheels.Sync(*own, WheelsOf(*this))) return;
    btRaycastVehicle* vehicle = m.wheels.Vehicle();
    if (!vehicle) return;

    TruckController* truck = AttachedTo();
    std::vector<const btCollisionObject*> pass;
    if (truck && truck->Body() && truck->Body()->Bullet()) pass.push_back(truck->Body()->Bullet());
    m.wheels.SetPassThrough(std::move(pass));

    // Coupled, the trailer brakes with its truck; parked, it holds.
    float brake = truck ? truck->AppliedInput().brake : 1.0f;
    float perWheel =
        std::max(maxBrakeForceN, 0.0f) / static_cast<float>(vehicle->getNumWheels()) * dt;
    for (int i = 0; i < vehicle->getNumWheels(); ++i) {
        vehicle->applyEngineForce(0, i);
        vehicle->setBrake(brake * perWheel, i);
    }

    engine::Vec3 velocity = own->Velocity();
    float speed = velocity.Length();
    engine::Vec3 forward = Object().Forward();
    float forwardSpeed = Dot(velocity, forward);
    float mass = 1.0f / std::max(own->Bullet()->getInvMass(), 1e-6f);
    float onGround =
        static_cast<float>(m.wheels.WheelsOnGround()) / static_cast<float>(vehicle->getNumWheels());
    float surfaceRolling = 0;
    for (int i = 0; i < vehicle->getNumWheels(); ++i) {
        engine::Surface ground = m.wheels.GroundSurface(i);
        surfaceRolling += std::max(ground.rollingResistance, 0.0f);
        vehicle->getWheelInfo(i).m_frictionSlip =
            std::max(frictionSlip, 0.0f) * std::clamp(ground.grip, 0.0f, 2.0f);
    }
    surfaceRolling /= static_cast<float>(std::max(vehicle->getNumWheels(), 1));
    float rolling = (std::max(rollingResistance, 0.0f) * onGround + surfaceRolling) * mass *
                    GetEngine().GetPhysics().Gravity().Length() *
                    std::clamp(forwardSpeed / 0.5f, -1.0f, 1.0f);
    own->AddForce(velocity * (-std::max(dragCoefficient, 0.0f) * speed) - forward * rolling);
}

void Trailer::LateUpdate() {
    Impl& m = *impl_;
    if (!m.viewsFound) {
        m.viewsFound = true;
        for (size_t i = 0; i < wheelPositions.size(); ++i)
            m.wheelViews.emplace_back(Object().FindChild("TrailerWheel" + std::to_string(i)));
    }
    for (size_t i = 0; i < m.wheelViews.size(); ++i) {
        engine::SceneObject* view = m.wheelViews[i].Get();
        engine::Vec3 p;
        engine::Quat q;
        if (view && m.wheels.WheelPlacement(static_cast<int>(i), p, q))
            view->SetPositionAndRotation(p, q);
    }
}

}  // namespace kits
