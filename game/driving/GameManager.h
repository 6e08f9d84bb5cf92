// game/driving: the level manager. Sets the HUD up for the chosen level as
// soon as the driving scene is created, records the spawned truck, keeps the
// end-panel read-outs current and offers a small toolkit to scene controls.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/routine.h"
#include "engine/ui.h"

namespace kits {
class Tween;
class CutscenePlayer;
}  // namespace kits

class GameManager : public engine::Component {
    ENGINE_COMPONENT(GameManager)
public:
    std::vector<engine::SceneObject*> levels;
    std::vector<engine::SceneObject*> Minimap;
    engine::SceneObject* Minimap1 = nullptr;
    engine::SceneObject* Player = nullptr;
    int currentLevel = 0;
    int currentPlayer = 0;
    int levelStage = 0;
    engine::SceneObject* levelCompletePanel = nullptr;
    engine::SceneObject* levelFailPanel = nullptr;
    engine::SceneObject* levelPausePanel = nullptr;
    engine::SceneObject* objectivesPanel = nullptr;
    engine::Label* objectiveTextField = nullptr;
    engine::Label* LevelScore = nullptr;
    engine::Label* TotlelScore = nullptr;
    engine::SceneObject* objectivesOKButton = nullptr;
    engine::SceneObject* mainCanvas = nullptr;
    engine::SceneObject* levelFailReason = nullptr;
    engine::Label* levelFailReasonText = nullptr;
    engine::Label* timerText = nullptr;
    engine::Label* levelText = nullptr;
    engine::Label* objectiveCounterText = nullptr;
    engine::SceneObject* blackOverLay = nullptr;
    kits::Tween* warningPanel = nullptr;
    engine::Label* warningPanelText = nullptr;

private:
    std::string lines;
    engine::RoutineHandle typeLineCoroutine;
    engine::RoutineHandle warningPanelCoroutine;
    bool missionEnded = false;

public:
    engine::SceneObject* typeSound = nullptr;
    engine::SceneObject* cutSceneObject = nullptr;
    std::vector<kits::CutscenePlayer*> cutScenes;
    int totalReward = 0;

    ~GameManager() override;
    static GameManager* Instance();

    void LevelCompleted();
    void LevelFailed();
    void LevelFailed(std::string failReason);
    void WriteObjective(std::string linesToType);
    void EnableLevel();
    void SwitchPosition(engine::SceneObject* mainObject, engine::SceneObject* targetObject);
    void EnableWarningPanel(std::string warningText);

    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void OnCreate() override;
    void Start() override;
    void Update() override;

private:
    engine::Routine TypeLine();
    engine::Routine WarningPanel(std::string warningText);
    static engine::Ref<GameManager> _instance;
};
