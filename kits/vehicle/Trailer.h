// kits/vehicle: a trailer and the coupling that attaches it to a truck's fifth wheel.
#pragma once

#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/math.h"
#include "engine/physics.h"

namespace kits {

class TruckController;

// A trailer: a body with its own axle(s) on raycast wheels. It is attached
// when a truck's fifth wheel comes within `couplingDistance` of its kingpin.
// The coupling is a ball joint of our own, applied in the physics step, that
// checks both engine bodies every step: hiding, showing or destroying either
// object at any moment leaves nothing behind in the physics world.
class Trailer : public engine::Component {
    ENGINE_COMPONENT(Trailer)
public:
    Trailer();
    ~Trailer() override;

    engine::Vec3 kingpin{0, 1.3f, 4.8f};  // in the trailer's frame
    float couplingDistance = 1.2f;
    bool attachOnContact = true;
    // The landing legs carry the front while parked; coupled, they are wound
    // up by `legsLift` metres, clear of the road when the trailer leans in a
    // bend or crosses a crown.
    engine::Ref<engine::Collider> legs;
    float legsLift = 0.35f;

    // The axle(s): wheel centres at rest in the trailer's frame. Child objects
    // named "TrailerWheel0", "TrailerWheel1", ... show them.
    std::vector<engine::Vec3> wheelPositions;
    float wheelRadius = 0.5f;
    float suspensionRest = 0.3f;
    float suspensionStiffness = 40.0f;
    float suspensionDamping = 4.5f;
    float frictionSlip = 1.4f;
    float maxBrakeForceN = 40000;  // all wheels; follows the truck's brake, holds when parked
    float dragCoefficient = 2.0f;
    float rollingResistance = 0.012f;

    bool Attached() const;
    TruckController* AttachedTo() const;
    // Couples to the truck at once. A trailer farther than `couplingDistance`
    // is first set behind the truck, kingpin on the fifth wheel.
    void AttachTo(TruckController& truck);
    // Couples to the active player vehicle, when there is one.
    void AttachToPlayer();
    // Uncouples; it does not couple on contact again until the fifth wheel
    // has moved away from the kingpin.
    void Detach();
    int WheelsOnGround() const;
    // Kingpin and the coupled truck's fifth wheel in the world.
    engine::Vec3 KingpinPosition() const;

    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void OnEnable() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Couple(TruckController& truck);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kits
