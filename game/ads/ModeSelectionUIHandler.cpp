#include "game/ads/ModeSelectionUIHandler.h"

#include "game/ads/MainGameManager.h"

void ModeSelectionUIHandler::OnEnable() {
    if (MainGameManager* m = Placements()) m->ModeSelectionStart();
}
