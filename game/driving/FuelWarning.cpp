#include "game/driving/FuelWarning.h"

#include "game/driving/FuelSystemController.h"
#include "game/driving/GameManager.h"

// Runs after the tank's own update has drained it, whatever the order of the
// two objects: a mark passed this frame is warned about this frame or the next.
void FuelWarning::Update() {
    FuelSystemController* fuel = FuelSystemController::Instance();
    // A tank that is off (or has already run dry) warns about nothing.
    if (!fuel || !fuel->IsActive() || !fuel->enableFuelSystem || !(fuel->totalFuel > 0.0f)) return;
    const float share = fuel->FuelLeft() / fuel->totalFuel;
    int reached = passed_;
    while (reached < kMarkCount && share < kMarks[reached].share) ++reached;
    if (reached == passed_) return;
    passed_ = reached;
    // Two marks passed at once (a tank that starts low) say only the later one.
    if (GameManager* manager = GameManager::Instance())
        manager->EnableWarningPanel(kMarks[reached - 1].text);
}
