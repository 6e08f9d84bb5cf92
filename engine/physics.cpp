#include "engine/physics.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_object.h"

namespace engine {

namespace {
// Collision filter groups: static geometry never pairs with static geometry,
// trigger zones pair with moving bodies only.
constexpr int kGroupDynamic = 1;
constexpr int kGroupStatic = 2;
constexpr int kGroupKinematic = 4;
constexpr int kGroupSensor = 8;
constexpr int kMaskDynamic = kGroupDynamic | kGroupStatic | kGroupKinematic | kGroupSensor;
constexpr int kMaskStatic = kGroupDynamic;
constexpr int kMaskKinematic = kGroupDynamic | kGroupSensor;
constexpr int kMaskSensor = kGroupDynamic | kGroupKinematic;

constexpr int kKindBody = 1;
constexpr int kKindCollider = 2;

// A solid pair counts as a new contact once it is this close, and stays in
// contact while Bullet keeps points for it, so resting bodies do not flicker.
constexpr float kContactEnter = 0.005f;

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
btTransform ToBt(Vec3 p, Quat q) { return btTransform(ToBt(q), ToBt(p)); }

btVector3 Factor(uint8_t constraints, uint8_t x, uint8_t y, uint8_t z) {
    return {constraints & x ? 0.0f : 1.0f, constraints & y ? 0.0f : 1.0f,
            constraints & z ? 0.0f : 1.0f};
}

RigidBody* NearestBody(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->Parent())
        if (auto* b = p->Get<RigidBody>(); b && b->Enabled()) return b;
    return nullptr;
}

Physics& PhysicsOf(const Component& c) { return c.GetEngine().GetPhysics(); }

// A mesh shape on a triangle tree it shares with the others of the same triangles.
class SharedTreeMeshShape : public btBvhTriangleMeshShape {
public:
    explicit SharedTreeMeshShape(btStridingMeshInterface* mesh)
        : btBvhTriangleMeshShape(mesh, true, false) {}
    void Use(std::shared_ptr<btOptimizedBvh> tree) {
        tree_ = std::move(tree);
        setOptimizedBvh(tree_.get());
    }

private:
    std::shared_ptr<btOptimizedBvh> tree_;
};

// Up to this many bytes of triangles are kept with their trees.
constexpr size_t kTreeCacheBytes = size_t{64} << 20;

// Bullet recomputes the bounds of every object each step, the thousands of
// scenery colliders and the traffic's cars too, though it never moves a
// static or kinematic object itself: only Physics::Step does, and it
// refreshes that one's bounds when it does. Such an object here is only
// marked as seen this step, which is all that Bullet's update comes to when
// the bounds are the same, so the broadphase is left exactly as it would be
// and every contact comes out the same.
constexpr int kBoundsKept = 1;   // in a collision object's second user index
constexpr int kBoundsStale = 0;  // its shape changed: Bullet's update next step
class SceneryWorld : public btDiscreteDynamicsWorld {
public:
    SceneryWorld(btCollisionDispatcher* dispatcher, btDbvtBroadphase* broadphase,
                 btConstraintSolver* solver, btCollisionConfiguration* config)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config),
          broadphase_(*broadphase) {}

    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            auto* proxy = static_cast<btDbvtProxy*>(o->getBroadphaseHandle());
            if (StandsStill(*o) && o->getUserIndex2() == kBoundsKept && proxy &&
                proxy->stage != btDbvtBroadphase::STAGECOUNT) {
                MarkSeen(*proxy);
            } else if (m_forceUpdateAllAabbs || o->isActive()) {
                updateSingleAabb(o);
                // A new object's first bounds here still grow by the contact
                // margin; from the next step on they stay as they are.
                o->setUserIndex2(kBoundsKept);
            }
        }
    }

