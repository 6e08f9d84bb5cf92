#include "kits/extras/DailyRewards.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <ctime>

#include "engine/log.h"
#include "engine/store.h"

namespace kits {

namespace {

constexpr int kFirstPrize = 50;
constexpr int kPrizeStep = 25;
// A streak longer than this is not stored: the prize stopped growing long
// before, and the count cannot run into the int limit.
constexpr int kMaxStreak = 100000;
// How far a clock may be set back and still be waited for. A stored day
// further ahead is damage, not a claim, and reads as never claimed.
constexpr int64_t kLongestSetBack = 400;

}  // namespace

int DailyRewards::PrizeForDay(int64_t streakDay) {
    const int64_t day = std::clamp<int64_t>(streakDay, 1, kCycle);
    return kFirstPrize + kPrizeStep * static_cast<int>(day - 1);
}

int64_t DailyRewards::Today() const {
    if (today) return today();
    // The calendar date where the player is, not in Greenwich: a day's prize
    // turns over at the player's midnight.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        using namespace std::chrono;
        return duration_cast<days>(system_clock::now().time_since_epoch()).count();
    }
    using namespace std::chrono;
    const year_month_day date{year{local.tm_year + 1900},
                              month{static_cast<unsigned>(local.tm_mon + 1)},
                              day{static_cast<unsigned>(local.tm_mday)}};
    return sys_days(date).time_since_epoch().count();
}

int DailyRewards::PrizeCount() const { return engine::Store().GetInt(kRewardKey, 0); }

std::optional<int64_t> DailyRewards::LastDay() const {
    engine::KeyValueStore& store = engine::Store();
    if (!store.HasKey(kLastDayKey)) return std::nullopt;
    // Kept as text: a day number does not fit a 32-bit integer forever.
    const std::string last = store.GetString(kLastDayKey);
    int64_t day = 0;
    auto [end, error] = std::from_chars(last.data(), last.data() + last.size(), day);
    if (error != std::errc() || end != last.data() + last.size() || last.empty())
        return std::nullopt;
    // Before 1970 no prize was ever taken; that bound also keeps the day
    // arithmetic below far from overflowing.
    if (day < 0 || day > Today() + kLongestSetBack) return std::nullopt;
    return day;
}

int DailyRewards::StoredStreak() const {
    return std::clamp(engine::Store().GetInt(kStreakKey, 0), 0, kMaxStreak);
}

bool DailyRewards::CanClaim() const {
    const std::optional<int64_t> last = LastDay();
    // A clock set back to before the last prize waits until that day has
    // passed again: the same day is never paid twice.
    return !last || Today() > *last;
}

int64_t DailyRewards::NextStreakDay() const {
    const std::optional<int64_t> last = LastDay();
    if (!last || Today() - *last != 1) return 1;
    return std::min(StoredStreak(), kMaxStreak - 1) + 1;
}

void DailyRewards::Claim() {
    if (!CanClaim()) return;
    const int64_t streak = NextStreakDay();
    const int prize = PrizeForDay(streak);
    const int count = PrizeCount();
    engine::KeyValueStore& store = engine::Store();
    {
        // The prize, its count and the day it was taken land together.
        engine::KeyValueStore::Transaction claim(store);
        store.SetString(kLastDayKey, std::to_string(Today()));
        store.SetInt(kStreakKey, static_cast<int32_t>(streak));
        store.SetInt(kRewardKey, count < INT32_MAX ? std::max(count, 0) + 1 : count);
        if (payPrize) payPrize(prize);
        if (!claim.Commit()) {
            Refresh();
            return;
        }
    }
    engine::Log("daily reward: day " + std::to_string(streak) + " of the streak, " +
                std::to_string(prize) + " coins");
    Refresh();
}

void DailyRewards::OnEnable() { Refresh(); }

int DailyRewards::DaysTakenOnShow() const {
    const std::optional<int64_t> last = LastDay();
    if (!last) return 0;
    const int64_t since = Today() - *last;
    // Claimed today (or the clock is behind the last claim): the streak so
    // far. Claimed yesterday: the same, but with the capped day to take
    // again once the streak has passed the last tile. Older: broken.
    if (since <= 0 || since == 1) {
        const int streak = StoredStreak();
        if (since == 1 && streak >= kCycle) return kCycle - 1;  // the capped day comes again
        return std::min(streak, kCycle);
    }
    return 0;
}

void DailyRewards::Refresh() {
    const bool canClaim = CanClaim();
    const int taken = DaysTakenOnShow();
    for (size_t d = 0; d < dayTaken.size(); ++d)
        if (dayTaken[d]) dayTaken[d]->SetShown(static_cast<int>(d) < taken);
    // Today's tile is the next to take, or the last taken once claimed.
    const int today = canClaim ? taken : taken - 1;
    for (size_t d = 0; d < dayToday.size(); ++d)
        if (dayToday[d]) dayToday[d]->SetShown(static_cast<int>(d) == today);
    for (size_t d = 0; d < dayPrize.size(); ++d)
        if (dayPrize[d])
            dayPrize[d]->text = std::to_string(PrizeForDay(static_cast<int64_t>(d) + 1)) + " COINS";
    if (claimButton) claimButton->interactable = canClaim;
    if (statusText) {
        if (canClaim)
            statusText->text = "Today's prize: " + std::to_string(NextPrize()) + " coins";
        else
            statusText->text = "Claimed today. Tomorrow: " +
                               std::to_string(PrizeForDay(int64_t{StoredStreak()} + 1)) + " coins";
    }
}

void DailyRewards::RegisterOperations(engine::OperationTable& t) {
    t.Add("Claim", &DailyRewards::Claim);
}

}  // namespace kits
