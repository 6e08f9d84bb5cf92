#include "kits/vehicle/TruckLooks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "kits/vehicle/BodyMesh.h"
#include "kits/vehicle/TruckController.h"
#include "kits/vehicle/TruckFactory.h"

namespace kits {

namespace {

using engine::Color;
using engine::Vec3;
using P = BodyMesh::ProfilePoint;

constexpr Color kGlass{0.32f, 0.42f, 0.5f, 0.3f};
constexpr Color kChrome{0.78f, 0.8f, 0.84f, 1};
constexpr Color kGrey{0.3f, 0.31f, 0.33f, 1};
constexpr Color kDark{0.1f, 0.1f, 0.11f, 1};
constexpr Color kRubber{0.06f, 0.06f, 0.06f, 1};
constexpr Color kLamp{1.0f, 0.97f, 0.86f, 1};
constexpr Color kAmber{1.0f, 0.62f, 0.12f, 1};
constexpr Color kDash{0.16f, 0.16f, 0.18f, 1};
constexpr Color kSeat{0.24f, 0.2f, 0.18f, 1};
constexpr Color kGauge{0.3f, 0.5f, 0.55f, 1};
constexpr Color kTailDim{0.42f, 0.05f, 0.04f, 1};
constexpr Color kTailLit{1.0f, 0.12f, 0.08f, 1};
constexpr Color kReverseDim{0.55f, 0.55f, 0.55f, 1};
constexpr Color kReverseLit{1.0f, 1.0f, 0.95f, 1};

// A library mesh shown by a child object at the truck's origin.
engine::MeshView* Show(engine::Engine& e, engine::SceneObject* parent, const std::string& object,
                       const std::string& mesh, BodyMesh& body, Color tint,
                       const std::string& material) {
    e.Meshes().Put(mesh, body.Take());
    engine::SceneObject* o = e.CreateObject(object, parent);
    auto* v = o->Add<engine::MeshView>();
    v->mesh = mesh;
    v->material = {material, tint};
    return v;
}

engine::SceneObject* Mark(engine::Engine& e, engine::SceneObject* parent, const std::string& name,
                          Vec3 at, Vec3 facing) {
    engine::SceneObject* o = e.CreateObject(name, parent);
    o->SetLocalPosition(at);
    o->SetLocalRotation(engine::Quat::LookRotation(facing.Normalized()));
    return o;
}

std::string Key(const TruckSpec& s, const TruckLook& l) {
    auto n = [](float f) { return std::to_string(static_cast<int>(std::lround(f * 100.0f))); };
    return s.name + "/" + std::to_string(static_cast<int>(l.cab)) +
           std::to_string(static_cast<int>(l.roof)) + "/" + n(s.chassisSize.z) + "x" +
           n(s.cabSize.y) + "x" + n(l.paint.r) + n(l.paint.g) + n(l.paint.b);
}

}  // namespace

void AddTruckLooks(engine::Engine& e, engine::SceneObject* root, const TruckSpec& s,
                   const TruckLook& look) {
    engine::Engine::BuildScope build(e);
    engine::SceneObject* looks = e.CreateObject("Looks", root);
    const bool bonnet = look.cab == TruckLook::Cab::Bonnet;
    const bool sleeper = look.roof == TruckLook::Roof::Sleeper;
    const Color paint = look.paint;
    const Color trim = look.chrome ? kChrome : kGrey;

    const float frameBottom = s.wheelRadius + s.groundClearance;
    const float frameTop = frameBottom + s.chassisSize.y;
    const float front = s.chassisSize.z * 0.5f;
    const float halfW = s.cabSize.x * 0.5f;
    const float h = s.cabSize.y;
    const auto wheels = TruckWheelCenters(s);
    const float frontAxle = wheels[0].z, rearAxle = wheels[2].z;

    // The cab: over the front axle with a flat face, or behind a bonnet.
    const float bonnetLength = bonnet ? std::min(1.5f, s.cabSize.z * 0.7f) : 0.0f;
    const float cabFront = front - bonnetLength;
    const float cabDepth = bonnet ? std::max(s.cabSize.z - 0.4f, 1.6f) : s.cabSize.z;
    const float cabBack = cabFront - cabDepth;
    const float floorY = frameTop - 0.08f;
    const float belt = frameTop + h * 0.5f;
    const float top = frameTop + h;
    const float roofT = 0.16f;
    const float rake = bonnet ? 0.32f : 0.16f;  // how far the windscreen leans back
    const float glassTop = top - roofT;

    BodyMesh body, glass;
    // Lower body up to the window line, the roof, the back wall.
    body.Extrude({{cabBack, floorY}, {cabFront, floorY}, {cabFront, belt}, {cabBack, belt}}, -halfW,
                 halfW, 0.07f, paint);
    body.Extrude({{cabBack, glassTop},
                  {cabFront - rake, glassTop},
                  {cabFront - rake - 0.06f, top},
                  {cabBack, top}},
                 -halfW, halfW, 0.08f, paint);
    body.Box({-halfW, belt, cabBack}, {halfW, glassTop, cabBack + 0.1f}, paint);
    // A stripe along the doors.
    for (float side : {-1.0f, 1.0f})
        body.Box({side * (halfW + 0.004f) - 0.003f, belt - 0.32f, cabBack + 0.15f},
                 {side * (halfW + 0.004f) + 0.003f, belt - 0.2f, cabFront - 0.1f}, look.stripe);

    // Pillars round the glass: the leaning ones at the windscreen, the
    // upright ones behind the doors.
    const float doorBack = cabBack + (sleeper && !bonnet ? 0.75f : 0.12f);
    for (float side : {-1.0f, 1.0f}) {
        const float x0 = side * (halfW - 0.09f), x1 = side * halfW;
        body.Extrude({{cabFront - 0.09f, belt},
                      {cabFront, belt},
                      {cabFront - rake, glassTop},
                      {cabFront - rake - 0.09f, glassTop}},
                     std::min(x0, x1), std::max(x0, x1), 0.0f, paint);
        body.Box({std::min(x0, x1), belt, cabBack}, {std::max(x0, x1), glassTop, doorBack + 0.1f},
                 paint);
        // Door windows and the windscreen are glass the eye sees through.
        const float gx = side * (halfW - 0.01f);
        glass.Quad({gx, belt, doorBack + 0.1f}, {gx, belt, cabFront - 0.09f},
                   {gx, glassTop, cabFront - rake - 0.09f}, {gx, glassTop, doorBack + 0.1f},
                   {1, 1, 1, 1});
    }
    glass.Quad({-halfW + 0.08f, belt, cabFront - 0.02f}, {halfW - 0.08f, belt, cabFront - 0.02f},
               {halfW - 0.08f, glassTop, cabFront - rake - 0.02f},
               {-halfW + 0.08f, glassTop, cabFront - rake - 0.02f}, {1, 1, 1, 1});

    // Inside: the dashboard under the windscreen, the instruments and the
    // wheel before the driver, two seats.
    const float driverX = -std::min(0.55f, halfW - 0.55f);
    body.Extrude({{cabFront - 0.62f, belt - 0.34f},
                  {cabFront - 0.06f, belt - 0.34f},
                  {cabFront - 0.06f, belt + 0.04f},
                  {cabFront - 0.4f, belt + 0.14f},
                  {cabFront - 0.62f, belt + 0.08f}},
                 -halfW + 0.08f, halfW - 0.08f, 0.03f, kDash);
    body.Box({driverX - 0.2f, belt + 0.08f, cabFront - 0.5f},
             {driverX + 0.2f, belt + 0.15f, cabFront - 0.46f}, kGauge);
    body.Ring({driverX, belt + 0.14f, cabFront - 0.66f}, 0.2f, 0.17f, 0.035f, kDark);
    body.Box({driverX - 0.025f, belt + 0.02f, cabFront - 0.66f},
             {driverX + 0.025f, belt + 0.14f, cabFront - 0.46f}, kDark);
    for (float x : {driverX, -driverX}) {
        const float seatZ = cabFront - 1.35f;
        body.Box({x - 0.28f, belt - 0.35f, seatZ - 0.05f}, {x + 0.28f, belt - 0.2f, seatZ + 0.45f},
                 kSeat);
        body.Box({x - 0.28f, belt - 0.35f, seatZ - 0.15f}, {x + 0.28f, belt + 0.55f, seatZ}, kSeat);
    }

    if (bonnet) {
        // The long nose: bonnet, a tall grille, front wings over the wheels.
        const float noseTop = frameTop + h * 0.42f;
        body.Extrude({{cabFront - 0.05f, frameTop - 0.12f},
                      {front, frameTop - 0.12f},
                      {front, noseTop - 0.18f},
                      {front - 0.3f, noseTop},
                      {cabFront - 0.05f, noseTop + 0.06f}},
                     -halfW + 0.22f, halfW - 0.22f, 0.1f, paint);
        body.Box({-0.5f, frameTop - 0.05f, front}, {0.5f, noseTop - 0.22f, front + 0.05f}, trim);
        for (int i = 0; i < 6; ++i) {
            const float x = -0.42f + 0.168f * static_cast<float>(i);
            body.Box({x - 0.025f, frameTop, front + 0.05f},
                     {x + 0.025f, noseTop - 0.27f, front + 0.07f}, kDark);
        }
        for (float side : {-1.0f, 1.0f}) {
            const float x = side * (s.trackWidth * 0.5f);
            body.Extrude({{frontAxle - 0.8f, frameBottom + 0.2f},
                          {frontAxle + 0.85f, frameBottom + 0.2f},
                          {frontAxle + 0.6f, frameTop + 0.2f},
                          {frontAxle - 0.7f, frameTop + 0.2f}},
                         x - 0.3f, x + 0.3f, 0.06f, paint);
            body.Box({side * (halfW - 0.5f) - 0.2f, frameTop + 0.05f, front - 0.02f},
                     {side * (halfW - 0.5f) + 0.2f, frameTop + 0.3f, front + 0.04f}, kLamp);
        }
    } else {
        // The flat face: a grille with its bars, the headlamps either side.
        body.Box({-halfW * 0.6f, frameTop + 0.3f, cabFront},
                 {halfW * 0.6f, belt - 0.05f, cabFront + 0.04f}, trim);
        for (int i = 0; i < 4; ++i) {
            const float y =
                frameTop + 0.38f + (belt - frameTop - 0.5f) * static_cast<float>(i) / 3.0f;
            body.Box({-halfW * 0.56f, y, cabFront + 0.04f},
                     {halfW * 0.56f, y + 0.05f, cabFront + 0.07f}, kDark);
        }
        for (float side : {-1.0f, 1.0f}) {
            body.Box({side * (halfW - 0.3f) - 0.22f, frameTop + 0.12f, cabFront},
                     {side * (halfW - 0.3f) + 0.22f, frameTop + 0.34f, cabFront + 0.05f}, kLamp);
            body.Box({side * (halfW - 0.04f) - 0.05f, frameTop + 0.12f, cabFront},
                     {side * (halfW - 0.04f) + 0.05f, frameTop + 0.3f, cabFront + 0.05f}, kAmber);
            // A step under each door.
            body.Box({side * (halfW - 0.05f) - 0.12f, frameBottom - 0.1f, cabFront - 1.0f},
                     {side * (halfW - 0.05f) + 0.12f, frameBottom - 0.05f, cabFront - 0.45f},
                     kDark);
        }
        body.Extrude({{cabFront - 0.35f, top - 0.02f},
                      {cabFront + 0.12f, top - 0.02f},
                      {cabFront + 0.12f, top + 0.08f},
                      {cabFront - 0.35f, top + 0.1f}},
                     -halfW * 0.96f, halfW * 0.96f, 0.02f, sleeper ? paint : kDark);
    }

    // A sleeper: a bunk behind a bonnet cab, or a high roof over a flat one.
    float roofTop = top;
    if (sleeper && bonnet) {
        const float back = cabBack - 0.7f;
        roofTop = top + 0.45f;
        body.Extrude({{back, floorY},
                      {cabBack + 0.05f, floorY},
                      {cabBack + 0.05f, roofTop},
                      {back, roofTop}},
                     -halfW, halfW, 0.1f, paint);
        body.Extrude({{cabBack, top - 0.02f},
                      {cabFront - rake - 0.2f, top - 0.02f},
                      {cabBack + 0.2f, roofTop - 0.02f},
                      {cabBack, roofTop - 0.02f}},
                     -halfW * 0.92f, halfW * 0.92f, 0.06f, paint);
    } else if (sleeper) {
        roofTop = top + 0.75f;
        body.Extrude({{cabBack, top - 0.04f},
                      {cabFront - rake - 0.08f, top - 0.04f},
                      {cabFront - rake - 0.55f, roofTop},
                      {cabBack, roofTop}},
                     -halfW, halfW, 0.14f, paint);
    }
    const float rearWall = sleeper && bonnet ? cabBack - 0.7f : cabBack;
    // Marker lamps along the roof's front edge.
    for (int i = 0; i < 5; ++i) {
        const float x = (-0.4f + 0.2f * static_cast<float>(i)) * halfW;
        const float z = sleeper && !bonnet ? cabFront - rake - 0.5f : cabFront - rake - 0.12f;
        body.Box({x - 0.05f, roofTop, z - 0.03f}, {x + 0.05f, roofTop + 0.05f, z + 0.03f}, kAmber);
    }

    // Bumper, mirrors on their arms.
    body.Extrude({{front - 0.1f, frameBottom - 0.2f},
                  {front + 0.2f, frameBottom - 0.2f},
                  {front + 0.25f, frameBottom + 0.25f},
                  {front - 0.1f, frameBottom + 0.3f}},
                 -halfW - 0.04f, halfW + 0.04f, 0.05f, trim);
    const float mirrorZ = cabFront - rake * 0.4f - 0.1f;
    const float mirrorY = belt + 0.35f;
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (halfW + 0.3f);
        body.Box({std::min(side * halfW, x), mirrorY + 0.18f, mirrorZ - 0.02f},
                 {std::max(side * halfW, x), mirrorY + 0.22f, mirrorZ + 0.02f}, kDark);
        body.Extrude({{mirrorZ - 0.08f, mirrorY - 0.3f},
                      {mirrorZ + 0.08f, mirrorY - 0.3f},
                      {mirrorZ + 0.08f, mirrorY + 0.3f},
                      {mirrorZ - 0.08f, mirrorY + 0.3f}},
                     x - 0.1f, x + 0.1f, 0.03f, kDark);
        Mark(e, root, side < 0 ? "MirrorEyeL" : "MirrorEyeR", {x, mirrorY, mirrorZ - 0.12f},
             {side * 0.07f, -0.05f, -1.0f});
    }
    Mark(e, root, "DriverEye", {driverX, belt + 0.62f, cabFront - 1.2f}, {0, -0.15f, 1});

