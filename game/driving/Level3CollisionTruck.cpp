#include "game/driving/Level3CollisionTruck.h"

#include <string>

#include "engine/physics.h"
#include "game/driving/GameEndController.h"
#include "kits/motion/PathFollower.h"

void Level3CollisionTruck::Start() {
    truckAI = Object().Get<kits::PathFollower>();
    for (engine::Animation* tyre : tyres)
        if (tyre) tyre->SetEnabled(false);
}

void Level3CollisionTruck::StartTruck() {
    for (engine::Animation* tyre : tyres)
        if (tyre) tyre->SetEnabled(true);
    if (truckAI) truckAI->StartFollowing();
}

// Reaching the finish first, or touching the player's truck, loses the race.
void Level3CollisionTruck::OnTriggerEnter(engine::Collider& other) {
    const std::string& tag = other.Object().tag;
    if (tag == "Level3FinishLine") {
        if (GameEndController* end = GameEndController::Instance())
            StartRoutine(end->LevelFailed(FailReason::RaceLost));
    }
    if (tag == "Player") {
        if (truckAI) truckAI->Stop();
        if (GameEndController* end = GameEndController::Instance())
            StartRoutine(end->LevelFailed(FailReason::RivalHit));
    }
}

void Level3CollisionTruck::RegisterOperations(engine::OperationTable& t) {
    t.Add("StartTruck", &Level3CollisionTruck::StartTruck);
}
