#include "game/driving/GameManager.h"

#include <cstdint>
#include <limits>
#include <string>

#include "engine/log.h"
#include "engine/store.h"
#include "game/ads/MainGameManager.h"
#include "game/common/Singleton.h"
#include "game/common/TextUnits.h"
#include "game/driving/GameEndController.h"
#include "game/driving/GameplayModeController.h"
#include "game/driving/InventoryController.h"
#include "game/state/MyPrefsController.h"
#include "game/state/StoreKeys.h"
#include "kits/cinematics/CutscenePlayer.h"
#include "kits/motion/Tween.h"

engine::Ref<GameManager> GameManager::_instance;

GameManager::~GameManager() { ForgetInstance(_instance); }

GameManager* GameManager::Instance() { return FindInstance(_instance); }

// Scene creation: the HUD is set up before any start step of the scene.
void GameManager::OnCreate() {
    GetEngine().SetTimeScale(1);
    currentLevel = engine::Store().GetInt(storekeys::kCurrentLevel, 0);
    // A stored career level that this scene does not have is put back to the
    // first one, in the store too, so the label, the level scripts and the
    // zones all agree on the level that is really played.
    // The level scripts' lists decide, as they are what the drive indexes.
    GameplayModeController* script = GameplayModeController::Instance();
    bool known = script ? script->HasLevel(currentLevel)
                        : currentLevel >= 0 && static_cast<size_t>(currentLevel) < levels.size();
    if (MyPrefsController::GetCurrentMode() == 0 && !levels.empty() && !known) {
        engine::Log("stored level " + std::to_string(currentLevel) + " is not a level; using 0");
        currentLevel = 0;
        MyPrefsController::SetCurrentLevel(0);
    }
    currentPlayer = engine::Store().GetInt(storekeys::kCurrentPlayer, 0);
    if (levelText) levelText->text = "LEVEL " + std::to_string(int64_t{currentLevel} + 1);
    if (mainCanvas) mainCanvas->Show();
    if (timerText && timerText->Object().Parent()) timerText->Object().Parent()->Hide();
    if (warningPanel) warningPanel->Object().Hide();
    if (typeSound) typeSound->Hide();
    if (cutSceneObject) cutSceneObject->Hide();
    EnableLevel();
}

void GameManager::Start() {
    InventoryController* inventory = InventoryController::Instance();
    Player = inventory ? inventory->spawnedVehicle : nullptr;
    if (MainGameManager* ads = Placements()) ads->GamPlayStart();
}

void GameManager::Update() {
    if (TotlelScore)
        TotlelScore->text = std::to_string(engine::Store().GetInt(storekeys::kTotalCoins, 0));
    // The reward of the level end, current within a frame of its being chosen.
    GameEndController* end = GameEndController::Instance();
    if (LevelScore && end) LevelScore->text = std::to_string(end->totalReward);
}

void GameManager::EnableLevel() {
    for (size_t i = 0; i < levels.size(); ++i) {
        if (!levels[i]) continue;
        if (static_cast<int64_t>(i) == currentLevel)
            levels[i]->Show();
        else
            levels[i]->Hide();
    }
}

void GameManager::LevelCompleted() {
    if (missionEnded) return;
    engine::KeyValueStore& store = engine::Store();
    int unlocked = store.GetInt(storekeys::kUnlockedLevels, 0);
    if (store.GetInt(storekeys::kCurrentLevel, 0) >= unlocked) {
        // A stored count at the int limit stays there rather than wrapping.
        int64_t next = int64_t{unlocked} + 1;
        if (next > std::numeric_limits<int32_t>::max()) next = std::numeric_limits<int32_t>::max();
        store.SetInt(storekeys::kUnlockedLevels, static_cast<int32_t>(next));
    }
    if (Minimap1) Minimap1->Hide();
    GetEngine().SetTimeScale(0);
    if (levelCompletePanel) levelCompletePanel->Show();
    missionEnded = true;
}

void GameManager::LevelFailed() {
    if (missionEnded) return;
    if (Minimap1) Minimap1->Hide();
    GetEngine().SetTimeScale(0);
    if (levelFailPanel) levelFailPanel->Show();
    missionEnded = true;
}

void GameManager::LevelFailed(std::string failReason) {
    if (missionEnded) return;
    GetEngine().SetTimeScale(0);
    if (levelFailPanel) levelFailPanel->Show();
    if (levelFailReason) levelFailReason->Show();
    if (levelFailReasonText) levelFailReasonText->text = std::move(failReason);
    missionEnded = true;
}

void GameManager::WriteObjective(std::string linesToType) {
    if (objectivesPanel) objectivesPanel->Show();
    if (objectivesOKButton) objectivesOKButton->Hide();
    // What was typed so far stays in the label until the new run clears it.
    if (typeLineCoroutine) StopRoutine(typeLineCoroutine);
    lines = std::move(linesToType);
    typeLineCoroutine = StartRoutine(TypeLine());
}

engine::Routine GameManager::TypeLine() {
    if (typeSound) typeSound->Show();
    if (objectiveTextField) objectiveTextField->text.clear();
    for (const std::string& unit : TypewriterSteps(lines)) {
        if (objectiveTextField) objectiveTextField->text += unit;
        co_await engine::Wait(0.05);
    }
    if (objectivesOKButton) objectivesOKButton->Show();
    if (typeSound) typeSound->Hide();
}

void GameManager::EnableWarningPanel(std::string warningText) {
    if (warningPanelCoroutine) StopRoutine(warningPanelCoroutine);
    warningPanelCoroutine = StartRoutine(WarningPanel(std::move(warningText)));
}

engine::Routine GameManager::WarningPanel(std::string warningText) {
    if (warningPanelText) {
        warningPanelText->text.clear();
        warningPanelText->text = warningText;
    }
    if (warningPanel) {
        warningPanel->Object().Show();
        warningPanel->PlayForward();
    }
    co_await engine::Wait(1.5);
    if (warningPanel) warningPanel->PlayReverse();
    co_await engine::Wait(1);
    if (warningPanel) warningPanel->Object().Hide();
}

void GameManager::SwitchPosition(engine::SceneObject* mainObject,
                                 engine::SceneObject* targetObject) {
    if (!mainObject || !targetObject) return;
    mainObject->SetPosition(targetObject->Position());
    mainObject->SetRotation(targetObject->Rotation());
}

void GameManager::RegisterOperations(engine::OperationTable& t) {
    t.Add("LevelCompleted", &GameManager::LevelCompleted);
    t.Add("LevelFailed", static_cast<void (GameManager::*)()>(&GameManager::LevelFailed));
    t.Add("LevelFailed",
          static_cast<void (GameManager::*)(std::string)>(&GameManager::LevelFailed));
    t.Add("WriteObjective", &GameManager::WriteObjective);
    t.Add("EnableLevel", &GameManager::EnableLevel);
    t.Add("EnableWarningPanel", &GameManager::EnableWarningPanel);
}