private:
    static bool StandsStill(const btCollisionObject& o) {
        return (o.getCollisionFlags() & (btCollisionObject::CF_STATIC_OBJECT |
                                         btCollisionObject::CF_KINEMATIC_OBJECT)) != 0;
    }
    // btDbvtBroadphase::setAabb for bounds inside the proxy's leaf: counted,
    // and moved to the head of the current stage's list.
    void MarkSeen(btDbvtProxy& proxy) {
        btDbvtBroadphase& bp = broadphase_;
        ++bp.m_updates_call;
        btDbvtProxy*& from = bp.m_stageRoots[proxy.stage];
        if (proxy.links[0])
            proxy.links[0]->links[1] = proxy.links[1];
        else
            from = proxy.links[1];
        if (proxy.links[1]) proxy.links[1]->links[0] = proxy.links[0];
        proxy.stage = bp.m_stageCurrent;
        btDbvtProxy*& to = bp.m_stageRoots[bp.m_stageCurrent];
        proxy.links[0] = nullptr;
        proxy.links[1] = to;
        if (to) to->links[0] = &proxy;
        to = &proxy;
    }
    btDbvtBroadphase& broadphase_;
};
}  // namespace

struct Physics::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SceneryWorld world{&dispatcher, &broadphase, &solver, &config};

    // The triangle trees of the static meshes made so far, with the
    // triangles they were made of and the bounds Bullet found for them,
    // kept for the next collider of the same triangles: every load of the
    // driving scene stands the same ground, roads and scenery, and the tree
    // and the bounds (six passes over the triangles) are most of a mesh
    // collider's cost.
    struct Tree {
        std::vector<Vec3> vertices;
        std::vector<int> indices;
        std::shared_ptr<btOptimizedBvh> bvh;
        btVector3 lo, hi;
        uint64_t lastUse = 0;
        size_t Bytes() const {
            return vertices.size() * sizeof(Vec3) + indices.size() * sizeof(int);
        }
    };
    std::vector<Tree> trees;
    uint64_t treeUses = 0;

    // Valid until the next AddTree.
    const Tree* FindTree(const std::vector<Vec3>& vertices, const std::vector<int>& indices) {
        ++treeUses;
        for (Tree& t : trees) {
            if (t.vertices.size() != vertices.size() || t.indices.size() != indices.size() ||
                std::memcmp(t.vertices.data(), vertices.data(), vertices.size() * sizeof(Vec3)) ||
                std::memcmp(t.indices.data(), indices.data(), indices.size() * sizeof(int)))
                continue;
            t.lastUse = treeUses;
            return &t;
        }
        return nullptr;
    }

    std::shared_ptr<btOptimizedBvh> AddTree(const std::vector<Vec3>& vertices,
                                            const std::vector<int>& indices,
                                            btStridingMeshInterface& mesh, const btVector3& lo,
                                            const btVector3& hi) {
        std::shared_ptr<btOptimizedBvh> bvh(new btOptimizedBvh());  // Bullet's aligned allocation
        bvh->build(&mesh, true, lo, hi);
        trees.push_back({vertices, indices, bvh, lo, hi, treeUses});
        // The least lately used go first; a shape still on one keeps it alive.
        size_t bytes = 0;
        for (const Tree& t : trees) bytes += t.Bytes();
        while (bytes > kTreeCacheBytes && trees.size() > 1) {
            auto oldest = std::min_element(
                trees.begin(), trees.end(),
                [](const Tree& a, const Tree& b) { return a.lastUse < b.lastUse; });
            bytes -= oldest->Bytes();
            trees.erase(oldest);
        }
        return bvh;
    }
};

Physics::Physics() : impl_(std::make_unique<Impl>()) {
    world_ = &impl_->world;
    world_->setGravity(btVector3(0, -9.81f, 0));
    layers_[0] = "Default";
}

Physics::~Physics() = default;

Vec3 Physics::Gravity() const { return FromBt(world_->getGravity()); }
void Physics::SetGravity(Vec3 g) { world_->setGravity(ToBt(g)); }

