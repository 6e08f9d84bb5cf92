// engine/physics: Bullet rigid bodies, colliders, trigger zones, contacts and layers.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

class btCollisionShape;
class btCollisionObject;
class btRigidBody;
class btDiscreteDynamicsWorld;
class btTriangleIndexVertexArray;
class btVector3;

namespace engine {

class RigidBody;

// What a wheel rolling on a collider feels: rolling resistance on top of the
// tyre's own (a share of the weight on that wheel) and a factor on the tyre's
// grip. Roads keep the defaults; grass and gravel drag and slip.
struct Surface {
    float rollingResistance = 0.0f;
    float grip = 1.0f;
};

// Axis freezes of a body, as bits.
enum Constraint : uint8_t {
    FreezeNone = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePositionZ = 4,
    FreezeRotationX = 8,
    FreezeRotationY = 16,
    FreezeRotationZ = 32,
    FreezePosition = 7,
    FreezeRotation = 56,
    FreezeAll = 63,
};

// Base of the colliders. A solid collider on a body's object (or below it,
// short of another body) is part of that body; any other collider stands in
// the world on its own, static, following its object if the object moves.
// A trigger zone reports entries and lets bodies pass.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;
    bool isTrigger = false;
    Vec3 center{};  // offset in the object's own frame
    float friction = 0.8f;
    float restitution = 0.0f;
    Surface surface{};

    // The body this collider belongs to (itself standing alone when null).
    RigidBody* AttachedBody() const;
    // Makes a new shape of this collider (the caller owns it).
    virtual std::unique_ptr<btCollisionShape> MakeShape() const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Physics;
    friend class RigidBody;
    std::unique_ptr<btCollisionShape> shape_;  // standalone only
    std::unique_ptr<btCollisionObject> standalone_;
    Vec3 placedPosition_{};
    Quat placedRotation_{};
    // What the placement was read from, so a collider that stands still
    // (the whole scenery) costs no reading at all.
    Vec3 placedCenter_{};
    uint64_t placedMoves_ = 0;
};

class BoxCollider : public Collider {
    ENGINE_COMPONENT(BoxCollider)
public:
    Vec3 size{1, 1, 1};
    std::unique_ptr<btCollisionShape> MakeShape() const override;
};

class SphereCollider : public Collider {
    ENGINE_COMPONENT(SphereCollider)
public:
    float radius = 0.5f;
    std::unique_ptr<btCollisionShape> MakeShape() const override;
};

// A static triangle mesh (roads, terrain). On a body it counts as a box of its bounds.
class MeshCollider : public Collider {
    ENGINE_COMPONENT(MeshCollider)
public:
    std::vector<Vec3> vertices;
    std::vector<int> indices;  // three per triangle
    std::unique_ptr<btCollisionShape> MakeShape() const override;
    MeshCollider();
    ~MeshCollider() override;

private:
    mutable std::unique_ptr<btTriangleIndexVertexArray> mesh_;
};

class RigidBody : public Component {
    ENGINE_COMPONENT(RigidBody)
public:
    RigidBody();
    float mass = 1.0f;
    bool isKinematic = false;  // moved by code, pushes others
    bool useGravity = true;
    float drag = 0.0f;  // linear damping
    float angularDrag = 0.05f;
    Vec3 centerOfMass{};  // in the object's frame

    Vec3 Velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(Vec3 v);
    uint8_t Constraints() const { return constraints_; }
    void SetConstraints(uint8_t constraints);
    void AddForce(Vec3 force);
    void AddImpulse(Vec3 impulse);
    // Bullet's body while the object is active, else null.
    btRigidBody* Bullet() const { return body_.get(); }
    // Colliders are read when the body enters the world; call after changing them.
    void RebuildShape();
    // Moves one of the body's colliders by `shift` (the body's frame) from
    // where it was built, in place: the body keeps its motion, its contacts
    // and every joint on it (a rebuild would not). False when `part` is not
    // one of this body's colliders or the body is not in the world.
    bool ShiftPart(const Collider& part, Vec3 shift);
    ~RigidBody() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnMovedByCode() override;

private:
    friend class Physics;
    friend class Collider;
    void Build();
    void Remove();
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCollisionShape> compound_;
    std::vector<std::unique_ptr<btCollisionShape>> childShapes_;
    std::vector<Collider*> parts_;   // compound child index -> collider
    std::vector<Vec3> partOrigins_;  // each child's place as built
    uint8_t constraints_ = FreezeNone;
    Vec3 pendingVelocity_{};
    Vec3 pendingAngular_{};
};

struct RaycastHit {
    Vec3 point{};
    Vec3 normal{};
    float distance = 0;
    Collider* collider = nullptr;
    SceneObject* object = nullptr;
};

class Physics {
public:
    Physics();
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    btDiscreteDynamicsWorld& World() { return *world_; }
    Vec3 Gravity() const;
    void SetGravity(Vec3 g);

    // Named layers: "Default" is 0; a new name gets the next free number (up to 31).
    int LayerNamed(std::string_view name);
    // -1 for a name never registered.
    int NameToLayer(std::string_view name) const;
    std::string LayerToName(int layer) const;

    // Closest solid (not trigger) hit along a ray, skipping `ignore`'s body.
    bool Raycast(Vec3 from, Vec3 direction, float maxDistance, RaycastHit& hit,
                 const RigidBody* ignore = nullptr) const;

    // Exact ray test from `from` to `to` against one collision object (boxes
    // and compounds of boxes by slab test, other shapes by Bullet's test).
    static bool CastRay(const btCollisionObject& o, const btVector3& from, const btVector3& to,
                        float& fraction, btVector3& normal);
    // The surface of what a collision object of this world is (a standalone
    // collider's own; a body's, its first collider's); the default otherwise.
    static Surface SurfaceOf(const btCollisionObject& o);

    // One fixed step: place moved standalone colliders and kinematic bodies,
    // simulate, copy body placements back to their objects, then tell both
    // objects of each new trigger entry and new contact.
    void Step(float dt);

    size_t BodyCount() const { return bodies_.size(); }

private:
    friend class RigidBody;
    friend class Collider;
    friend class MeshCollider;
    void Add(RigidBody* b);
    void Remove(RigidBody* b);
    void Add(Collider* c);
    void Remove(Collider* c);
    void DispatchEvents();
    static Collider* Resolve(const btCollisionObject* o, int part);
    static uint64_t EntityId(const Collider& c);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    btDiscreteDynamicsWorld* world_ = nullptr;
    std::vector<RigidBody*> bodies_;
    std::vector<Collider*> standalone_;
    std::array<std::string, 32> layers_{};
    std::set<std::pair<uint64_t, uint64_t>> touching_;
};

}  // namespace engine
