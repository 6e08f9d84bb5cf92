#include "game/ads/LevelFailUIHandler.h"

#include "game/ads/MainGameManager.h"

void LevelFailUIHandler::OnEnable() {
    if (MainGameManager* m = Placements()) m->FailPanelAds();
}
