#include "game/ads/LevelCompleteUIHandler.h"

#include "game/ads/MainGameManager.h"

void LevelCompleteUIHandler::OnEnable() {
    if (MainGameManager* m = Placements()) m->CompletePanelAds();
}
