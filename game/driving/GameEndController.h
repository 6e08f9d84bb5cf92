// game/driving: the two ways a drive ends: the complete sequence (unlock,
// finished-levels count and reward in one store transaction, blackout,
// presentation spot, complete panel) and the fail sequence (stop the truck,
// fail panel with its reason). Both are waiting routines that the caller
// starts and hosts.
#pragma once

#include <optional>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/routine.h"
#include "engine/sound.h"

// Why a drive was lost; the fail panel says it in one sentence.
enum class FailReason { TimeUp, OutOfFuel, CargoOnRoad, RaceLost, RivalHit };

class GameEndController : public engine::Component {
    ENGINE_COMPONENT(GameEndController)
public:
    engine::SceneObject* levelCompletePanel = nullptr;
    engine::SceneObject* levelCompleteObject = nullptr;
    engine::SceneObject* vehicleCompletePosition = nullptr;
    engine::SoundSource* levelCompleteSound = nullptr;
    engine::SceneObject* levelFailPanel = nullptr;

private:
    bool avoidRep = false;
    // The first cause of a lost drive: a later fail (a second piece of cargo,
    // the tank running dry while the truck stands) does not change the story.
    std::optional<FailReason> firstFailReason;

public:
    // Coins paid for this drive; the scene's value is what levels past the
    // reward table pay.
    int totalReward = 0;

    ~GameEndController() override;
    static GameEndController* Instance();
    // The complete sequence has begun: the drive is won (replays time it from here).
    bool Completing() const { return avoidRep; }

    // The reward of a level index, or `fallback` for indices outside the table.
    static int RewardForLevel(int levelIndex, int fallback);

    // The fail panel's sentence for a cause.
    static const char* FailReasonText(FailReason reason);
    // After a career level: "UnlockedLevels" counts the levels finished in
    // order, so finishing level k when it is at most k makes it k + 1.
    static void KeepUnlockedLevels(int levelIndex);

    engine::Routine LevelCompleted();
    engine::Routine LevelFailed(FailReason reason);
    // For scene controls and the console: a fail without a cause shows no reason line.
    engine::Routine LevelFailed();

    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void Start() override;

private:
    // Unlock, finished-levels count and reward, in one store transaction.
    void RecordCompletion();
    static engine::Ref<GameEndController> _instance;
};
