#include "game/driving/FuelSystemController.h"

#include "game/common/Checked.h"
#include "game/common/Singleton.h"
#include "game/driving/GameEndController.h"

engine::Ref<FuelSystemController> FuelSystemController::_instance;

FuelSystemController::~FuelSystemController() { ForgetInstance(_instance); }

FuelSystemController* FuelSystemController::Instance() { return FindInstance(_instance); }

void FuelSystemController::Start() { ResetFuelBars(); }

// Refills the tank; the switch stays as it is.
void FuelSystemController::ResetFuelBars() {
    fuelLeft = totalFuel;
    for (engine::SceneObject* cell : fuelCells)
        if (cell) cell->Show();
}

// Game time: nothing drains while the game is paused.
void FuelSystemController::Update() {
    if (!enableFuelSystem) return;
    fuelLeft = fuelLeft - fuelConsumptionRate * GetEngine().DeltaTime();
    FuelCells();
    if (fuelLeft < 1.0f) {
        if (GameEndController* end = GameEndController::Instance())
            StartRoutine(end->LevelFailed(FailReason::OutOfFuel));
        enableFuelSystem = false;
    }
}

// The cell at the current fill level goes out as soon as it is no longer
// completely full; a full tank points one past the last cell.
void FuelSystemController::FuelCells() {
    double x = static_cast<double>(fuelLeft) / static_cast<double>(totalFuel) *
               static_cast<double>(fuelCells.size());
    int k = TruncateToInt(x, -1);
    if (engine::SceneObject* cell = PointerAt(fuelCells, k)) cell->Hide();
}

void FuelSystemController::RegisterOperations(engine::OperationTable& t) {
    t.Add("ResetFuelBars", &FuelSystemController::ResetFuelBars);
    t.Add("FuelCells", &FuelSystemController::FuelCells);
}
