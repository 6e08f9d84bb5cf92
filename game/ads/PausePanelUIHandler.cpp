#include "game/ads/PausePanelUIHandler.h"

#include "game/ads/MainGameManager.h"

void PausePanelUIHandler::OnEnable() {
    if (MainGameManager* m = Placements()) m->PausePanelAds();
}

void PausePanelUIHandler::OnDisable() {
    if (MainGameManager* m = Placements()) m->GamPlayStart();
}