    // Under the cab: fuel tanks between the axles, the air tank, the
    // exhaust stacks behind the cab.
    const float tankZ = (frontAxle + rearAxle) * 0.5f + 0.35f;
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (s.trackWidth * 0.5f - 0.12f);
        body.Cylinder(2, {x, frameBottom + 0.02f, tankZ}, 0.3f, 1.3f, look.chrome ? kChrome : kGrey,
                      14);
        body.Box({x - side * 0.25f - 0.04f, frameBottom - 0.2f, tankZ - 0.5f},
                 {x - side * 0.25f + 0.04f, frameBottom + 0.25f, tankZ - 0.4f}, kDark);
    }
    const int stacks = std::clamp(look.stacks, 1, 2);
    for (int k = 0; k < stacks; ++k) {
        const float side = stacks == 2 ? (k == 0 ? -1.0f : 1.0f) : 1.0f;
        const float x = side * (halfW - 0.14f);
        const float stackTop = roofTop + (bonnet ? 0.7f : 0.35f);
        const float length = stackTop - frameTop;
        body.Cylinder(1, {x, frameTop + length * 0.5f, rearWall - 0.14f}, 0.09f, length, kChrome,
                      10);
        body.Cylinder(1, {x, stackTop - 0.02f, rearWall - 0.14f}, 0.11f, 0.06f, kDark, 10);
        if (k == 0) {
            engine::SceneObject* pipe = e.CreateObject("Smoke", looks);
            pipe->SetLocalPosition({x, stackTop + 0.05f, rearWall - 0.14f});
            auto* fx = pipe->Add<engine::ParticleEffect>();
            fx->effect = "exhaust";
            fx->rate = 0;
        }
    }

    // Behind: the fifth wheel over the rear axle, mudguards and flaps.
    body.Cylinder(1, {0, frameTop + 0.06f, rearAxle}, 0.6f, 0.12f, kDark, 16);
    body.Box({-0.7f, frameTop, rearAxle - 0.9f}, {0.7f, frameTop + 0.04f, rearAxle + 0.5f}, kGrey);
    for (size_t i = 2; i < 4; ++i) {
        const Vec3 w = wheels[i];
        const float r = s.wheelRadius;
        body.Extrude({{w.z - r - 0.15f, w.y + r * 0.55f},
                      {w.z - r * 0.3f, w.y + r + 0.1f},
                      {w.z + r * 0.3f, w.y + r + 0.1f},
                      {w.z + r + 0.15f, w.y + r * 0.55f},
                      {w.z + r + 0.15f, w.y + r * 0.62f},
                      {w.z + r * 0.3f, w.y + r + 0.16f},
                      {w.z - r * 0.3f, w.y + r + 0.16f},
                      {w.z - r - 0.15f, w.y + r * 0.62f}},
                     w.x - 0.3f, w.x + 0.3f, 0.0f, kRubber);
        body.Box({w.x - 0.28f, 0.18f, w.z - r - 0.2f},
                 {w.x + 0.28f, w.y + r * 0.6f, w.z - r - 0.17f}, kRubber);
    }
    // The lamp bar at the back of the frame.
    body.Box({-s.trackWidth * 0.5f - 0.05f, frameTop - 0.25f, -front - 0.06f},
             {s.trackWidth * 0.5f + 0.05f, frameTop - 0.02f, -front + 0.02f}, kDark);

    const std::string key = Key(s, look);
    Show(e, looks, "Body", "truck_body/" + key, body, {1, 1, 1, 1}, "TruckBody");
    // See-through by its material, so the window draws it after what lies behind.
    Show(e, looks, "Glass", "truck_glass/" + key, glass, kGlass, "TruckGlass");

    // The lamps that follow the driver: brake (outer) and reversing (inner).
    BodyMesh brake, reverse;
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (s.trackWidth * 0.5f - 0.2f);
        brake.Box({x - 0.2f, frameTop - 0.21f, -front - 0.09f},
                  {x + 0.2f, frameTop - 0.06f, -front - 0.05f}, {1, 1, 1, 1});
        const float xr = side * (s.trackWidth * 0.5f - 0.55f);
        reverse.Box({xr - 0.1f, frameTop - 0.21f, -front - 0.09f},
                    {xr + 0.1f, frameTop - 0.06f, -front - 0.05f}, {1, 1, 1, 1});
    }
    engine::MeshView* brakeView =
        Show(e, looks, "BrakeLamps", "truck_brake/" + key, brake, kTailDim, "TailLamp");
    engine::MeshView* reverseView =
        Show(e, looks, "ReverseLamps", "truck_reverse/" + key, reverse, kReverseDim, "ReverseLamp");

    engine::SceneObject* dustAt = e.CreateObject("Dust", looks);
    dustAt->SetLocalPosition({0, 0.2f, rearAxle - s.wheelRadius - 0.3f});
    auto* dust = dustAt->Add<engine::ParticleEffect>();
    dust->effect = "dust";
    dust->rate = 0;

    if (root->Get<TruckController>()) {
        auto* lamps = root->Add<TruckLamps>();
        lamps->brakeLamps = brakeView;
        lamps->reverseLamps = reverseView;
        lamps->smoke = root->FindChild("Looks/Smoke")->Get<engine::ParticleEffect>();
        lamps->dust = dust;
    }
}

