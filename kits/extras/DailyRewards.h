// kits/extras: the ready-made daily-rewards panel. One prize a calendar day
// (the device's local date), growing over a streak of consecutive days up to
// a cap; a missed day starts the streak over. The prizes handed out are
// counted under the kit's own store key, "MY_REWARD_KEY", and paid through the
// scene's payPrize in the same store transaction as the kit's own keys.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/ui.h"

namespace kits {

class DailyRewards : public engine::Component {
    ENGINE_COMPONENT(DailyRewards)
public:
    static constexpr const char* kRewardKey = "MY_REWARD_KEY";
    // The day number of the last prize (text: days since 1970-01-01).
    static constexpr const char* kLastDayKey = "MY_REWARD_KEY_Day";
    // Consecutive days up to and including the last prize.
    static constexpr const char* kStreakKey = "MY_REWARD_KEY_Streak";
    // Days on show; the last one's prize holds for every later day of a streak.
    static constexpr int kCycle = 7;

    // The schedule: the prize of the n-th consecutive day (1-based), capped.
    static int PrizeForDay(int64_t streakDay);

    // One look per day of the schedule, shown once that day's prize is taken.
    std::vector<engine::SceneObject*> dayTaken;
    // One look per day of the schedule, shown on today's tile alone: the
    // prize to claim now, or the one claimed today.
    std::vector<engine::SceneObject*> dayToday;
    // One label per day of the schedule; filled with that day's prize.
    std::vector<engine::Label*> dayPrize;
    engine::Button* claimButton = nullptr;
    engine::Label* statusText = nullptr;
    // Today's day number (days since 1970-01-01 of the local date); tests
    // set their own.
    std::function<int64_t()> today;
    // Pays a prize into the game's purse; runs inside the claim's transaction.
    std::function<void(int coins)> payPrize;

    // Prizes handed out so far.
    int PrizeCount() const;
    // True when no prize was taken today (nor on a later date the clock has
    // been set back from).
    bool CanClaim() const;
    // The streak day and prize a claim now would give.
    int64_t NextStreakDay() const;
    int NextPrize() const { return PrizeForDay(NextStreakDay()); }
    // Hands out today's prize, once a day.
    void Claim();
    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void OnEnable() override;

private:
    int64_t Today() const;
    // The stored last day when it reads as one; nullopt when never claimed or
    // damaged (a day further ahead than a clock is ever set back counts as
    // damaged).
    std::optional<int64_t> LastDay() const;
    // The streak up to the last prize, in 0..kMaxStreak.
    int StoredStreak() const;
    // Days of the streak shown as taken.
    int DaysTakenOnShow() const;
    void Refresh();
};

}  // namespace kits
