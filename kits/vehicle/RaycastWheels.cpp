#include "kits/vehicle/RaycastWheels.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/engine.h"
#include "engine/physics.h"

namespace kits {

namespace {

btVector3 ToBt(engine::Vec3 v) { return {v.x, v.y, v.z}; }

// Metres round a chassis's box within which its wheels' rays are looked for
// together; a ray reaching further asks on its own.
constexpr float kWheelRoom = 3.0f;

// The ground probe of the wheels: solid things only. Trigger zones, the
// body itself and whatever is coupled to it are not ground.
class GroundProbe : public btVehicleRaycaster {
public:
    GroundProbe(btCollisionWorld& world, const btCollisionObject* own) : world_(world), own_(own) {}
    std::vector<const btCollisionObject*> passThrough;
    // What each wheel stood on in the last step, in wheel order: the
    // vehicle casts one ray per wheel, in order, every step.
    std::vector<engine::Surface> surfaces;

    bool Skips(const btCollisionObject* o) const {
        if (o == own_) return true;
        if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return true;
        return std::find(passThrough.begin(), passThrough.end(), o) != passThrough.end();
    }

    // The wheels' rays of one step all lie in this box: the broadphase is
    // asked once for what stands in it, and each ray takes from that list
    // the objects whose broadphase boxes its own box meets. A look-up for a
    // smaller box reports those very objects in the same order (the tree
    // is walked the same way, and a leaf's box lies inside its parents'),
    // so every ray meets what it met before. A ray outside the box asks
    // for itself.
    void BeginStep(const btVector3& lo, const btVector3& hi) {
        stepLo_ = lo;
        stepHi_ = hi;
        stepAsked_ = false;
        inStep_ = dynamic_cast<btDbvtBroadphase*>(world_.getBroadphase()) != nullptr;
    }
    void EndStep() { inStep_ = false; }

    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        btVector3 lo = from, hi = from;
        lo.setMin(to);
        hi.setMax(to);
        const std::vector<const btCollisionObject*>& candidates = CandidatesIn(lo, hi);
        const btCollisionObject* best = nullptr;
        btScalar bestFraction = 2;
        btVector3 bestNormal(0, 1, 0);
        for (const btCollisionObject* o : candidates) {
            btScalar f;
            btVector3 n;
            if (Cast(*o, from, to, f, n) && f < bestFraction) {
                best = o;
                bestFraction = f;
                bestNormal = n;
            }
        }
        surfaces.push_back(best ? engine::Physics::SurfaceOf(*best) : engine::Surface{});
        if (!best) return nullptr;
        result.m_hitPointInWorld = from.lerp(to, bestFraction);
        result.m_hitNormalInWorld = bestNormal.normalized();
        result.m_distFraction = bestFraction;
        // The vehicle only asks whether something was hit; static ground is a
        // plain collision object, not a rigid body, so hand back the object.
        return const_cast<btCollisionObject*>(best);
    }

private:
    struct Candidates : btBroadphaseAabbCallback {
        Candidates(const GroundProbe& p, std::vector<const btBroadphaseProxy*>& into)
            : probe(p), proxies(into) {}
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            // Only what a moving body would stand on.
            if ((proxy->m_collisionFilterMask & btBroadphaseProxy::DefaultFilter) &&
                !probe.Skips(o))
                proxies.push_back(proxy);
            return true;
        }
        const GroundProbe& probe;
        std::vector<const btBroadphaseProxy*>& proxies;
    };

    static bool Inside(const btVector3& lo, const btVector3& hi, const btVector3& outerLo,
                       const btVector3& outerHi) {
        return lo.x() >= outerLo.x() && lo.y() >= outerLo.y() && lo.z() >= outerLo.z() &&
               hi.x() <= outerHi.x() && hi.y() <= outerHi.y() && hi.z() <= outerHi.z();
    }

