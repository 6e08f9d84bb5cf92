// game/driving: the two ways a drive ends: the complete sequence (unlock,
// reward, blackout, presentation spot, complete panel) and the fail sequence
// (stop the truck, fail panel). Both are waiting routines that the caller
// starts and hosts.
#pragma once

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/routine.h"
#include "engine/sound.h"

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

public:
    // Coins paid for this drive; the scene's value is what levels past the
    // reward table pay.
    int totalReward = 0;

    ~GameEndController() override;
    static GameEndController* Instance();

    // The reward of a level index, or `fallback` for indices outside the table.
    static int RewardForLevel(int levelIndex, int fallback);

    engine::Routine LevelCompleted();
    engine::Routine LevelFailed();

    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void Start() override;

private:
    static engine::Ref<GameEndController> _instance;
};
