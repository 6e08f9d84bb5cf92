// kits/extras: the ready-made daily-rewards panel. One prize a calendar day,
// in a cycle of seven; the prizes handed out are counted under the kit's own
// store key, "MY_REWARD_KEY", apart from the game's coin balance.
#pragma once

#include <cstdint>
#include <functional>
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
    // The day number of the last prize.
    static constexpr const char* kLastDayKey = "MY_REWARD_KEY_Day";
    static constexpr int kCycle = 7;

    // One look per day of the cycle, shown once that day's prize is taken.
    std::vector<engine::SceneObject*> dayTaken;
    engine::Button* claimButton = nullptr;
    engine::Label* statusText = nullptr;
    // Today's day number (days since 1970-01-01, UTC); tests set their own.
    std::function<int64_t()> today;

    // Prizes handed out so far.
    int PrizeCount() const;
    // True when no prize was taken today.
    bool CanClaim() const;
    // Hands out today's prize, once a day.
    void Claim();
    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void OnEnable() override;

private:
    int64_t Today() const;
    void Refresh();
};

}  // namespace kits
