// game/driving: the driving HUD and the player's pause and scene controls:
// canvases and cameras, the speed read-out, the level countdown, pause,
// resume, home, restart, next level, horn, headlights, mirrors and the reset
// onto the spawn point, and taking the wheel from the player and back.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/routine.h"
#include "engine/sound.h"
#include "engine/ui.h"

namespace kits {
class HudNavigationSystem;
}
class GameplaySoundController;

class GameplayController : public engine::Component {
    ENGINE_COMPONENT(GameplayController)
public:
    engine::SceneObject* controllerCanvas = nullptr;
    engine::SceneObject* mainCanvas = nullptr;
    engine::SceneObject* rccCanvas = nullptr;
    engine::SceneObject* hudCanvas = nullptr;
    engine::SceneObject* pausePanel = nullptr;
    engine::Label* speedText = nullptr;
    engine::SceneObject* blackOverlay = nullptr;
    engine::SceneObject* headlightOnButton = nullptr;
    engine::SceneObject* headlightOffButton = nullptr;
    engine::SceneObject* timerObject = nullptr;
    engine::Label* timerText = nullptr;
    engine::SceneObject* startEngineButton = nullptr;
    engine::SceneObject* gearButton = nullptr;
    engine::SceneObject* MirrorLeft = nullptr;
    engine::SceneObject* MirrorRight = nullptr;
    engine::SceneObject* KillPanel = nullptr;
    engine::SoundSource* Music = nullptr;
    engine::SceneObject* rccCamera = nullptr;
    engine::SceneObject* cinemachineCamera = nullptr;
    kits::HudNavigationSystem* hudSystem = nullptr;
    engine::SceneObject* trafficSystem = nullptr;
    std::vector<engine::SoundSource*> horns;

    ~GameplayController() override;
    static GameplayController* Instance();

    void HideMirrors();
    void LevelPaused();
    void LevelResume();
    void LevelLoadHome();
    void LevelRestart();
    void LevelNext();
    void StopVehicle();
    void StartVehicle();
    void ResetVehicle();
    void PlayHorn();
    void TurnOnLights();
    void TurnOffLights();
    // The level countdown from a whole number of seconds; the caller starts
    // and hosts it, and may stop it by its handle.
    engine::Routine _StartTimer(float Seconds);
    void SwitchPosition(engine::SceneObject* objectMain, engine::SceneObject* target);

    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void Start() override;
    void Update() override;

private:
    static engine::Ref<GameplaySoundController> ClickSource();
    static engine::Ref<GameplayController> _instance;
};
