// kits/vehicle: the raycast wheels that carry a truck or a trailer body on
// Bullet's raycast vehicle, with a ground probe of our own.
#pragma once

#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/physics.h"

class btCollisionObject;
class btRaycastVehicle;

namespace engine {
class RigidBody;
}

namespace kits {

// Tyres and suspension of a set of wheels, laid out in the owning object's frame.
struct WheelSetup {
    struct Wheel {
        engine::Vec3 center{};  // wheel centre at rest on flat ground
        bool front = false;
    };
    std::vector<Wheel> wheels;
    float radius = 0.5f;
    float suspensionRest = 0.35f;
    float stiffness = 45.0f;  // per unit of body mass, as Bullet counts it
    float damping = 4.5f;
    float frictionSlip = 1.4f;
    // Share of the side force that rolls the body; low keeps tall bodies upright.
    float rollInfluence = 0.1f;
};

// One raycast vehicle riding on an engine body. The body is rebuilt whenever
// its object is hidden and shown again, so the wheels follow the body pointer
// and never touch a body the engine has freed: Sync makes them ride on the
// current one, and the vehicle skips its step while its body is not current.
class RaycastWheels {
public:
    RaycastWheels();
    ~RaycastWheels();
    RaycastWheels(const RaycastWheels&) = delete;
    RaycastWheels& operator=(const RaycastWheels&) = delete;

    // Rides on the body's current Bullet body, building the vehicle anew when
    // that body changed. False while the body is out of the world.
    bool Sync(engine::RigidBody& body, const WheelSetup& setup);
    // Takes the vehicle out of the world (safe to call at any time).
    void Remove();
    // The vehicle, when it rides on the body's current Bullet body.
    btRaycastVehicle* Vehicle() const;
    // Other bodies the wheel rays pass through (a coupled truck or trailer).
    void SetPassThrough(std::vector<const btCollisionObject*> bodies);
    int WheelsOnGround() const;
    // What a wheel stood on in the last physics step (the default off the ground).
    engine::Surface GroundSurface(int wheel) const;
    // Wheel centre and rotation in the world, for the visible wheels.
    bool WheelPlacement(int wheel, engine::Vec3& position, engine::Quat& rotation) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kits
