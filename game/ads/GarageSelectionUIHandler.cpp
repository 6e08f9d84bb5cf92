#include "game/ads/GarageSelectionUIHandler.h"

#include "game/ads/MainGameManager.h"

void GarageSelectionUIHandler::OnEnable() {
    if (MainGameManager* m = Placements()) m->GarageSelectionStart();
}
