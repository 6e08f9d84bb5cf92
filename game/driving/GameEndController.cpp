#include "game/driving/GameEndController.h"

#include <iterator>

#include "engine/log.h"
#include "game/common/Singleton.h"
#include "game/driving/GameManager.h"
#include "game/driving/GameplayController.h"
#include "game/driving/GameplayModeController.h"
#include "game/driving/InventoryController.h"
#include "game/state/MyPrefsController.h"

engine::Ref<GameEndController> GameEndController::_instance;

GameEndController::~GameEndController() { ForgetInstance(_instance); }

GameEndController* GameEndController::Instance() { return FindInstance(_instance); }

void GameEndController::Start() {
    if (levelCompleteObject) levelCompleteObject->Hide();
}

int GameEndController::RewardForLevel(int levelIndex, int fallback) {
    static constexpr int kRewards[] = {1000, 1500, 3000, 3500, 5000, 5500, 7000, 7500, 9000, 9500};
    if (levelIndex < 0 || levelIndex >= static_cast<int>(std::size(kRewards))) return fallback;
    return kRewards[levelIndex];
}

namespace {

void Show(engine::SceneObject* o) {
    if (o) o->Show();
}
void Hide(engine::SceneObject* o) {
    if (o) o->Hide();
}

// One of the HUD's objects, or nothing when the scene has no HUD.
engine::SceneObject* HudObject(engine::SceneObject* GameplayController::*field) {
    GameplayController* hud = GameplayController::Instance();
    return hud ? hud->*field : nullptr;
}

void StopTruck() {
    if (GameplayController* hud = GameplayController::Instance()) hud->StopVehicle();
}

engine::SceneObject* Minimap() {
    GameManager* manager = GameManager::Instance();
    return manager ? manager->Minimap1 : nullptr;
}

}  // namespace

// Hosted by the caller (the truck, for a final zone or the race finish). It
// checks after every wait that this controller still exists, since the host
// may outlive it.
engine::Routine GameEndController::LevelCompleted() {
    engine::Ref<GameEndController> self(this);
    if (avoidRep) {
        engine::Log("complete function called again");
        co_return;
    }
    avoidRep = true;
    if (MyPrefsController::GetCurrentMode() == 0)
        MyPrefsController::SetNextLevelUnlocked(0, MyPrefsController::GetCurrentLevel());
    if (GameManager* manager = GameManager::Instance())
        totalReward = RewardForLevel(manager->currentLevel, totalReward);
    MyPrefsController::AddCoins(totalReward);
    StopTruck();
    co_await engine::Wait(2);
    if (!self) co_return;

    Show(HudObject(&GameplayController::blackOverlay));
    InventoryController* inventory = InventoryController::Instance();
    Hide(inventory ? inventory->spawnedTrailer : nullptr);
    // The level countdown, if any, ends with the level.
    if (GameplayModeController* script = GameplayModeController::Instance()) script->StopTimer();
    Hide(HudObject(&GameplayController::hudCanvas));
    Hide(HudObject(&GameplayController::rccCanvas));
    GameplayController* hud = GameplayController::Instance();
    if (hud && inventory) hud->SwitchPosition(inventory->spawnedVehicle, vehicleCompletePosition);
    Hide(HudObject(&GameplayController::rccCamera));
    Hide(Minimap());
    Show(HudObject(&GameplayController::cinemachineCamera));
    Show(levelCompleteObject);
    co_await engine::Wait(0.5);
    if (!self) co_return;

    Hide(HudObject(&GameplayController::blackOverlay));
    Show(levelCompletePanel);
    if (levelCompleteSound) levelCompleteSound->Play();
}

// No guard: every start shows the panel again after its own wait. It records
// nothing and leaves a countdown running.
engine::Routine GameEndController::LevelFailed() {
    engine::Ref<GameEndController> self(this);
    Hide(Minimap());
    StopTruck();
    co_await engine::Wait(2);
    if (!self) co_return;
    Show(levelFailPanel);
}

void GameEndController::RegisterOperations(engine::OperationTable& t) {
    t.Add("LevelCompleted", &GameEndController::LevelCompleted);
    t.Add("LevelFailed", &GameEndController::LevelFailed);
}
