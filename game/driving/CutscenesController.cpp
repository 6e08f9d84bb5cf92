#include "game/driving/CutscenesController.h"

#include "game/common/Singleton.h"
#include "game/driving/GameplayController.h"
#include "kits/cinematics/CutscenePlayer.h"

namespace {
void SetShown(engine::SceneObject* o, bool shown) {
    if (o) o->SetShown(shown);
}
}  // namespace

engine::Ref<CutscenesController> CutscenesController::_instance;

CutscenesController::~CutscenesController() { ForgetInstance(_instance); }

CutscenesController* CutscenesController::Instance() { return FindInstance(_instance); }

void CutscenesController::StartCutScene(kits::CutscenePlayer* cutScene) {
    if (GameplayController* hud = GameplayController::Instance()) {
        SetShown(hud->mainCanvas, false);
        SetShown(hud->rccCanvas, false);
        SetShown(hud->hudCanvas, false);
        SetShown(hud->rccCamera, false);
        SetShown(hud->cinemachineCamera, true);
    }
    if (cutScene) cutScene->Play();
}

void CutscenesController::EndCutScene() {
    GameplayController* hud = GameplayController::Instance();
    if (!hud) return;
    SetShown(hud->mainCanvas, true);
    SetShown(hud->rccCanvas, true);
    SetShown(hud->hudCanvas, true);
    SetShown(hud->rccCamera, true);
    SetShown(hud->cinemachineCamera, false);
}

// The cargo-exchange prompt holds the whole game until its OK.
void CutscenesController::Level12ShowOK() { GetEngine().SetTimeScale(0); }

void CutscenesController::Level12OKPressed() {
    GetEngine().SetTimeScale(1);
    // The cargo exchange took the wheel away when it began.
    if (GameplayController* hud = GameplayController::Instance()) hud->StartVehicle();
}

void CutscenesController::RegisterOperations(engine::OperationTable& t) {
    t.Add("EndCutScene", &CutscenesController::EndCutScene);
    t.Add("Level12ShowOK", &CutscenesController::Level12ShowOK);
    t.Add("Level12OKPressed", &CutscenesController::Level12OKPressed);
}
