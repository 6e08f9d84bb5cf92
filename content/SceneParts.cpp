#include "content/SceneParts.h"

#include "engine/physics.h"
#include "game/driving/DirectionArrow.h"
#include "game/driving/FuelSystemController.h"
#include "game/driving/InventoryController.h"
#include "kits/cinematics/CutscenePlayer.h"
#include "kits/motion/PathFollower.h"
#include "kits/navigation/RoadNetwork.h"

namespace content {

namespace {
engine::SceneObject* PlayerTruck() {
    InventoryController* inventory = InventoryController::Instance();
    return inventory ? inventory->spawnedVehicle : nullptr;
}
}  // namespace

void PanelSwitch::ShowTarget() {
    if (target) target->Show();
}
void PanelSwitch::HideTarget() {
    if (target) target->Hide();
}
void PanelSwitch::RegisterOperations(engine::OperationTable& t) {
    t.Add("ShowTarget", &PanelSwitch::ShowTarget);
    t.Add("HideTarget", &PanelSwitch::HideTarget);
}

void TrafficDriver::Start() {
    if (auto* follower = Object().Get<kits::PathFollower>()) follower->StartFollowing();
}

void TrafficDriver::Update() {
    auto* follower = Object().Get<kits::PathFollower>();
    if (!follower) return;
    sinceLook_ += GetEngine().DeltaTime();
    if (sinceLook_ * looksPerSecond < 1.0f) return;
    sinceLook_ = 0;
    bool blocked = WayBlocked();
    if (blocked && !waiting_) {
        follower->Stop();
        waiting_ = true;
    } else if (!blocked && waiting_) {
        follower->StartFollowing();
        waiting_ = false;
    }
}

// Three rays from the front bumper along the way the car faces: the middle
// and both front corners, a little above the road.
bool TrafficDriver::WayBlocked() const {
    const engine::SceneObject& car = Object();
    auto* box = car.Get<engine::BoxCollider>();
    auto* own = car.Get<engine::RigidBody>();
    auto* follower = car.Get<kits::PathFollower>();
    engine::Vec3 size = box ? box->size : engine::Vec3{2, 1.5f, 4.5f};
    engine::Vec3 fwd = car.Forward();
    fwd.y = 0;
    if (fwd.Length() < 1e-3f) return false;
    fwd = fwd.Normalized();
    engine::Vec3 right{fwd.z, 0, -fwd.x};
    float reach = lookAhead + lookAheadTime * (follower ? follower->speed : 0.0f);
    engine::Vec3 bumper = car.Position() + fwd * (size.z * 0.5f) + engine::Vec3{0, 0.9f, 0};
    const engine::Physics& physics = GetEngine().GetPhysics();
    for (float side : {-0.5f, 0.0f, 0.5f}) {
        engine::RaycastHit hit;
        if (!physics.Raycast(bumper + right * (side * size.x), fwd, reach, hit, own)) continue;
        // Only what physics moves: the road, buildings and other cars do not wait.
        for (engine::SceneObject* o = hit.object; o; o = o->Parent()) {
            if (auto* body = o->Get<engine::RigidBody>()) {
                if (!body->isKinematic) return true;
                break;
            }
        }
    }
    return false;
}

engine::SceneObject* ZoneGuide::LiveZone() const {
    for (engine::SceneObject* z : zones)
        if (z && z->ActiveInHierarchy()) return z;
    return nullptr;
}

void ZoneGuide::Update() {
    engine::SceneObject* truck = PlayerTruck();
    if (truck) Object().SetPosition(truck->Position() + engine::Vec3{0, height, 0});
    // Between stages (and after the last) the arrow keeps its last target.
    engine::SceneObject* live = LiveZone();
    if (!live || !arrow) return;
    if (!roads || !waymark || !truck) {
        arrow->arrowTarget = live;
        return;
    }
    sinceRoute_ += engine::Engine::Current().DeltaTime();
    if (live != routedZone_ || sinceRoute_ >= rerouteSeconds) {
        sinceRoute_ = 0;
        routedZone_ = live;
        kits::Route route =
            roads->FindRoute(truck->Position(), live->Position(), truck->Rotation().YawDegrees(),
                             kits::RouteDetail::Points);
        engine::Vec3 mark = live->Position();
        for (const auto& p : route.points) {
            if (p.distance >= lookAhead) {
                mark = p.position;
                break;
            }
        }
        // Close to the zone the zone itself is the mark.
        if (route.points.empty() || route.length < lookAhead) mark = live->Position();
        mark.y = live->Position().y;
        waymark->SetPosition(mark);
    }
    arrow->arrowTarget = waymark;
}

void RigTarget::Update() {
    if (!rig) return;
    if (engine::SceneObject* truck = PlayerTruck()) rig->target = truck;
}

void FuelPump::OnTriggerEnter(engine::Collider& other) {
    if (other.Object().tag != "Player") return;
    if (FuelSystemController* fuel = FuelSystemController::Instance()) fuel->ResetFuelBars();
}

}  // namespace content
