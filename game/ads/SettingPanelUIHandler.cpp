#include "game/ads/SettingPanelUIHandler.h"

#include "game/ads/MainGameManager.h"

void SettingPanelUIHandler::OnEnable() {
    if (MainGameManager* m = Placements()) m->SettingPanelAds();
}

void SettingPanelUIHandler::OnDisable() {
    if (MainGameManager* m = Placements()) m->MainMenuStart();
}
