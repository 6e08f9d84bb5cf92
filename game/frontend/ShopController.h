// game/frontend: the shop's settings: what one watched rewarded video is
// worth. While the shop is there, it pays that for every video the ads
// report watched to the end.
#pragma once

#include "engine/component.h"
#include "engine/engine.h"
#include "game/state/Notice.h"

class ShopController : public engine::Component {
    ENGINE_COMPONENT(ShopController)
public:
    int freeCoinsonRewarded = 0;
    static bool giveReward;

    ~ShopController() override;
    static ShopController* Instance();
    void EarnFreeCoins() {}
    // The one payout of a watched rewarded video: freeCoinsonRewarded, through
    // CoinPayout, whichever service played the video.
    void PayRewardedVideo();
    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void OnCreate() override;

private:
    Notice::Subscription rewardEarned_;
    static engine::Ref<ShopController> _instance;
};