int Physics::LayerNamed(std::string_view name) {
    int found = NameToLayer(name);
    if (found >= 0) return found;
    for (int i = 1; i < 32; ++i)
        if (layers_[i].empty()) {
            layers_[i] = std::string(name);
            return i;
        }
    Log("no free physics layer for '" + std::string(name) + "'");
    return 0;
}
int Physics::NameToLayer(std::string_view name) const {
    for (int i = 0; i < 32; ++i)
        if (!layers_[i].empty() && layers_[i] == name) return i;
    return -1;
}
std::string Physics::LayerToName(int layer) const {
    return layer >= 0 && layer < 32 ? layers_[layer] : std::string();
}

// ---------------------------------------------------------------- colliders

Collider::Collider() = default;
Collider::~Collider() = default;
MeshCollider::MeshCollider() = default;
RigidBody::RigidBody() = default;

RigidBody* Collider::AttachedBody() const { return NearestBody(Object()); }

void Collider::OnEnable() {
    RigidBody* b = AttachedBody();
    if (b && !isTrigger) {
        b->RebuildShape();
    } else {
        PhysicsOf(*this).Add(this);
    }
}
void Collider::OnDisable() {
    PhysicsOf(*this).Remove(this);
    if (RigidBody* b = AttachedBody(); b && !isTrigger) b->RebuildShape();
}
void Collider::OnDestroy() { PhysicsOf(*this).Remove(this); }

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape() const {
    return std::make_unique<btBoxShape>(btVector3(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f));
}
std::unique_ptr<btCollisionShape> SphereCollider::MakeShape() const {
    return std::make_unique<btSphereShape>(radius);
}

MeshCollider::~MeshCollider() = default;

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape() const {
    if (vertices.empty() || indices.size() < 3)
        return std::make_unique<btBoxShape>(btVector3(0.01f, 0.01f, 0.01f));
    if (AttachedBody()) {
        Vec3 lo = vertices[0], hi = vertices[0];
        for (Vec3 v : vertices) {
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
        }
        Vec3 half = (hi - lo) * 0.5f;
        return std::make_unique<btBoxShape>(
            btVector3(std::max(half.x, 0.01f), std::max(half.y, 0.01f), std::max(half.z, 0.01f)));
    }
    // Indices are checked so that bad content data cannot read outside the vertices.
    size_t triangles = indices.size() / 3;
    for (int i : indices)
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) {
            Log("mesh collider on " + Object().Path() + " has an index outside its vertices");
            return std::make_unique<btBoxShape>(btVector3(0.01f, 0.01f, 0.01f));
        }
    mesh_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(triangles), const_cast<int*>(indices.data()),
        3 * static_cast<int>(sizeof(int)), static_cast<int>(vertices.size()),
        const_cast<btScalar*>(&vertices[0].x), static_cast<int>(sizeof(Vec3)));
    // The tree over the shape's own bounds, as Bullet builds it for a shape.
    Physics::Impl& impl = *PhysicsOf(*this).impl_;
    if (const Physics::Impl::Tree* known = impl.FindTree(vertices, indices)) {
        mesh_->setPremadeAabb(known->lo, known->hi);
        auto shape = std::make_unique<SharedTreeMeshShape>(mesh_.get());
        shape->Use(known->bvh);
        return shape;
    }
    auto shape = std::make_unique<SharedTreeMeshShape>(mesh_.get());
    shape->Use(impl.AddTree(vertices, indices, *mesh_, shape->getLocalAabbMin(),
                            shape->getLocalAabbMax()));
    return shape;
}

