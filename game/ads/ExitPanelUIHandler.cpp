#include "game/ads/ExitPanelUIHandler.h"

#include "game/ads/MainGameManager.h"

void ExitPanelUIHandler::OnEnable() {
    if (MainGameManager* m = Placements()) m->ExitPanelAds();
}

void ExitPanelUIHandler::OnDisable() {
    if (MainGameManager* m = Placements()) m->MainMenuStart();
}
