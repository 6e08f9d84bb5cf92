#include "game/driving/GameplayController.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/physics.h"
#include "game/ads/MainGameManager.h"
#include "game/common/Checked.h"
#include "game/common/Singleton.h"
#include "game/driving/GameEndController.h"
#include "game/driving/GameManager.h"
#include "game/driving/GameplayModeController.h"
#include "game/driving/GameplaySoundController.h"
#include "game/driving/InventoryController.h"
#include "game/driving/VehicleController.h"
#include "game/state/MyPrefsController.h"
#include "kits/vehicle/TruckController.h"

namespace {

void Show(engine::SceneObject* o) {
    if (o) o->Show();
}
void Hide(engine::SceneObject* o) {
    if (o) o->Hide();
}

VehicleController* TruckBehaviour() {
    InventoryController* inventory = InventoryController::Instance();
    return inventory ? inventory->spawnedVehicleController : nullptr;
}

// Career levels a "next level" can move through when the scenario is missing.
constexpr int kCareerLevels = 13;

// The second part of the countdown: whole numbers print without a fraction.
std::string SecondsText(float seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(seconds));
    return buffer;
}

}  // namespace

engine::Ref<GameplayController> GameplayController::_instance;

GameplayController::~GameplayController() { ForgetInstance(_instance); }

GameplayController* GameplayController::Instance() { return FindInstance(_instance); }

void GameplayController::Start() {
    Hide(blackOverlay);
    Hide(cinemachineCamera);
    Show(rccCamera);
    Show(trafficSystem);
    Hide(timerObject);
    TurnOffLights();
}

void GameplayController::Update() {
    InventoryController* inventory = InventoryController::Instance();
    if (!inventory || !inventory->spawnedVehicle || !inventory->spawnedVehicleRCC || !speedText)
        return;
    speedText->text = std::to_string(TruncateToInt(inventory->spawnedVehicleRCC->Speed()));
}

void GameplayController::TurnOnLights() {
    if (VehicleController* truck = TruckBehaviour()) truck->TurnOnLights();
    Show(headlightOnButton);
    Hide(headlightOffButton);
}

void GameplayController::TurnOffLights() {
    if (VehicleController* truck = TruckBehaviour()) truck->TurnOffLights();
    Show(headlightOffButton);
    Hide(headlightOnButton);
}

void GameplayController::HideMirrors() {
    bool bothVisible = MirrorLeft && MirrorRight && MirrorLeft->ActiveInHierarchy() &&
                       MirrorRight->ActiveInHierarchy();
    if (bothVisible) {
        Hide(MirrorLeft);
        Hide(MirrorRight);
    } else {
        Show(MirrorRight);
        Show(MirrorLeft);
    }
}

void GameplayController::PlayHorn() {
    int index = GetEngine().Rng().Range(0, static_cast<int>(horns.size()));
    if (engine::SoundSource* horn = PointerAt(horns, index)) horn->Play();
}

void GameplayController::StopVehicle() {
    InventoryController* inventory = InventoryController::Instance();
    if (!inventory || !inventory->spawnedVehicleRCC) return;
    kits::TruckController* truck = inventory->spawnedVehicleRCC;
    engine::RigidBody* body = truck->Body();
    if (!body && inventory->spawnedVehicle)
        body = inventory->spawnedVehicle->Get<engine::RigidBody>();
    if (body) body->SetVelocity({0, 0, 0});
    truck->canControl = false;
}

void GameplayController::StartVehicle() {
    InventoryController* inventory = InventoryController::Instance();
    if (inventory && inventory->spawnedVehicleRCC) inventory->spawnedVehicleRCC->canControl = true;
}

void GameplayController::ResetVehicle() {
    StopVehicle();
    // Back onto this drive's spawn point (the level's or the start place's).
    InventoryController* inventory = InventoryController::Instance();
    GameplayModeController* script = GameplayModeController::Instance();
    if (inventory && script)
        SwitchPosition(inventory->spawnedVehicle, script->currentSpawnPosition);
    StartVehicle();
}

void GameplayController::SwitchPosition(engine::SceneObject* objectMain,
                                        engine::SceneObject* target) {
    if (!objectMain || !target) return;
    objectMain->SetPosition(target->Position());
    objectMain->SetRotation(target->Rotation());
}

// The click is looked up before the scene load is requested, so the steps
// after the request never reach back into the scene that the load will end.
engine::Ref<GameplaySoundController> GameplayController::ClickSource() {
    return engine::Ref<GameplaySoundController>(GameplaySoundController::Instance());
}

