#include "game/driving/GameEndController.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "engine/log.h"
#include "engine/store.h"
#include "game/common/Singleton.h"
#include "game/driving/GameManager.h"
#include "game/driving/GameplayController.h"
#include "game/driving/GameplayModeController.h"
#include "game/driving/InventoryController.h"
#include "game/state/MyPrefsController.h"
#include "game/state/StoreKeys.h"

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

void GameEndController::KeepUnlockedLevels(int levelIndex) {
    engine::KeyValueStore& store = engine::Store();
    if (levelIndex < store.GetInt(storekeys::kUnlockedLevels, 0)) return;
    // Levels 0..k finished in order count k + 1; at the int limit it stays.
    const int64_t count = std::min<int64_t>(int64_t{levelIndex} + 1, INT32_MAX);
    store.SetInt(storekeys::kUnlockedLevels, static_cast<int32_t>(count));
}

// The unlock, the finished-levels count and the reward are one record of the
// drive: a kill halfway must not unlock the next level without paying, or pay
// without unlocking.
void GameEndController::RecordCompletion() {
    engine::KeyValueStore::Transaction completion(engine::Store());
    if (MyPrefsController::GetCurrentMode() == 0) {
        const int level = MyPrefsController::GetCurrentLevel();
        MyPrefsController::SetNextLevelUnlocked(0, level);
        KeepUnlockedLevels(level);
    }
    if (GameManager* manager = GameManager::Instance())
        totalReward = RewardForLevel(manager->currentLevel, totalReward);
    MyPrefsController::AddCoins(totalReward);
    completion.Commit();
}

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
    RecordCompletion();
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

const char* GameEndController::FailReasonText(FailReason reason) {
    switch (reason) {
        case FailReason::TimeUp:
            return "Time ran out before you got there.";
        case FailReason::OutOfFuel:
            return "The truck ran out of fuel.";
        case FailReason::CargoOnRoad:
            return "Cargo fell onto the road.";
        case FailReason::RaceLost:
            return "The rival reached the finish line first.";
        case FailReason::RivalHit:
            return "You crashed into the rival's truck.";
    }
    return "";
}

engine::Routine GameEndController::LevelFailed(FailReason reason) {
    if (!firstFailReason) firstFailReason = reason;
    return LevelFailed();
}

// No guard: every start shows the panel again after its own wait. It records
// nothing. The countdown stops where it is, so the panel is seen over the
// time that was really left rather than over a clock still running down.
engine::Routine GameEndController::LevelFailed() {
    engine::Ref<GameEndController> self(this);
    Hide(Minimap());
    StopTruck();
    if (GameplayModeController* script = GameplayModeController::Instance()) script->HoldTimer();
    co_await engine::Wait(2);
    if (!self) co_return;
    if (GameManager* manager = GameManager::Instance(); manager && firstFailReason) {
        if (manager->levelFailReasonText)
            manager->levelFailReasonText->text = FailReasonText(*firstFailReason);
        Show(manager->levelFailReason);
    }
    Show(levelFailPanel);
}

void GameEndController::RegisterOperations(engine::OperationTable& t) {
    t.Add("LevelCompleted", &GameEndController::LevelCompleted);
    t.Add("LevelFailed",
          static_cast<engine::Routine (GameEndController::*)()>(&GameEndController::LevelFailed));
}
