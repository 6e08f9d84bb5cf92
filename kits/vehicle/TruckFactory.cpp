#include "kits/vehicle/TruckFactory.h"

#include <algorithm>

#include "engine/physics.h"
#include "engine/render.h"
#include "kits/vehicle/Trailer.h"
#include "kits/vehicle/TruckLooks.h"

namespace kits {

namespace {

engine::SceneObject* Part(engine::Engine& engine, engine::SceneObject* parent,
                          const std::string& name, engine::Vec3 at, engine::Vec3 size,
                          const std::string& mesh, engine::Color color, bool solid) {
    engine::SceneObject* o = engine.CreateObject(name, parent);
    o->SetLocalPosition(at);
    auto* view = o->Add<engine::MeshView>();
    view->mesh = mesh;
    view->size = size;
    view->material = {name, color};
    if (solid) o->Add<engine::BoxCollider>()->size = size;
    return o;
}

}  // namespace

engine::SceneObject* BuildTruckBody(engine::Engine& engine, const TruckSpec& spec,
                                    const std::string& name, const TruckLook& look) {
    engine::Engine::BuildScope build(engine);
    engine::SceneObject* root = engine.CreateObject(name);

    const float frameBottom = spec.wheelRadius + spec.groundClearance;
    auto* chassis = root->Add<engine::BoxCollider>();
    chassis->size = spec.chassisSize;
    chassis->center = {0, frameBottom + spec.chassisSize.y * 0.5f, 0};
    // The frame's collider spans the truck's width; what shows is the pair of
    // rails between the wheels, so the wheels stand out at the sides.
    engine::Vec3 rails = spec.chassisSize;
    rails.x = std::clamp(spec.trackWidth - 0.7f, 0.6f, spec.chassisSize.x);
    Part(engine, root, "Frame", chassis->center, rails, "box", {0.2f, 0.2f, 0.22f, 1}, false);

    // The cab sits on the frame at the front.
    float cabZ = spec.chassisSize.z * 0.5f - spec.cabSize.z * 0.5f;
    float cabY = frameBottom + spec.chassisSize.y + spec.cabSize.y * 0.5f;
    // What shows of it is the looks' cab, with its glass and dashboard.
    engine::SceneObject* cab = engine.CreateObject("Cab", root);
    cab->SetLocalPosition({0, cabY, cabZ});
    cab->Add<engine::BoxCollider>()->size = spec.cabSize;

    auto* body = root->Add<engine::RigidBody>();
    body->mass = spec.massKg;
    body->centerOfMass = spec.centerOfMass;
    body->angularDrag = 0.1f;

    auto* controller = root->Add<TruckController>();
    controller->spec = spec;

    static constexpr const char* kNames[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    std::array<engine::Vec3, 4> centers = TruckWheelCenters(spec);
    float d = spec.wheelRadius * 2.0f;
    for (int i = 0; i < 4; ++i)
        Part(engine, root, kNames[i], centers[i], {0.45f, d, d}, "wheel", {0.05f, 0.05f, 0.05f, 1},
             false);
    AddTruckLooks(engine, root, spec, look);
    return root;
}

float TrailerMassKg(TrailerSpec::Kind kind) {
    return kind == TrailerSpec::Kind::Tanker ? 26000.0f : 7000.0f;
}

engine::SceneObject* BuildTrailerBody(engine::Engine& engine, const TrailerSpec& spec,
                                      const std::string& name) {
    engine::Engine::BuildScope build(engine);
    engine::SceneObject* root = engine.CreateObject(name);
    const float half = spec.deckSize.z * 0.5f;

    auto* deck = root->Add<engine::BoxCollider>();
    deck->size = spec.deckSize;
    deck->center = {0, spec.deckHeight + spec.deckSize.y * 0.5f, 0};
    Part(engine, root, "Deck", deck->center, spec.deckSize, "box", {0.4f, 0.4f, 0.45f, 1}, false);

    float top = spec.deckHeight + spec.deckSize.y;
    engine::Vec3 com{0, spec.deckHeight + spec.deckSize.y * 0.5f, 0};
    if (spec.kind == TrailerSpec::Kind::Tanker) {
        Part(engine, root, "Tank", {0, top + spec.tankSize.y * 0.5f, 0}, spec.tankSize, "cylinder",
             {0.85f, 0.85f, 0.9f, 1}, true);
        com.y = top + spec.tankSize.y * 0.3f;
    }

    // The landing legs carry the front while parked, a hand's width clear of
    // the road once the kingpin rides on a fifth wheel. Slippery, so the pull
    // onto the fifth wheel does not drag them.
    float legsHeight = std::max(spec.deckHeight - spec.legsClearance, 0.1f);
    engine::SceneObject* legs =
        Part(engine, root, "Legs",
             {0, spec.legsClearance + legsHeight * 0.5f, half - spec.legsFromFront},
             {spec.deckSize.x * 0.8f, legsHeight, 0.3f}, "box", {0.3f, 0.3f, 0.3f, 1}, true);
    legs->Get<engine::BoxCollider>()->friction = 0.3f;

    const float mass = spec.massKg > 0 ? spec.massKg : TrailerMassKg(spec.kind);
    auto* body = root->Add<engine::RigidBody>();
    body->mass = mass;
    body->centerOfMass = com;
    body->angularDrag = 0.1f;

    auto* trailer = root->Add<Trailer>();
    trailer->legs = legs->Get<engine::BoxCollider>();
    trailer->kingpin = {0, spec.deckHeight, half - spec.kingpinFromFront};
    trailer->couplingDistance = spec.couplingDistance;
    trailer->wheelRadius = spec.wheelRadius;
    trailer->suspensionRest = spec.suspensionRest;
    trailer->suspensionStiffness = spec.suspensionStiffness;
    trailer->suspensionDamping = spec.suspensionDamping;
    trailer->frictionSlip = spec.frictionSlip;
    trailer->maxBrakeForceN =
        spec.maxBrakeForceN > 0 ? spec.maxBrakeForceN : mass * kTrailerBrakingPerKg;
    float d = spec.wheelRadius * 2.0f;
    for (int axle = 0; axle < std::max(spec.axles, 1); ++axle) {
        float z = -half + spec.rearAxleFromBack + static_cast<float>(axle) * spec.axleSpacing;
        for (float side : {-1.0f, 1.0f}) {
            engine::Vec3 center{side * spec.trackWidth * 0.5f, spec.wheelRadius, z};
            Part(engine, root, "TrailerWheel" + std::to_string(trailer->wheelPositions.size()),
                 center, {0.45f, d, d}, "wheel", {0.05f, 0.05f, 0.05f, 1}, false);
            trailer->wheelPositions.push_back(center);
        }
    }
    AddTrailerLooks(engine, root, spec);
    return root;
}

}  // namespace kits
