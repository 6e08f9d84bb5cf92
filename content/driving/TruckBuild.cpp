// The trucks of the garage, as templates the inventory spawns: the physics
// body from the vehicle kit, then the game's own behaviours, lights, sounds
// and body shells.
#include <vector>

#include "content/SoundCues.h"
#include "content/driving/DrivingParts.h"
#include "engine/physics.h"
#include "game/driving/TORVIK.h"
#include "game/driving/TriggerEventsController.h"
#include "game/driving/VehicleController.h"
#include "kits/vehicle/MobileControls.h"
#include "kits/vehicle/TruckController.h"
#include "kits/vehicle/TruckFactory.h"

namespace content::driving {

namespace {

using engine::Color;
using engine::Vec3;

// One truck of the garage: the physics body from the vehicle kit, then the
// game's own behaviours, lights, sounds and body shells.
SceneObject* BuildTruck(engine::Engine& e, const TruckEntry& entry,
                        kits::DashboardButton* cameraButton) {
    SceneObject* root = kits::BuildTruckBody(e, entry.spec, "PlayerTruck", entry.look);
    const kits::TruckSpec& s = entry.spec;
    // Zone entries and the race opponent read the tag of the collider that
    // touched them, so every solid part says "Player".
    root->tag = "Player";
    for (SceneObject* o : root->Hierarchy(true))
        if (o->Get<engine::Collider>()) o->tag = "Player";
    auto* controller = root->Get<kits::TruckController>();
    // The engine is started by the player (dashboard, ignition key, keyboard)
    // or by the race's GO.
    controller->engineRunning = false;
    // The camera, the on-screen controls and the keyboard drive the active truck.
    kits::TruckController::SetActivePlayerVehicle(controller);

    const float front = s.chassisSize.z * 0.5f;
    const float frameTop = s.wheelRadius + s.groundClearance + s.chassisSize.y;
    SceneObject* lights = e.CreateObject("Lights", root);
    auto lamp = [&](const char* name, Vec3 at, engine::Light::Kind kind, Color color) {
        SceneObject* o = e.CreateObject(name, lights);
        o->SetLocalPosition(at);
        auto* l = o->Add<engine::Light>();
        l->kind = kind;
        l->color = color;
        // Headlights bright and long enough to light the road a few
        // seconds ahead at night: the road takes their light at a glancing angle.
        l->intensity = kind == engine::Light::Kind::Spot ? 4.5f : 0.8f;
        l->range = kind == engine::Light::Kind::Spot ? 70.0f : 6.0f;
        return o;
    };
    const float side = s.chassisSize.x * 0.5f - 0.3f;
    const Color white{1, 0.97f, 0.85f, 1};
    SceneObject* headL = lamp("HeadlightLeft", {-side, frameTop + 0.3f, front + 0.05f},
                              engine::Light::Kind::Spot, white);
    SceneObject* headR = lamp("HeadlightRight", {side, frameTop + 0.3f, front + 0.05f},
                              engine::Light::Kind::Spot, white);
    SceneObject* tail = lamp("TailLights", {0, frameTop + 0.1f, -front - 0.05f},
                             engine::Light::Kind::Point, {1, 0.1f, 0.05f, 1});

    SceneObject* sounds = e.CreateObject("Sounds", root);
    auto sound = [&](const char* name, const char* clip, bool loop, float length) {
        auto* src = e.CreateObject(name, sounds)->Add<engine::SoundSource>();
        src->clip = clip;
        src->loop = loop;
        src->playOnStart = loop;
        src->clipLength = length;
        return src;
    };
    engine::SoundSource* engineSound = sound("EngineSound", "truck_engine", true, 4);
    engine::SoundSource* hornSound = sound("HornSound", "truck_horn", false, 1.2f);
    std::vector<engine::SoundSource*> package =
        AddTruckSoundPackage(e, *root, *sounds, engineSound);

    // Outside shell and cab interior, switched by TORVIK.
    const float cabTop = frameTop + s.cabSize.y;
    SceneObject* shell = e.CreateObject("Body", root);
    shell->tag = "Body";
    shell->SetLocalPosition({0, cabTop * 0.5f, 0});
    auto* shellView = shell->Add<engine::MeshView>();
    shellView->mesh = "truck_shell";
    shellView->size = {s.chassisSize.x, cabTop, s.chassisSize.z};
    shellView->material = {"TruckPaint", {0.8f, 0.1f, 0.1f, 1}};
    SceneObject* interior = e.CreateObject("Interior", root);
    interior->tag = "Body1";
    interior->SetLocalPosition({0, cabTop - s.cabSize.y * 0.5f, front - s.cabSize.z * 0.5f});
    auto* interiorView = interior->Add<engine::MeshView>();
    interiorView->mesh = "cab_interior";
    interiorView->size = s.cabSize;

    auto* behaviour = root->Add<VehicleController>();
    behaviour->lights = {headL, headR, tail};
    behaviour->truckSounds = {engineSound, hornSound};
    behaviour->truckSounds.insert(behaviour->truckSounds.end(), package.begin(), package.end());
    root->Add<TriggerEventsController>();
    auto* torvik = root->Add<TORVIK>();
    torvik->mode = 0;
    torvik->ChangeCamera = cameraButton;
    return root;
}

}  // namespace

engine::Prefab TruckTemplate(const TruckEntry& entry,
                             engine::Ref<kits::DashboardButton> cameraButton) {
    return engine::Prefab{entry.name, [entry, cameraButton](engine::Engine& e) {
                              return BuildTruck(e, entry, cameraButton.Get());
                          }};
}

}  // namespace content::driving