void Physics::Add(Collider* c) {
    if (c->standalone_) return;
    c->shape_ = c->MakeShape();
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(c->shape_.get());
    c->placedPosition_ = c->Object().TransformPoint(c->center);
    c->placedRotation_ = c->Object().Rotation();
    c->placedCenter_ = c->center;
    c->placedMoves_ = c->Object().MoveCount();
    obj->setWorldTransform(ToBt(c->placedPosition_, c->placedRotation_));
    obj->setUserIndex(kKindCollider);
    obj->setUserPointer(c);
    obj->setFriction(c->friction);
    obj->setRestitution(c->restitution);
    if (c->isTrigger)
        obj->setCollisionFlags(obj->getCollisionFlags() |
                               btCollisionObject::CF_NO_CONTACT_RESPONSE);
    obj->setCollisionFlags(obj->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    world_->addCollisionObject(obj.get(), c->isTrigger ? kGroupSensor : kGroupStatic,
                               c->isTrigger ? kMaskSensor : kMaskStatic);
    c->standalone_ = std::move(obj);
    standalone_.push_back(c);
}

void Physics::Remove(Collider* c) {
    if (!c->standalone_) return;
    world_->removeCollisionObject(c->standalone_.get());
    c->standalone_.reset();
    c->shape_.reset();
    std::erase(standalone_, c);
}

// ---------------------------------------------------------------- bodies

RigidBody::~RigidBody() = default;

void RigidBody::OnEnable() { Build(); }
void RigidBody::OnDisable() {
    std::vector<Collider*> parts = parts_;
    Remove();
    // With only the body switched off, its colliders stand in the world on their own.
    for (Collider* c : parts)
        if (c->IsActive()) PhysicsOf(*this).Add(c);
}
void RigidBody::OnDestroy() { Remove(); }

void RigidBody::RebuildShape() {
    if (!body_) return;
    Remove();
    Build();
}

bool RigidBody::ShiftPart(const Collider& part, Vec3 shift) {
    if (!body_ || !compound_) return false;
    auto* compound = static_cast<btCompoundShape*>(compound_.get());
    for (size_t i = 0; i < parts_.size() && i < partOrigins_.size(); ++i) {
        if (parts_[i] != &part) continue;
        int index = static_cast<int>(i);
        btTransform t = compound->getChildTransform(index);
        t.setOrigin(ToBt(partOrigins_[i] + shift));
        compound->updateChildTransform(index, t, true);
        body_->setUserIndex2(kBoundsStale);
        return true;
    }
    return false;
}

void RigidBody::Build() {
    if (body_ || !IsActive()) return;
    parts_.clear();
    partOrigins_.clear();
    childShapes_.clear();
    auto compound = std::make_unique<btCompoundShape>();
    Vec3 origin = Object().Position();
    Quat inv = Object().Rotation().Inverse();
    // This object and its descendants, short of objects that are bodies themselves.
    std::vector<SceneObject*> stack{&Object()};
    float friction = 0.8f, restitution = 0.0f;
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->ActiveInHierarchy()) continue;
        if (o != &Object() && o->Get<RigidBody>()) continue;
        for (auto& comp : o->Components()) {
            auto* col = dynamic_cast<Collider*>(comp.get());
            if (!col || col->isTrigger || !col->Enabled() || col->Destroyed()) continue;
            Vec3 localPos = inv.Rotate(o->TransformPoint(col->center) - origin) - centerOfMass;
            Quat localRot = inv * o->Rotation();
            PhysicsOf(*this).Remove(col);  // it stood alone until this body took it
            childShapes_.push_back(col->MakeShape());
            compound->addChildShape(ToBt(localPos, localRot), childShapes_.back().get());
            parts_.push_back(col);
            partOrigins_.push_back(localPos);
            if (parts_.size() == 1) {
                friction = col->friction;
                restitution = col->restitution;
            }
        }
        for (SceneObject* c : o->Children()) stack.push_back(c);
    }
    btVector3 inertia(0, 0, 0);
    float m = isKinematic ? 0.0f : std::max(mass, 0.001f);
    if (m > 0) {
        if (compound->getNumChildShapes() > 0)
            compound->calculateLocalInertia(m, inertia);
        else
            inertia = btVector3(m, m, m);
    }
    std::unique_ptr<btMotionState> motion;
    btTransform start =
        ToBt(Object().Position() + Object().Rotation().Rotate(centerOfMass), Object().Rotation());
    btRigidBody::btRigidBodyConstructionInfo info(m, nullptr, compound.get(), inertia);
    info.m_startWorldTransform = start;
    info.m_friction = friction;
    info.m_restitution = restitution;
    info.m_linearDamping = std::clamp(drag, 0.0f, 1.0f);
    info.m_angularDamping = std::clamp(angularDrag, 0.0f, 1.0f);
    body_ = std::make_unique<btRigidBody>(info);
    compound_ = std::move(compound);
    body_->setUserIndex(kKindBody);
    body_->setUserPointer(this);
    body_->setActivationState(DISABLE_DEACTIVATION);
    if (isKinematic)
        body_->setCollisionFlags(body_->getCollisionFlags() |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
    Physics& ph = PhysicsOf(*this);
    ph.Add(this);
    if (!useGravity) {
        body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(btVector3(0, 0, 0));
    }
    SetConstraints(constraints_);
    if (!isKinematic) {
        body_->setLinearVelocity(ToBt(pendingVelocity_) * body_->getLinearFactor());
        body_->setAngularVelocity(ToBt(pendingAngular_) * body_->getAngularFactor());
    }
}

