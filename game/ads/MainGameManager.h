// game/ads: which ads each screen asks for. Screens and panels call one of
// these operations when they appear (a few when they disappear); each asks
// the mediation manager to show or hide the banner and the big banner and,
// for some screens, to show an interstitial.
#pragma once

#include "engine/component.h"
#include "game/state/Notice.h"

class MainGameManager : public engine::Component {
    ENGINE_COMPONENT(MainGameManager)
public:
    static MainGameManager* instance;

    ~MainGameManager() override;

    void FirstLoadingStart();
    void MainMenuStart();
    void SettingPanelAds();
    void ExitPanelAds();
    void ModeSelectionStart();
    void LevelSelectionStart();
    void GarageSelectionStart();
    void LoadingStart();
    void GamPlayStart();
    void CompletePanelAds();
    void FailPanelAds();
    void PausePanelAds();
    void ShowInterstitial();
    // The reward hook of a rewarded video watched to the end: announces
    // RewardEarned, which the shop answers with its free coins.
    void OnWatchVideoSuccess();
    // A rewarded video was watched to the end.
    static Notice& RewardEarned();

    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void OnCreate() override;

private:
    void ShowHideBannerBigBanner(bool banner, bool bigbanner);
};

// Callers reach the placements through this: a no-op when there is no
// placement manager (a scene started on its own, in a test or the console).
inline MainGameManager* Placements() { return MainGameManager::instance; }
