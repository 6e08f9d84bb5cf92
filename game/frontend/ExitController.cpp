#include "game/frontend/ExitController.h"

#include "engine/engine.h"
#include "game/frontend/MenuSoundController.h"

void ExitController::QuitGame() {
    GetEngine().GetPlatform().Quit();
    PlayMenuClick();
}

void ExitController::RegisterOperations(engine::OperationTable& t) {
    t.Add("QuitGame", &ExitController::QuitGame);
}
