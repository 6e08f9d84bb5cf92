#include "kits/extras/DailyRewards.h"

#include <charconv>
#include <chrono>
#include <cstdint>

#include "engine/log.h"
#include "engine/store.h"

namespace kits {

int64_t DailyRewards::Today() const {
    if (today) return today();
    using namespace std::chrono;
    return duration_cast<days>(system_clock::now().time_since_epoch()).count();
}

int DailyRewards::PrizeCount() const { return engine::Store().GetInt(kRewardKey, 0); }

bool DailyRewards::CanClaim() const {
    engine::KeyValueStore& store = engine::Store();
    if (!store.HasKey(kLastDayKey)) return true;
    // Kept as text: a day number does not fit a 32-bit integer forever, and a
    // damaged value reads as "never claimed" rather than as a day far ahead.
    const std::string last = store.GetString(kLastDayKey);
    int64_t day = 0;
    auto [end, error] = std::from_chars(last.data(), last.data() + last.size(), day);
    if (error != std::errc() || end != last.data() + last.size()) return true;
    return day != Today();
}

void DailyRewards::Claim() {
    if (!CanClaim()) return;
    engine::KeyValueStore& store = engine::Store();
    const int count = PrizeCount();
    store.SetString(kLastDayKey, std::to_string(Today()));
    store.SetInt(kRewardKey, count < INT32_MAX ? count + 1 : count);
    engine::Log("daily reward: prize " + std::to_string(count + 1));
    Refresh();
}

void DailyRewards::OnEnable() { Refresh(); }

void DailyRewards::Refresh() {
    const int count = PrizeCount();
    const int inCycle = count <= 0 ? 0 : (count - 1) % kCycle + 1;  // days taken this cycle
    const bool canClaim = CanClaim();
    // A full cycle stays on show until the next prize starts a new one.
    const int shownTaken = canClaim && inCycle == kCycle ? 0 : inCycle;
    for (size_t d = 0; d < dayTaken.size(); ++d)
        if (dayTaken[d]) dayTaken[d]->SetShown(static_cast<int>(d) < shownTaken);
    if (claimButton) claimButton->interactable = canClaim;
    if (statusText) statusText->text = canClaim ? "Today's prize is waiting" : "Come back tomorrow";
}

void DailyRewards::RegisterOperations(engine::OperationTable& t) {
    t.Add("Claim", &DailyRewards::Claim);
}

}  // namespace kits