void RigidBody::Remove() {
    if (!body_) return;
    pendingVelocity_ = FromBt(body_->getLinearVelocity());
    pendingAngular_ = FromBt(body_->getAngularVelocity());
    PhysicsOf(*this).Remove(this);
    body_.reset();
    compound_.reset();
    childShapes_.clear();
    parts_.clear();
    partOrigins_.clear();
}

Vec3 RigidBody::Velocity() const {
    return body_ ? FromBt(body_->getLinearVelocity()) : pendingVelocity_;
}
void RigidBody::SetVelocity(Vec3 v) {
    pendingVelocity_ = v;
    if (body_) {
        body_->setLinearVelocity(ToBt(v));
        body_->activate(true);
    }
}
Vec3 RigidBody::AngularVelocity() const {
    return body_ ? FromBt(body_->getAngularVelocity()) : pendingAngular_;
}
void RigidBody::SetAngularVelocity(Vec3 v) {
    pendingAngular_ = v;
    if (body_) {
        body_->setAngularVelocity(ToBt(v));
        body_->activate(true);
    }
}

void RigidBody::SetConstraints(uint8_t constraints) {
    constraints_ = constraints & FreezeAll;
    if (!body_) return;
    body_->setLinearFactor(Factor(constraints_, FreezePositionX, FreezePositionY, FreezePositionZ));
    body_->setAngularFactor(
        Factor(constraints_, FreezeRotationX, FreezeRotationY, FreezeRotationZ));
    // A frozen axis also loses its speed, or Bullet would keep integrating it.
    body_->setLinearVelocity(body_->getLinearVelocity() * body_->getLinearFactor());
    body_->setAngularVelocity(body_->getAngularVelocity() * body_->getAngularFactor());
    body_->activate(true);
}

void RigidBody::AddForce(Vec3 force) {
    if (body_ && !isKinematic) {
        body_->applyCentralForce(ToBt(force));
        body_->activate(true);
    }
}
void RigidBody::AddImpulse(Vec3 impulse) {
    if (body_ && !isKinematic) {
        body_->applyCentralImpulse(ToBt(impulse));
        body_->activate(true);
    }
}

// Moved by code: the body jumps there, keeping its velocity, and forgets old contacts.
void RigidBody::OnMovedByCode() {
    if (!body_ || isKinematic) return;
    btTransform t =
        ToBt(Object().Position() + Object().Rotation().Rotate(centerOfMass), Object().Rotation());
    body_->setWorldTransform(t);
    body_->setInterpolationWorldTransform(t);
    body_->activate(true);
    btDiscreteDynamicsWorld& w = PhysicsOf(*this).World();
    if (body_->getBroadphaseHandle())
        w.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(
            body_->getBroadphaseHandle(), w.getDispatcher());
    w.updateSingleAabb(body_.get());
}