void TruckLamps::LateUpdate() {
    const TruckController* truck = Object().Get<TruckController>();
    if (!truck) return;
    const DriveInput& in = truck->AppliedInput();
    brakeLit_ = in.brake > 0.05f || in.handbrake;
    reverseLit_ = truck->reverseGear;
    // A lamp that is lit glows: the window draws "Glow" materials unshaded.
    if (engine::MeshView* v = brakeLamps.Get())
        v->material = brakeLit_ ? engine::Material{"GlowTailLamp", kTailLit}
                                : engine::Material{"TailLamp", kTailDim};
    if (engine::MeshView* v = reverseLamps.Get())
        v->material = reverseLit_ ? engine::Material{"GlowReverseLamp", kReverseLit}
                                  : engine::Material{"ReverseLamp", kReverseDim};
    const float speed = truck->Speed();
    if (engine::ParticleEffect* fx = smoke.Get())
        fx->rate = truck->engineRunning ? 6.0f + 40.0f * in.throttle : 0.0f;
    if (engine::ParticleEffect* fx = dust.Get()) {
        // Dust only off the tarmac: gravel, grass and the yard's dirt.
        bool loose = false;
        // Only a window shows the dust: without one its ray down, as dear
        // as a wheel's, is left out.
        if (speed > 15.0f && !GetEngine().Headless()) {
            const engine::Physics& physics = GetEngine().GetPhysics();
            engine::RaycastHit hit;
            const engine::Vec3 from = fx->Object().Position() + engine::Vec3{0, 1.0f, 0};
            loose = physics.Raycast(from, {0, -1, 0}, 3.0f, hit, truck->Body()) && hit.object &&
                    hit.object->layer != physics.NameToLayer("Road");
        }
        fx->rate = loose ? std::min((speed - 15.0f) * 1.5f, 60.0f) : 0.0f;
    }
}