    const std::vector<const btCollisionObject*>& CandidatesIn(const btVector3& lo,
                                                              const btVector3& hi) {
        found_.clear();
        if (!inStep_ || !Inside(lo, hi, stepLo_, stepHi_)) {
            proxies_.clear();
            Candidates own(*this, proxies_);
            world_.getBroadphase()->aabbTest(lo, hi, own);
            for (const btBroadphaseProxy* p : proxies_)
                found_.push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
            return found_;
        }
        if (!stepAsked_) {
            stepProxies_.clear();
            Candidates all(*this, stepProxies_);
            world_.getBroadphase()->aabbTest(stepLo_, stepHi_, all);
            stepAsked_ = true;
        }
        const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
        for (const btBroadphaseProxy* p : stepProxies_)
            if (Intersect(static_cast<const btDbvtProxy*>(p)->leaf->volume, box))
                found_.push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
        return found_;
    }

    // Kept from ray to ray: every wheel casts one each step.
    std::vector<const btCollisionObject*> found_;
    std::vector<const btBroadphaseProxy*> proxies_, stepProxies_;
    btVector3 stepLo_{0, 0, 0}, stepHi_{0, 0, 0};
    bool inStep_ = false, stepAsked_ = false;

    static bool Cast(const btCollisionObject& o, const btVector3& from, const btVector3& to,
                     btScalar& fraction, btVector3& normal) {
        return engine::Physics::CastRay(o, from, to, fraction, normal);
    }

    btCollisionWorld& world_;
    const btCollisionObject* own_;
};

// Bullet's raycast vehicle, stepping only while its chassis is still the
// engine body's current Bullet body. Between a body rebuild and the next
// Sync the old pointer may already be freed; it is compared, never followed.
class GuardedVehicle : public btRaycastVehicle {
public:
    GuardedVehicle(const btVehicleTuning& tuning, btRigidBody* chassis, GroundProbe* probe,
                   engine::RigidBody& owner)
        : btRaycastVehicle(tuning, chassis, probe), probe_(probe), owner_(&owner) {}
    bool Current() const {
        engine::RigidBody* rb = owner_.Get();
        return rb && rb->Bullet() == getRigidBody();
    }
    void updateAction(btCollisionWorld* world, btScalar step) override {
        if (!Current()) return;
        probe_->surfaces.clear();
        // Round the chassis, with room below for the wheels and their travel.
        btVector3 lo, hi;
        getRigidBody()->getAabb(lo, hi);
        const btVector3 room(kWheelRoom, kWheelRoom, kWheelRoom);
        probe_->BeginStep(lo - room, hi + room);
        btRaycastVehicle::updateAction(world, step);
        probe_->EndStep();
    }
    void debugDraw(btIDebugDraw* drawer) override {
        if (Current()) btRaycastVehicle::debugDraw(drawer);
    }

private:
    GroundProbe* probe_;
    engine::Ref<engine::RigidBody> owner_;
};

}  // namespace

struct RaycastWheels::Impl {
    btDynamicsWorld* world = nullptr;
    std::unique_ptr<GroundProbe> probe;
    std::unique_ptr<GuardedVehicle> vehicle;
    btRigidBody* chassis = nullptr;
    std::vector<const btCollisionObject*> passThrough;
};

RaycastWheels::RaycastWheels() : impl_(std::make_unique<Impl>()) {}
RaycastWheels::~RaycastWheels() { Remove(); }

void RaycastWheels::Remove() {
    if (impl_->vehicle && impl_->world) impl_->world->removeAction(impl_->vehicle.get());
    impl_->vehicle.reset();
    impl_->probe.reset();
    impl_->chassis = nullptr;
    impl_->world = nullptr;
}

