// game/frontend: the shop's settings: what one watched rewarded video is worth.
#pragma once

#include "engine/component.h"
#include "engine/engine.h"

class ShopController : public engine::Component {
    ENGINE_COMPONENT(ShopController)
public:
    int freeCoinsonRewarded = 0;
    static bool giveReward;

    ~ShopController() override;
    static ShopController* Instance();
    void EarnFreeCoins() {}
    void RegisterOperations(engine::OperationTable& t) override;

private:
    static engine::Ref<ShopController> _instance;
};