void Physics::Add(RigidBody* b) {
    int group = b->isKinematic ? kGroupKinematic : kGroupDynamic;
    int mask = b->isKinematic ? kMaskKinematic : kMaskDynamic;
    world_->addRigidBody(b->body_.get(), group, mask);
    bodies_.push_back(b);
}
void Physics::Remove(RigidBody* b) {
    world_->removeRigidBody(b->body_.get());
    std::erase(bodies_, b);
}

// ---------------------------------------------------------------- stepping

void Physics::Step(float dt) {
    // Things moved by code since the last step: kinematic bodies and standalone colliders.
    for (RigidBody* b : bodies_) {
        if (!b->isKinematic) continue;
        SceneObject& o = b->Object();
        btTransform t = ToBt(o.Position() + o.Rotation().Rotate(b->centerOfMass), o.Rotation());
        if (!(t == b->body_->getWorldTransform())) {
            b->body_->setWorldTransform(t);
            world_->updateSingleAabb(b->body_.get());
        }
    }
    for (Collider* c : standalone_) {
        const SceneObject& o = c->Object();
        if (o.MoveCount() == c->placedMoves_ && c->center == c->placedCenter_) continue;
        Vec3 p = o.TransformPoint(c->center);
        Quat q = o.Rotation();
        c->placedCenter_ = c->center;
        c->placedMoves_ = o.MoveCount();
        if (p == c->placedPosition_ && q == c->placedRotation_) continue;
        c->placedPosition_ = p;
        c->placedRotation_ = q;
        c->standalone_->setWorldTransform(ToBt(p, q));
        world_->updateSingleAabb(c->standalone_.get());
    }
    world_->stepSimulation(dt, 0, dt);
    for (RigidBody* b : bodies_) {
        if (b->isKinematic) continue;
        const btTransform& t = b->body_->getWorldTransform();
        Quat q = FromBt(t.getRotation());
        b->Object().PlaceFromPhysics(FromBt(t.getOrigin()) - q.Rotate(b->centerOfMass), q);
    }
    DispatchEvents();
}

namespace {
struct PendingEvent {
    Collider* a;
    Collider* b;
    uint64_t idA;
    uint64_t idB;
};

// Tells every active component of an object, and of the body's object when the
// collider sits below it.
template <class Fn>
void Deliver(Collider& own, Fn&& fn) {
    SceneObject& o = own.Object();
    RigidBody* body = NearestBody(o);
    std::vector<SceneObject*> targets{&o};
    if (body && &body->Object() != &o) targets.push_back(&body->Object());
    for (SceneObject* t : targets) {
        std::vector<Component*> comps;
        for (auto& c : t->Components()) comps.push_back(c.get());
        for (Component* c : comps) fn(*c);
    }
}
}  // namespace

// A collider of a body counts as its body; a standalone collider as itself.
uint64_t Physics::EntityId(const Collider& c) {
    if (c.isTrigger) return c.Id();
    RigidBody* b = NearestBody(c.Object());
    return b ? b->Id() : c.Id();
}

Collider* Physics::Resolve(const btCollisionObject* o, int part) {
    if (o->getUserIndex() == kKindCollider) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() != kKindBody) return nullptr;
    const auto* b = static_cast<const RigidBody*>(o->getUserPointer());
    if (b->parts_.empty()) return nullptr;
    if (part >= 0 && static_cast<size_t>(part) < b->parts_.size()) return b->parts_[part];
    return b->parts_[0];
}

Surface Physics::SurfaceOf(const btCollisionObject& o) {
    const Collider* c = Resolve(&o, -1);
    return c ? c->surface : Surface{};
}