bool RaycastWheels::Sync(engine::RigidBody& body, const WheelSetup& setup) {
    btRigidBody* bt = body.Bullet();
    if (impl_->vehicle && bt == impl_->chassis && impl_->vehicle->Current()) return true;
    Remove();
    // A kinematic or massless body has no weight for the suspension to carry.
    if (!bt || setup.wheels.empty() || bt->getInvMass() <= 0) return false;

    btDynamicsWorld& world = body.GetEngine().GetPhysics().World();
    float mass = 1.0f / bt->getInvMass();
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = setup.stiffness;
    tuning.m_suspensionCompression = setup.damping;
    tuning.m_suspensionDamping = setup.damping;
    tuning.m_frictionSlip = setup.frictionSlip;
    tuning.m_maxSuspensionTravelCm = setup.suspensionRest * 90.0f;
    // Any one wheel may carry a good share of a loaded body over a kerb.
    tuning.m_maxSuspensionForce = mass * 9.81f * 3.0f;

    impl_->world = &world;
    impl_->chassis = bt;
    impl_->probe = std::make_unique<GroundProbe>(world, bt);
    impl_->probe->passThrough = impl_->passThrough;
    impl_->vehicle = std::make_unique<GuardedVehicle>(tuning, bt, impl_->probe.get(), body);
    impl_->vehicle->setCoordinateSystem(0, 1, 2);  // x right, y up, z forward

    // Wheels are given where they sit at rest; the suspension hangs them from
    // higher up by its rest length less the sag under the body's own weight.
    float sag = std::clamp(
        9.81f / (static_cast<float>(setup.wheels.size()) * std::max(setup.stiffness, 1.0f)), 0.0f,
        setup.suspensionRest * 0.8f);
    for (const WheelSetup::Wheel& w : setup.wheels) {
        engine::Vec3 connection =
            w.center + engine::Vec3{0, setup.suspensionRest - sag, 0} - body.centerOfMass;
        btWheelInfo& info =
            impl_->vehicle->addWheel(ToBt(connection), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                     setup.suspensionRest, setup.radius, tuning, w.front);
        info.m_rollInfluence = setup.rollInfluence;
    }
    impl_->vehicle->resetSuspension();
    world.addAction(impl_->vehicle.get());
    return true;
}

btRaycastVehicle* RaycastWheels::Vehicle() const {
    return impl_->vehicle && impl_->vehicle->Current() ? impl_->vehicle.get() : nullptr;
}

void RaycastWheels::SetPassThrough(std::vector<const btCollisionObject*> bodies) {
    impl_->passThrough = std::move(bodies);
    if (impl_->probe) impl_->probe->passThrough = impl_->passThrough;
}

int RaycastWheels::WheelsOnGround() const {
    btRaycastVehicle* v = Vehicle();
    if (!v) return 0;
    int n = 0;
    for (int i = 0; i < v->getNumWheels(); ++i)
        n += v->getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
    return n;
}

engine::Surface RaycastWheels::GroundSurface(int wheel) const {
    btRaycastVehicle* v = Vehicle();
    if (!v || !impl_->probe || wheel < 0 || wheel >= v->getNumWheels() ||
        !v->getWheelInfo(wheel).m_raycastInfo.m_isInContact)
        return {};
    const auto& s = impl_->probe->surfaces;
    return static_cast<size_t>(wheel) < s.size() ? s[static_cast<size_t>(wheel)]
                                                 : engine::Surface{};
}

bool RaycastWheels::WheelPlacement(int wheel, engine::Vec3& position,
                                   engine::Quat& rotation) const {
    btRaycastVehicle* v = Vehicle();
    if (!v || wheel < 0 || wheel >= v->getNumWheels()) return false;
    // Bullet clears the wheel's ground contact when it places the wheel;
    // the contact belongs to the last physics step and must survive this.
    btWheelInfo& info = v->getWheelInfo(wheel);
    bool contact = info.m_raycastInfo.m_isInContact;
    v->updateWheelTransform(wheel, false);
    info.m_raycastInfo.m_isInContact = contact;
    const btTransform& t = info.m_worldTransform;
    btQuaternion q = t.getRotation();
    position = {t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z()};
    rotation = engine::Quat{q.x(), q.y(), q.z(), q.w()}.Normalized();
    return true;
}

}  // namespace kits
