#include "game/driving/CargoItemController.h"

#include "engine/engine.h"
#include "engine/physics.h"
#include "game/driving/GameEndController.h"

// No guard: every touch of the road starts a further fail sequence. Hosted by
// the piece, so it ends if the load is hidden first.
void CargoItemController::OnContactStart(const engine::Contact& contact) {
    int road = GetEngine().GetPhysics().NameToLayer("Road");
    if (road < 0 || contact.otherLayer != road) return;
    if (GameEndController* end = GameEndController::Instance())
        StartRoutine(end->LevelFailed(FailReason::CargoOnRoad));
}
