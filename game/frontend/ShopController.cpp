#include "game/frontend/ShopController.h"

#include "game/ads/MainGameManager.h"
#include "game/common/Singleton.h"
#include "game/state/CoinPayout.h"

engine::Ref<ShopController> ShopController::_instance;
bool ShopController::giveReward = false;

ShopController::~ShopController() { ForgetInstance(_instance); }

ShopController* ShopController::Instance() { return FindInstance(_instance); }

void ShopController::OnCreate() {
    rewardEarned_ = MainGameManager::RewardEarned().Listen([this] { PayRewardedVideo(); });
}

void ShopController::PayRewardedVideo() { CoinPayout::Pay(freeCoinsonRewarded); }

void ShopController::RegisterOperations(engine::OperationTable& t) {
    t.Add("EarnFreeCoins", &ShopController::EarnFreeCoins);
}
