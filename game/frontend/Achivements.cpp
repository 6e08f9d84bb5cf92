#include "game/frontend/Achivements.h"

#include <iterator>

#include "engine/scene_object.h"
#include "engine/store.h"
#include "game/state/MyPrefsController.h"
#include "game/state/StoreKeys.h"

std::string Achivements::ClaimedKey(int entry) {
    return "AchievementClaimed" + std::to_string(entry);
}

int Achivements::ReachedEntry() {
    // Read once per test, in milestone order: only an exact count matches.
    for (int i = 0; i < static_cast<int>(std::size(kMilestones)); ++i)
        if (engine::Store().GetInt(storekeys::kUnlockedLevels, 0) == kMilestones[i]) return i;
    return -1;
}

namespace {
void ShowIf(engine::SceneObject* o, bool shown) {
    if (o) o->SetShown(shown);
}
}  // namespace

void Achivements::Start() {
    for (int i = 0; i < static_cast<int>(Array.size()); ++i)
        if (engine::Store().GetInt(ClaimedKey(i), 0) == 1)
            ShowIf(Array[static_cast<size_t>(i)].Mark, true);
    const int entry = ReachedEntry();
    if (entry < 0 || entry >= static_cast<int>(Array.size())) return;
    ShowIf(Array[static_cast<size_t>(entry)].Claim, true);
    ShowIf(Array[static_cast<size_t>(entry)].UnClaim, false);
}

void Achivements::Claim1() {
    const int entry = ReachedEntry();
    if (entry < 0) return;
    if (static_cast<size_t>(entry) < Array.size())
        ShowIf(Array[static_cast<size_t>(entry)].Mark, true);
    engine::KeyValueStore& store = engine::Store();
    const std::string claimed = ClaimedKey(entry);
    if (store.GetInt(claimed, 0) == 1) return;
    store.SetInt(claimed, 1);
    // Through the purse's own adder, which stops at the int limits.
    MyPrefsController::AddCoins(kCoinsPerClaim);
}

void Achivements::RegisterOperations(engine::OperationTable& t) {
    t.Add("Claim1", &Achivements::Claim1);
}
