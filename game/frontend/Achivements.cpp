#include "game/frontend/Achivements.h"

#include <iterator>

#include "engine/scene_object.h"
#include "engine/store.h"
#include "game/state/MyPrefsController.h"
#include "game/state/StoreKeys.h"

std::string Achivements::ClaimedKey(int entry) {
    return "AchievementClaimed" + std::to_string(entry);
}

bool Achivements::Reached(int entry) {
    // The count only grows in play, so a milestone once reached stays reached:
    // passing it between two visits of the panel must not lose its coins.
    return entry >= 0 && entry < static_cast<int>(std::size(kMilestones)) &&
           engine::Store().GetInt(storekeys::kUnlockedLevels, 0) >=
               kMilestones[static_cast<size_t>(entry)];
}

bool Achivements::Claimed(int entry) { return engine::Store().GetInt(ClaimedKey(entry), 0) == 1; }

int Achivements::ClaimableEntry() {
    for (int i = 0; i < static_cast<int>(std::size(kMilestones)); ++i)
        if (Reached(i) && !Claimed(i)) return i;
    return -1;
}

namespace {
void ShowIf(engine::SceneObject* o, bool shown) {
    if (o) o->SetShown(shown);
}
// Claimed: the mark alone. Its button goes, so the next tap cannot seem to
// pay twice, and the not-claimable look goes with it.
void ShowClaimed(const Torvik& entry) {
    ShowIf(entry.Mark, true);
    ShowIf(entry.Claim, false);
    ShowIf(entry.UnClaim, false);
}
}  // namespace

void Achivements::Start() {
    for (int i = 0; i < static_cast<int>(Array.size()); ++i) {
        const Torvik& entry = Array[static_cast<size_t>(i)];
        if (Claimed(i)) {
            ShowClaimed(entry);
        } else if (Reached(i)) {
            ShowIf(entry.Claim, true);
            ShowIf(entry.UnClaim, false);
        }
    }
}

void Achivements::Claim1() {
    const int entry = ClaimableEntry();
    if (entry < 0) return;
    {
        engine::KeyValueStore::Transaction claim(engine::Store());
        engine::Store().SetInt(ClaimedKey(entry), 1);
        // Through the purse's own adder, which stops at the int limits.
        MyPrefsController::AddCoins(kCoinsPerClaim);
        if (!claim.Commit()) return;
    }
    if (static_cast<size_t>(entry) < Array.size()) ShowClaimed(Array[static_cast<size_t>(entry)]);
}

void Achivements::RegisterOperations(engine::OperationTable& t) {
    t.Add("Claim1", &Achivements::Claim1);
}
