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
            roads->FindRoute(truck->Position(), live->Position(), truck->Rotation().YawDegrees());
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