void Physics::DispatchEvents() {
    std::set<std::pair<uint64_t, uint64_t>> now;
    std::vector<PendingEvent> fresh;
    // The colliders met in this step, each with its entity: a manifold of
    // many points asks for the same few, and finding the body of one walks
    // its parents' components.
    std::vector<std::pair<const Collider*, uint64_t>> entities;
    auto entityOf = [&entities](const Collider& c) {
        for (const auto& [collider, id] : entities)
            if (collider == &c) return id;
        entities.emplace_back(&c, EntityId(c));
        return entities.back().second;
    };
    btDispatcher* d = world_->getDispatcher();
    const int manifolds = d->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* man = d->getManifoldByIndexInternal(m);
        const btCollisionObject* a = man->getBody0();
        const btCollisionObject* b = man->getBody1();
        bool trigger = (a->getCollisionFlags() | b->getCollisionFlags()) &
                       btCollisionObject::CF_NO_CONTACT_RESPONSE;
        // The points of a manifold are mostly of the same two colliders:
        // once their pair is in, the rest of them have nothing to add.
        const Collider* doneA = nullptr;
        const Collider* doneB = nullptr;
        for (int j = 0; j < man->getNumContacts(); ++j) {
            const btManifoldPoint& pt = man->getContactPoint(j);
            Collider* ca = Resolve(a, pt.m_index0);
            Collider* cb = Resolve(b, pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            if (ca == doneA && cb == doneB) continue;
            // One entry per body (a truck of several colliders enters a zone
            // once); the collider that touched first is the one reported.
            std::pair<uint64_t, uint64_t> key = std::minmax(entityOf(*ca), entityOf(*cb));
            if (now.count(key)) {
                doneA = ca;
                doneB = cb;
                continue;
            }
            float dist = pt.getDistance();
            bool was = touching_.count(key) != 0;
            // Once touching, a pair stays so while Bullet keeps points for it.
            if (!was && dist > (trigger ? 0.0f : kContactEnter)) continue;
            now.insert(key);
            doneA = ca;
            doneB = cb;
            if (!was) fresh.push_back({ca, cb, ca->Id(), cb->Id()});
        }
    }
    touching_.swap(now);

    Engine& e = Engine::Current();
    for (const PendingEvent& ev : fresh) {
        if (!e.IsAlive(ev.idA) || !e.IsAlive(ev.idB)) continue;
        if (!ev.a->IsActive() || !ev.b->IsActive()) continue;
        if (ev.a->isTrigger || ev.b->isTrigger) {
            Collider* zone = ev.a->isTrigger ? ev.a : ev.b;
            Collider* other = zone == ev.a ? ev.b : ev.a;
            // A trigger volume riding on a body does not trigger on that body itself.
            RigidBody* zoneBody = NearestBody(zone->Object());
            if (zoneBody && zoneBody == NearestBody(other->Object())) continue;
            Deliver(*zone, [&](Component& c) {
                if (c.IsActive() && e.IsAlive(other->Id())) c.OnTriggerEnter(*other);
            });
            Deliver(*other, [&](Component& c) {
                if (c.IsActive() && e.IsAlive(zone->Id())) c.OnTriggerEnter(*zone);
            });
        } else {
            auto contactFor = [](Collider& other) {
                Contact ct;
                ct.other = &other.Object();
                ct.otherBody = NearestBody(other.Object());
                ct.otherLayer = other.Object().layer;
                return ct;
            };
            Contact forA = contactFor(*ev.b);
            Contact forB = contactFor(*ev.a);
            Deliver(*ev.a, [&](Component& c) {
                if (c.IsActive()) c.OnContactStart(forA);
            });
            if (!e.IsAlive(ev.idB)) continue;
            Deliver(*ev.b, [&](Component& c) {
                if (c.IsActive()) c.OnContactStart(forB);
            });
        }
    }
}

