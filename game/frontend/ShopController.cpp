#include "game/frontend/ShopController.h"

#include "game/common/Singleton.h"

engine::Ref<ShopController> ShopController::_instance;
bool ShopController::giveReward = false;

ShopController::~ShopController() { ForgetInstance(_instance); }

ShopController* ShopController::Instance() { return FindInstance(_instance); }

void ShopController::RegisterOperations(engine::OperationTable& t) {
    t.Add("EarnFreeCoins", &ShopController::EarnFreeCoins);
}