void GameplayController::LevelPaused() {
    if (GameManager* manager = GameManager::Instance()) Hide(manager->Minimap1);
    GetEngine().SetTimeScale(0);
    Show(pausePanel);
    if (VehicleController* truck = TruckBehaviour()) truck->PauseTruckSounds();
    if (auto click = ClickSource()) click->PlayClick();
}

void GameplayController::LevelResume() {
    if (GameManager* manager = GameManager::Instance()) Show(manager->Minimap1);
    GetEngine().SetTimeScale(1);
    Hide(pausePanel);
    if (VehicleController* truck = TruckBehaviour()) truck->PlayTruckSounds();
    if (auto click = ClickSource()) click->PlayClick();
}

void GameplayController::LevelLoadHome() {
    engine::Engine& e = GetEngine();
    auto click = ClickSource();
    e.SetTimeScale(1);
    e.LoadScene("MainMenu");
    if (click) click->PlayClick();
    if (MainGameManager* ads = Placements()) ads->ShowInterstitial();
}

void GameplayController::LevelRestart() {
    engine::Engine& e = GetEngine();
    auto click = ClickSource();
    e.SetTimeScale(1);
    e.LoadScene("Gameplay");
    if (click) click->PlayClick();
}

// After the last career level the game goes home instead of loading a level
// that does not exist: the bound is the scenario's real number of levels.
void GameplayController::LevelNext() {
    engine::Engine& e = GetEngine();
    auto click = ClickSource();
    e.SetTimeScale(1);
    if (MyPrefsController::GetCurrentMode() != 0) {
        e.LoadScene("MainMenu");
    } else {
        int64_t careerLevels = kCareerLevels;
        GameplayModeController* script = GameplayModeController::Instance();
        if (script && !script->levels.empty())
            careerLevels = static_cast<int64_t>(script->levels.size());
        int64_t next = int64_t{MyPrefsController::GetCurrentLevel()} + 1;
        if (next < careerLevels) {
            MyPrefsController::SetCurrentLevel(static_cast<int>(next));
            e.LoadScene("Gameplay");
        } else {
            MyPrefsController::SetCurrentLevel(0);
            e.LoadScene("MainMenu");
        }
    }
    if (click) click->PlayClick();
}

// The countdown routine is hosted by whoever started it (the level scenario).
// Seconds, totalSeconds and i are its own state. It checks after every wait
// that this controller still exists, since the host may outlive it. Each tick
// shows the time that is really left, so the drive is lost when the clock
// reads 0:00, not a second early at 0:01.
engine::Routine GameplayController::_StartTimer(float Seconds) {
    engine::Ref<GameplayController> self(this);
    co_await engine::Wait(1);
    if (!self) co_return;
    Show(timerObject);
    float totalSeconds = Seconds;
    int i = 0;
    while (static_cast<float>(i) <= totalSeconds) {
        int minutes = TruncateToInt(Seconds / 60.0f);
        float seconds = std::fmod(Seconds, 60.0f);
        if (timerText)
            timerText->text =
                std::to_string(minutes) + (seconds < 10 ? ":0" : ":") + SecondsText(seconds);
        if (Seconds == 0) {
            // Out of time: the level fails. The fail sequence runs on the
            // countdown's own host, the level scenario in every timed level.
            GameEndController* end = GameEndController::Instance();
            engine::Component* host = GameplayModeController::Instance();
            if (!host) host = this;
            if (end) host->StartRoutine(end->LevelFailed(FailReason::TimeUp));
            co_return;
        }
        Seconds = Seconds - 1;
        co_await engine::Wait(1);
        if (!self) co_return;
        i = i + 1;
    }
}

void GameplayController::RegisterOperations(engine::OperationTable& t) {
    t.Add("HideMirrors", &GameplayController::HideMirrors);
    t.Add("LevelPaused", &GameplayController::LevelPaused);
    t.Add("LevelResume", &GameplayController::LevelResume);
    t.Add("LevelLoadHome", &GameplayController::LevelLoadHome);
    t.Add("LevelRestart", &GameplayController::LevelRestart);
    t.Add("LevelNext", &GameplayController::LevelNext);
    t.Add("StopVehicle", &GameplayController::StopVehicle);
    t.Add("StartVehicle", &GameplayController::StartVehicle);
    t.Add("ResetVehicle", &GameplayController::ResetVehicle);
    t.Add("PlayHorn", &GameplayController::PlayHorn);
    t.Add("TurnOnLights", &GameplayController::TurnOnLights);
    t.Add("TurnOffLights", &GameplayController::TurnOffLights);
    t.Add("_StartTimer", &GameplayController::_StartTimer);
}
