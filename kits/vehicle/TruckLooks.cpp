#include "kits/vehicle/TruckLooks.h"

#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "engine/render.h"
#include "kits/vehicle/TruckController.h"
#include "kits/vehicle/TruckFactory.h"

namespace kits {

namespace {

using engine::Color;
using engine::Vec3;

constexpr Color kGlass{0.08f, 0.12f, 0.16f, 1};
constexpr Color kChrome{0.72f, 0.74f, 0.78f, 1};
constexpr Color kDark{0.12f, 0.12f, 0.13f, 1};
constexpr Color kLamp{1.0f, 0.95f, 0.75f, 1};
constexpr Color kTailLamp{0.85f, 0.08f, 0.05f, 1};
constexpr Color kAmber{1.0f, 0.6f, 0.1f, 1};

void Look(engine::Engine& e, engine::SceneObject* parent, const std::string& name, Vec3 at,
          Vec3 size, const char* mesh, Color color) {
    engine::SceneObject* o = e.CreateObject(name, parent);
    o->SetLocalPosition(at);
    auto* v = o->Add<engine::MeshView>();
    v->mesh = mesh;
    v->size = size;
    v->material = {"Look" + name, color};
}

}  // namespace

void AddTruckLooks(engine::Engine& e, engine::SceneObject* root, const TruckSpec& s) {
    engine::Engine::BuildScope build(e);
    engine::SceneObject* looks = e.CreateObject("Looks", root);
    const float frameBottom = s.wheelRadius + s.groundClearance;
    const float frameTop = frameBottom + s.chassisSize.y;
    const float front = s.chassisSize.z * 0.5f;
    const float cabZ = front - s.cabSize.z * 0.5f;
    const float cabY = frameTop + s.cabSize.y * 0.5f;
    const float cabFront = cabZ + s.cabSize.z * 0.5f;
    const float halfCab = s.cabSize.x * 0.5f;

    // Glass: the windscreen over the upper front and a window in each door.
    Look(e, looks, "Windscreen", {0, cabY + s.cabSize.y * 0.17f, cabFront + 0.02f},
         {s.cabSize.x * 0.86f, s.cabSize.y * 0.36f, 0.05f}, "box", kGlass);
    for (float side : {-1.0f, 1.0f}) {
        const char* tag = side < 0 ? "L" : "R";
        Look(e, looks, std::string("DoorWindow") + tag,
             {side * (halfCab + 0.02f), cabY + s.cabSize.y * 0.17f, cabZ + s.cabSize.z * 0.18f},
             {0.05f, s.cabSize.y * 0.32f, s.cabSize.z * 0.42f}, "box", kGlass);
        Look(e, looks, std::string("Headlamp") + tag,
             {side * (halfCab - 0.35f), frameTop + 0.35f, cabFront + 0.03f}, {0.42f, 0.22f, 0.06f},
             "box", kLamp);
        Look(e, looks, std::string("Indicator") + tag,
             {side * (halfCab - 0.05f), frameTop + 0.35f, cabFront + 0.03f}, {0.12f, 0.18f, 0.06f},
             "box", kAmber);
        Look(e, looks, std::string("Mirror") + tag,
             {side * (halfCab + 0.25f), cabY + s.cabSize.y * 0.15f, cabFront - 0.25f},
             {0.1f, 0.45f, 0.2f}, "box", kDark);
        // Fuel tank under the cab's back, outside the rails.
        Look(e, looks, std::string("FuelTank") + tag,
             {side * (halfCab - 0.35f), frameBottom + 0.05f, cabZ - s.cabSize.z * 0.5f - 0.8f},
             {0.6f, 0.6f, 1.3f}, "cylinder", kChrome);
        // Exhaust stack behind the cab.
        Look(e, looks, std::string("Exhaust") + tag,
             {side * (halfCab - 0.25f), frameTop + s.cabSize.y * 0.6f,
              cabZ - s.cabSize.z * 0.5f - 0.15f},
             {0.16f, s.cabSize.y * 1.2f, 0.16f}, "cylinder", kChrome);
        Look(e, looks, std::string("TailLamp") + tag,
             {side * (halfCab - 0.2f), frameTop, -front - 0.03f}, {0.3f, 0.15f, 0.06f}, "box",
             kTailLamp);
    }
    Look(e, looks, "Grille", {0, frameTop + s.cabSize.y * 0.2f - 0.2f, cabFront + 0.03f},
         {s.cabSize.x * 0.45f, s.cabSize.y * 0.3f, 0.05f}, "box", kChrome);
    Look(e, looks, "Bumper", {0, frameBottom + 0.05f, front + 0.12f},
         {s.cabSize.x + 0.1f, 0.35f, 0.25f}, "box", kDark);
    Look(e, looks, "SunVisor", {0, frameTop + s.cabSize.y + 0.08f, cabFront - 0.1f},
         {s.cabSize.x * 0.95f, 0.16f, 0.45f}, "box", kDark);
    Look(e, looks, "RoofLamps", {0, frameTop + s.cabSize.y + 0.2f, cabFront - 0.15f},
         {s.cabSize.x * 0.5f, 0.08f, 0.1f}, "box", kAmber);

    // The fifth wheel over the rear axle, and mudguards over the rear wheels.
    const auto wheels = TruckWheelCenters(s);
    const float rearZ = wheels[2].z;
    Look(e, looks, "FifthWheel", {0, frameTop + 0.06f, rearZ}, {1.2f, 0.12f, 1.1f}, "cylinder",
         kDark);
    for (size_t i = 2; i < 4; ++i) {
        const Vec3 w = wheels[i];
        Look(e, looks, i == 2 ? "MudguardL" : "MudguardR", {w.x, w.y + s.wheelRadius + 0.08f, w.z},
             {0.55f, 0.06f, s.wheelRadius * 2.3f}, "box", kDark);
    }
}

void AddTrailerLooks(engine::Engine& e, engine::SceneObject* root, const TrailerSpec& s) {
    engine::Engine::BuildScope build(e);
    engine::SceneObject* looks = e.CreateObject("Looks", root);
    const float half = s.deckSize.z * 0.5f;
    const float top = s.deckHeight + s.deckSize.y;
    for (float side : {-1.0f, 1.0f}) {
        const char* tag = side < 0 ? "L" : "R";
        // Beams under the deck and a rub rail along its edge.
        Look(e, looks, std::string("Beam") + tag, {side * 0.5f, s.deckHeight - 0.2f, 0},
             {0.2f, 0.4f, s.deckSize.z * 0.95f}, "box", kDark);
        Look(e, looks, std::string("Rail") + tag,
             {side * (s.deckSize.x * 0.5f + 0.02f), s.deckHeight + s.deckSize.y * 0.5f, 0},
             {0.06f, s.deckSize.y + 0.04f, s.deckSize.z}, "box", kAmber);
        Look(e, looks, std::string("TailLamp") + tag,
             {side * (s.deckSize.x * 0.5f - 0.3f), s.deckHeight - 0.1f, -half - 0.03f},
             {0.35f, 0.18f, 0.06f}, "box", kTailLamp);
        // Mudguards over the axle group.
        const float axles = static_cast<float>(std::max(s.axles, 1));
        const float mid = -half + s.rearAxleFromBack + (axles - 1) * s.axleSpacing * 0.5f;
        Look(e, looks, std::string("Mudguard") + tag,
             {side * s.trackWidth * 0.5f, s.wheelRadius * 2.0f + 0.1f, mid},
             {0.55f, 0.06f, (axles - 1) * s.axleSpacing + s.wheelRadius * 2.4f}, "box", kDark);
    }
    Look(e, looks, "RearBumper", {0, s.deckHeight - 0.45f, -half + 0.1f},
         {s.deckSize.x * 0.9f, 0.15f, 0.15f}, "box", kDark);
    if (s.kind == TrailerSpec::Kind::Tanker) {
        // Bands round the barrel and a walkway on top.
        const float tankY = top + s.tankSize.y * 0.5f;
        for (int i = 0; i < 4; ++i) {
            const float z =
                -s.tankSize.z * 0.5f + s.tankSize.z * (0.15f + 0.233f * static_cast<float>(i));
            Look(e, looks, "Band" + std::to_string(i + 1), {0, tankY, z},
                 {s.tankSize.x * 1.03f, s.tankSize.y * 1.03f, 0.18f}, "cylinder", kChrome);
        }
        Look(e, looks, "Walkway", {0, top + s.tankSize.y + 0.03f, 0},
             {0.5f, 0.06f, s.tankSize.z * 0.8f}, "box", kDark);
    }
}

}  // namespace kits
