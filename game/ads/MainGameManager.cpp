#include "game/ads/MainGameManager.h"

#include "engine/scene_object.h"
#include "game/ads/MonetizationManager.h"

MainGameManager* MainGameManager::instance = nullptr;

MainGameManager::~MainGameManager() {
    if (instance == this) instance = nullptr;
}

void MainGameManager::OnCreate() {
    if (instance != nullptr) return;
    instance = this;
    Object().SurviveSceneChanges();
}

void MainGameManager::ShowHideBannerBigBanner(bool banner, bool bigbanner) {
    auto* m = MonetizationVelkora::MonetizationManager::instance;
    if (!m) return;
    m->ShowBanner(banner);
    m->ShowBigBanner(bigbanner);
}

void MainGameManager::FirstLoadingStart() { ShowHideBannerBigBanner(true, true); }
void MainGameManager::MainMenuStart() { ShowHideBannerBigBanner(true, false); }
void MainGameManager::SettingPanelAds() { ShowHideBannerBigBanner(true, true); }

void MainGameManager::ExitPanelAds() {
    ShowHideBannerBigBanner(false, true);
    ShowInterstitial();
}

void MainGameManager::ModeSelectionStart() { ShowHideBannerBigBanner(true, false); }
void MainGameManager::LevelSelectionStart() { ShowHideBannerBigBanner(true, false); }
void MainGameManager::GarageSelectionStart() { ShowHideBannerBigBanner(true, false); }
void MainGameManager::LoadingStart() { ShowHideBannerBigBanner(false, true); }
void MainGameManager::GamPlayStart() { ShowHideBannerBigBanner(false, false); }

void MainGameManager::CompletePanelAds() {
    ShowHideBannerBigBanner(false, true);
    ShowInterstitial();
}

void MainGameManager::FailPanelAds() {
    ShowHideBannerBigBanner(false, true);
    ShowInterstitial();
}

void MainGameManager::PausePanelAds() {
    ShowHideBannerBigBanner(false, true);
    ShowInterstitial();
}

void MainGameManager::ShowInterstitial() {
    if (auto* m = MonetizationVelkora::MonetizationManager::instance) m->ShowInterstitial(true);
}

// The free-coins button promises coins for a watched video; the shop, which
// knows what a video is worth, listens and pays them.
void MainGameManager::OnWatchVideoSuccess() { RewardEarned().Announce(); }

Notice& MainGameManager::RewardEarned() {
    static Notice notice;
    return notice;
}

void MainGameManager::RegisterOperations(engine::OperationTable& t) {
    t.Add("FirstLoadingStart", &MainGameManager::FirstLoadingStart);
    t.Add("MainMenuStart", &MainGameManager::MainMenuStart);
    t.Add("SettingPanelAds", &MainGameManager::SettingPanelAds);
    t.Add("ExitPanelAds", &MainGameManager::ExitPanelAds);
    t.Add("ModeSelectionStart", &MainGameManager::ModeSelectionStart);
    t.Add("LevelSelectionStart", &MainGameManager::LevelSelectionStart);
    t.Add("GarageSelectionStart", &MainGameManager::GarageSelectionStart);
    t.Add("LoadingStart", &MainGameManager::LoadingStart);
    t.Add("GamPlayStart", &MainGameManager::GamPlayStart);
    t.Add("CompletePanelAds", &MainGameManager::CompletePanelAds);
    t.Add("FailPanelAds", &MainGameManager::FailPanelAds);
    t.Add("PausePanelAds", &MainGameManager::PausePanelAds);
    t.Add("ShowInterstitial", &MainGameManager::ShowInterstitial);
    t.Add("OnWatchVideoSuccess", &MainGameManager::OnWatchVideoSuccess);
}
