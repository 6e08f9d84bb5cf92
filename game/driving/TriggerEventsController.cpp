#include "game/driving/TriggerEventsController.h"

#include <string>

#include "engine/log.h"
#include "engine/physics.h"
#include "game/common/Singleton.h"
#include "game/driving/CutscenesController.h"
#include "game/driving/GameEndController.h"
#include "game/driving/GameplayController.h"
#include "game/driving/GameplayModeController.h"
#include "game/driving/InventoryController.h"
#include "game/driving/Level3CollisionTruck.h"
#include "game/driving/VehicleController.h"
#include "game/state/MyPrefsController.h"

engine::Ref<TriggerEventsController> TriggerEventsController::_instance;

TriggerEventsController::~TriggerEventsController() { ForgetInstance(_instance); }

TriggerEventsController* TriggerEventsController::Instance() { return FindInstance(_instance); }

void TriggerEventsController::OnTriggerEnter(engine::Collider& other) {
    OnZoneEntered(other.Object().tag);
}

void TriggerEventsController::EnableAvoidReps() { avoidReps = false; }

// Complete: the level end's complete sequence, hosted by the truck.
void TriggerEventsController::Complete() {
    if (GameEndController* end = GameEndController::Instance()) StartRoutine(end->LevelCompleted());
}

// Hold the truck: still for a second after a second's roll, hosted by the truck.
void TriggerEventsController::HoldTruck() {
    InventoryController* inventory = InventoryController::Instance();
    if (inventory && inventory->spawnedVehicleController)
        StartRoutine(inventory->spawnedVehicleController->StopTruckMovement(1));
}

void TriggerEventsController::StartCutScene(int index) {
    CutscenesController* cutscenes = CutscenesController::Instance();
    if (!cutscenes) return;
    if (index < 0 || static_cast<size_t>(index) >= cutscenes->cutScenes.size()) {
        engine::Log("no cutscene " + std::to_string(index));
        return;
    }
    cutscenes->StartCutScene(cutscenes->cutScenes[static_cast<size_t>(index)]);
}

void TriggerEventsController::OnZoneEntered(const std::string& tag) {
    int mode = MyPrefsController::GetCurrentMode();
    if (mode == 1) {
        if (tag == "ParkingPoint") Complete();
        return;
    }
    if (mode != 0) return;

    int L = MyPrefsController::GetCurrentLevel();
    GameplayModeController* script = GameplayModeController::Instance();
    auto hide = [](engine::SceneObject* o) {
        if (o) o->Hide();
    };

    // Phase 1: the final zone. It ignores the latch and leaves it alone; each
    // cargo load is hidden before the complete sequence can move the truck.
    if (tag == "ParkingPoint") {
        switch (L) {
            case 0:
            case 1:
            case 3:
            case 5:
            case 7:
            case 8:
                Complete();
                break;
            case 4:
                if (script) hide(script->cargoObjectsLevel5);
                Complete();
                break;
            case 6:
                if (script) hide(script->cargoObjectsLevel7);
                Complete();
                break;
            case 9:
                if (script) hide(script->fruitCargoLevel10);
                Complete();
                break;
            case 10:
                if (script) hide(script->cargoObjectsLevel11);
                Complete();
                break;
            case 11:
                if (script) hide(script->cargoObjectsLevel12);
                Complete();
                break;
            case 12:
                if (script) hide(script->cargoObjectsLevel13);
                Complete();
                break;
            default:
                break;  // level index 2 ends at its finish line
        }
    }

    // Phase 2: stage events, one-shot through the latch.
    auto row = [&](int level, const char* rowTag) {
        if (L != level || tag != rowTag || avoidReps) return false;
        avoidReps = true;
        return true;
    };
    if (row(1, "Trailer")) {
        if (script) script->Level2FillTank();
        StartCutScene(0);
    } else if (row(2, "Level3FinishLine")) {
        // Once hidden the opponent can no longer fail the race.
        if (script && script->AITruckLevel3) script->AITruckLevel3->Object().Hide();
        Complete();
    } else if (row(3, "Trailer")) {
        if (script) script->EnableTimerAndDestinationLevel4();
    } else if (row(4, "Trailer")) {
        if (script) script->Level5WoodAttach();
    } else if (row(5, "Trailer")) {
        if (script) script->Level6TrailerAttach();
    } else if (row(6, "Trailer")) {
        if (script) script->EnableTimerAndDestinationLevel7();
    } else if (row(8, "Trailer")) {
        if (script) script->Level9FillTank();
        HoldTruck();
        StartCutScene(1);
    } else if (row(9, "Level10Petrol")) {
        if (script) script->Level10CargoSpawn();
        HoldTruck();
        // Re-armed so the level's second stage zone can act.
        CallLater("EnableAvoidReps", 3);
    } else if (row(9, "Trailer")) {
        if (script) script->Level10TrailerAttach();
    } else if (row(10, "Trailer")) {
        if (script) script->Level11TrailerAttach();
    } else if (row(11, "Trailer")) {
        if (script) script->Level12TrailerAttach();
        CallLater("EnableAvoidReps", 3);
    } else if (row(11, "Level12Cargo")) {
        if (GameplayController* hud = GameplayController::Instance()) hud->StopVehicle();
        StartCutScene(2);
        if (script) script->Level12CargoExchange();
    } else if (row(12, "Trailer")) {
        if (script) script->Level13TrailerAttach();
        HoldTruck();
        StartCutScene(3);
    }
}

void TriggerEventsController::RegisterOperations(engine::OperationTable& t) {
    t.Add("EnableAvoidReps", &TriggerEventsController::EnableAvoidReps);
    t.Add("OnZoneEntered", &TriggerEventsController::OnZoneEntered);
}