void AddTrailerLooks(engine::Engine& e, engine::SceneObject* root, const TrailerSpec& s) {
    engine::Engine::BuildScope build(e);
    engine::SceneObject* looks = e.CreateObject("Looks", root);
    const float half = s.deckSize.z * 0.5f;
    const float deckTop = s.deckHeight + s.deckSize.y;
    const float halfW = s.deckSize.x * 0.5f;
    BodyMesh body;
    const float axles = static_cast<float>(std::max(s.axles, 1));
    const float firstAxle = -half + s.rearAxleFromBack;
    const float lastAxle = firstAxle + (axles - 1) * s.axleSpacing;
    for (float side : {-1.0f, 1.0f}) {
        // Beams under the deck, a rub rail with marker lamps along its edge.
        body.Box({side * 0.5f - 0.1f, s.deckHeight - 0.4f, -half * 0.95f},
                 {side * 0.5f + 0.1f, s.deckHeight, half * 0.95f}, kDark);
        body.Box({side * (halfW + 0.02f) - 0.03f, s.deckHeight - 0.02f, -half},
                 {side * (halfW + 0.02f) + 0.03f, deckTop + 0.02f, half}, kAmber);
        for (int i = 0; i < 5; ++i) {
            const float z = -half + 0.5f + (s.deckSize.z - 1.0f) * static_cast<float>(i) / 4.0f;
            body.Box({side * (halfW + 0.05f) - 0.02f, s.deckHeight - 0.12f, z - 0.06f},
                     {side * (halfW + 0.05f) + 0.02f, s.deckHeight - 0.04f, z + 0.06f}, kAmber);
        }
        body.Box({side * (halfW - 0.3f) - 0.18f, s.deckHeight - 0.2f, -half - 0.04f},
                 {side * (halfW - 0.3f) + 0.18f, s.deckHeight - 0.02f, -half + 0.01f}, kTailLit);
        // Mudguards over the axle group, a flap behind it.
        const float x = side * s.trackWidth * 0.5f;
        body.Box({x - 0.28f, s.wheelRadius * 2.0f + 0.06f, firstAxle - s.wheelRadius - 0.15f},
                 {x + 0.28f, s.wheelRadius * 2.0f + 0.12f, lastAxle + s.wheelRadius + 0.15f},
                 kDark);
        body.Box({x - 0.28f, 0.15f, firstAxle - s.wheelRadius - 0.2f},
                 {x + 0.28f, s.wheelRadius * 2.0f + 0.06f, firstAxle - s.wheelRadius - 0.17f},
                 kRubber);
        // Landing-leg posts and their crank.
        body.Box({side * 0.8f - 0.08f, s.legsClearance + 0.1f, half - s.legsFromFront - 0.08f},
                 {side * 0.8f + 0.08f, s.deckHeight, half - s.legsFromFront + 0.08f}, kGrey);
    }
    // The rear underrun bar, and a headboard at the front of a flatbed.
    body.Box({-halfW * 0.9f, s.deckHeight - 0.55f, -half + 0.05f},
             {halfW * 0.9f, s.deckHeight - 0.38f, -half + 0.2f}, kDark);
    if (s.kind == TrailerSpec::Kind::Tanker) {
        // Rings round the barrel, a walkway and a ladder at the back.
        const float tankY = deckTop + s.tankSize.y * 0.5f;
        for (int i = 0; i < 4; ++i) {
            const float z =
                -s.tankSize.z * 0.5f + s.tankSize.z * (0.15f + 0.233f * static_cast<float>(i));
            body.Cylinder(2, {0, tankY, z}, s.tankSize.x * 0.515f, 0.16f, kChrome, 20);
        }
        body.Box({-0.25f, deckTop + s.tankSize.y, -s.tankSize.z * 0.4f},
                 {0.25f, deckTop + s.tankSize.y + 0.06f, s.tankSize.z * 0.4f}, kDark);
        for (float x : {-0.22f, 0.22f})
            body.Box({x - 0.025f, deckTop, -s.tankSize.z * 0.5f - 0.12f},
                     {x + 0.025f, deckTop + s.tankSize.y, -s.tankSize.z * 0.5f - 0.08f}, kGrey);
        for (int i = 0; i < 5; ++i) {
            const float y = deckTop + 0.3f + s.tankSize.y * 0.16f * static_cast<float>(i);
            body.Box({-0.22f, y, -s.tankSize.z * 0.5f - 0.12f},
                     {0.22f, y + 0.04f, -s.tankSize.z * 0.5f - 0.08f}, kGrey);
        }
    } else {
        body.Box({-halfW, deckTop, half - 0.12f}, {halfW, deckTop + 1.1f, half}, kGrey);
        for (int i = 0; i < 6; ++i) {
            const float z = -half + 0.4f + (s.deckSize.z - 0.8f) * static_cast<float>(i) / 5.0f;
            for (float side : {-1.0f, 1.0f})
                body.Box({side * (halfW + 0.02f) - 0.04f, deckTop, z - 0.05f},
                         {side * (halfW + 0.02f) + 0.04f, deckTop + 0.25f, z + 0.05f}, kDark);
        }
    }
    auto n = [](float f) { return std::to_string(static_cast<int>(std::lround(f * 100.0f))); };
    const std::string key = "trailer_body/" + s.name + "/" +
                            std::to_string(static_cast<int>(s.kind)) + "/" + n(s.deckSize.x) + "x" +
                            n(s.deckSize.z) + "x" + n(s.deckHeight) + "x" + n(s.tankSize.y) + "x" +
                            std::to_string(s.axles);
    Show(e, looks, "Body", key, body, {1, 1, 1, 1}, "TrailerBody");
}

}  // namespace kits
