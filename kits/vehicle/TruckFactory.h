// kits/vehicle: builders of the truck and trailer bodies (colliders, body,
// controller and visible wheels), for the truck templates of the content.
#pragma once

#include <string>

#include "engine/engine.h"
#include "kits/vehicle/TruckController.h"
#include "kits/vehicle/TruckLooks.h"

namespace kits {

// A trailer's build. Its frame has its origin on the ground under the middle
// of the deck, z toward the truck.
struct TrailerSpec {
    enum class Kind { Flatbed, Tanker };
    std::string name = "Trailer";
    Kind kind = Kind::Flatbed;
    // 0: the kind's own (TrailerMassKg). The brakes, 0: enough for the
    // trailer's share of a service stop (kTrailerBrakingPerKg per kilogram).
    float massKg = 0;
    engine::Vec3 deckSize{2.5f, 0.35f, 12.0f};
    float deckHeight = 1.3f;                   // underside of the deck when coupled and level
    engine::Vec3 tankSize{2.3f, 2.0f, 10.5f};  // tankers only, a box standing in for the barrel
    float kingpinFromFront = 1.2f;
    float legsFromFront = 2.6f;
    float legsClearance = 0.05f;  // the landing legs' gap to the ground while coupled
    float wheelRadius = 0.5f;
    float trackWidth = 2.0f;
    float axleSpacing = 1.3f;
    int axles = 2;
    float rearAxleFromBack = 1.6f;
    float suspensionRest = 0.3f;
    float suspensionStiffness = 40.0f;
    float suspensionDamping = 4.5f;
    float frictionSlip = 1.4f;
    float maxBrakeForceN = 0;
    float couplingDistance = 1.2f;
};

// A flatbed's tare with its gear (the loose cargo on it weighs what the level
// says), and a tanker filled with oil: the laden rig.
float TrailerMassKg(TrailerSpec::Kind kind);
// The trailer's service brakes, N per kilogram it weighs: a little below the
// trucks', so a laden rig takes longer to stop.
inline constexpr float kTrailerBrakingPerKg = 5.6f;

// The truck's root object at the origin: chassis and cab colliders, a body
// with the truck's mass and centre of mass, its TruckController and the four
// visible wheels "WheelFL", "WheelFR", "WheelRL", "WheelRR". Built inside a
// build scope, so the caller can place it before its creation steps run.
engine::SceneObject* BuildTruckBody(engine::Engine& engine, const TruckSpec& spec,
                                    const std::string& name, const TruckLook& look = {});

// A flatbed or tanker trailer: deck (and tank) and landing-leg colliders, a
// body, a Trailer with its axles, and visible wheels "TrailerWheel0", ...
engine::SceneObject* BuildTrailerBody(engine::Engine& engine, const TrailerSpec& spec,
                                      const std::string& name);

}  // namespace kits