namespace {
// Exact ray against a box in its own frame (slab test). Bullet's convex
// casts lose precision on big boxes, such as a whole level's ground in one
// collider, and let wheels drop through at places.
bool RayBox(const btTransform& box, const btVector3& half, const btVector3& from,
            const btVector3& to, btScalar& fraction, btVector3& normal) {
    btTransform inv = box.inverse();
    btVector3 p = inv * from;
    btVector3 d = inv * to - p;
    btScalar lo = 0, hi = 1;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (btFabs(d[i]) < btScalar(1e-9)) {
            if (p[i] < -half[i] || p[i] > half[i]) return false;
            continue;
        }
        btScalar t1 = (-half[i] - p[i]) / d[i];
        btScalar t2 = (half[i] - p[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > lo) {
            lo = t1;
            axis = i;
        }
        hi = std::min(hi, t2);
        if (lo > hi) return false;
    }
    fraction = lo;
    btVector3 n(0, 0, 0);
    if (axis >= 0)
        n[axis] = d[axis] > 0 ? -1 : 1;
    else
        n = -d.normalized();  // starts inside: push straight back along the ray
    normal = box.getBasis() * n;
    return true;
}

}  // namespace

bool Physics::CastRay(const btCollisionObject& o, const btVector3& from, const btVector3& to,
                      btScalar& fraction, btVector3& normal) {
    const btCollisionShape* shape = o.getCollisionShape();
    const btTransform& t = o.getWorldTransform();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
        return RayBox(t, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), from,
                      to, fraction, normal);
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        bool allBoxes = true;
        bool hit = false;
        fraction = 2;
        for (int i = 0; i < compound->getNumChildShapes() && allBoxes; ++i) {
            const btCollisionShape* child = compound->getChildShape(i);
            if (child->getShapeType() != BOX_SHAPE_PROXYTYPE) {
                allBoxes = false;
                break;
            }
            btScalar f;
            btVector3 n;
            if (RayBox(t * compound->getChildTransform(i),
                       static_cast<const btBoxShape*>(child)->getHalfExtentsWithMargin(), from, to,
                       f, n) &&
                f < fraction) {
                fraction = f;
                normal = n;
                hit = true;
            }
        }
        if (allBoxes) return hit;
    }
    // Meshes and the rest: Bullet's own ray test is exact enough for them.
    btCollisionWorld::ClosestRayResultCallback ray(from, to);
    btTransform a, b;
    a.setIdentity();
    b.setIdentity();
    a.setOrigin(from);
    b.setOrigin(to);
    btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(&o), shape, t, ray);
    if (!ray.hasHit()) return false;
    fraction = ray.m_closestHitFraction;
    normal = ray.m_hitNormalWorld;
    return true;
}

bool Physics::Raycast(Vec3 from, Vec3 direction, float maxDistance, RaycastHit& hit,
                      const RigidBody* ignore) const {
    btVector3 a = ToBt(from), b = ToBt(from + direction.Normalized() * maxDistance);
    // Candidates from the broadphase, then an exact test each: Bullet's own
    // convex ray cast misses spots on very large boxes (a whole level's ground).
    struct Candidates : btBroadphaseAabbCallback {
        std::vector<const btCollisionObject*> objects;
        bool process(const btBroadphaseProxy* proxy) override {
            objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return true;
        }
    } found;
    btVector3 lo = a, hi = a;
    lo.setMin(b);
    hi.setMax(b);
    world_->getBroadphase()->aabbTest(lo, hi, found);
    const btCollisionObject* ignored = ignore ? ignore->Bullet() : nullptr;
    const btCollisionObject* best = nullptr;
    btScalar bestFraction = 2;
    btVector3 bestNormal(0, 1, 0);
    for (const btCollisionObject* o : found.objects) {
        if (o == ignored || (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
            continue;
        btScalar f = 0;
        btVector3 n;
        if (CastRay(*o, a, b, f, n) && f < bestFraction) {
            best = o;
            bestFraction = f;
            bestNormal = n;
        }
    }
    if (!best) return false;
    hit.point = FromBt(a.lerp(b, bestFraction));
    hit.normal = FromBt(bestNormal.normalized());
    hit.distance = bestFraction * maxDistance;
    hit.collider = Resolve(best, -1);
    hit.object = hit.collider ? &hit.collider->Object() : nullptr;
    return true;
}

}  // namespace engine
