#include "game/ads/LevelSelectionUIHandler.h"

#include "game/ads/MainGameManager.h"

void LevelSelectionUIHandler::OnEnable() {
    if (MainGameManager* m = Placements()) m->LevelSelectionStart();
}
