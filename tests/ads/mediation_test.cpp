// The mediation manager: the two priority slots, the banners' wishes, the
// rewarded switch, app-open on return, and test mode.
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "game/frontend/ShopController.h"

using adsdk::Network;
using MonetizationVelkora::MonetizationManager;

struct FallbackCase {
    const char* name;
    int pi1, pi2;
    bool admobFills, unityFills;
    const char* shows;  // "admob", "unity" or "none"
};
void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }

class Fallback : public AdsTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(Fallback, TriesTheFirstSlotThenTheSecond) {
    const FallbackCase& c = GetParam();
    Sim().SetOption("admob.fillRate", c.admobFills ? "1" : "0");
    Sim().SetOption("unity.fillRate", c.unityFills ? "1" : "0");
    MonetizationManager* m = MakeManagers();
    StartNetworks(m, c.pi1, c.pi2);
    MainGameManager::instance->ShowInterstitial();
    Settle();
    const size_t admob = Sim().CountRequests(Network::AdMob, "show interstitial");
    const size_t unity = Sim().CountRequests(Network::UnityAds, "show");
    EXPECT_EQ(admob, std::string(c.shows) == "admob" ? 1u : 0u);
    EXPECT_EQ(unity, std::string(c.shows) == "unity" ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Slots, Fallback,
    ::testing::Values(FallbackCase{"AdmobFirstLoaded", 1, 0, true, true, "admob"},
                      FallbackCase{"AdmobFirstEmptyUnitySecond", 1, 0, false, true, "unity"},
                      FallbackCase{"UnityFirst", 0, 1, true, true, "unity"},
                      FallbackCase{"NoAdapterInFirstSlot", 3, 0, true, true, "unity"},
                      FallbackCase{"BothEmpty", 1, 0, false, false, "none"},
                      FallbackCase{"NoAdapterInEither", 6, 2, true, true, "none"},
                      FallbackCase{"SameNetworkTwice", 0, 0, true, false, "none"}),
    [](const auto& p) { return std::string(p.param.name); });

class Mediation : public AdsTest {
protected:
    adsdk::BannerState View(adsdk::Format f) {
        for (const auto& b : Sim().Banners())
            if (b.format == f) return b;
        return {};
    }
};

TEST_F(Mediation, NothingHappensBeforeTheConfiguration) {
    MonetizationManager* m = MakeManagers();
    MainGameManager::instance->CompletePanelAds();
    m->ShowRewarded();
    m->ShowBanner(true);
    Settle();
    EXPECT_TRUE(Sim().Requests().empty());
    EXPECT_FALSE(m->AD->GetBanner());
}

TEST_F(Mediation, BannerWishBeforeReadinessIsDropped) {
    Sim().SetOption("admob.initLatency", "1");
    MonetizationManager* m = MakeManagers();
    StartNetworks(m);
    MainGameManager::instance->MainMenuStart();
    EXPECT_FALSE(m->AD->GetBanner());
    engine->Frame();
    Settle(1.0);
    engine->Frame();  // the banner routines start
    Settle();
    ASSERT_TRUE(m->AD->GoogleAdsInitialized);
    EXPECT_FALSE(View(adsdk::Format::Banner).visible);  // the new view starts hidden
    MainGameManager::instance->MainMenuStart();
    EXPECT_TRUE(View(adsdk::Format::Banner).visible);
    EXPECT_FALSE(View(adsdk::Format::BigBanner).visible);
    MainGameManager::instance->SettingPanelAds();
    EXPECT_TRUE(View(adsdk::Format::BigBanner).visible);
    MainGameManager::instance->MainMenuStart();  // the settings panel hidden
    EXPECT_TRUE(View(adsdk::Format::Banner).visible);
    EXPECT_FALSE(View(adsdk::Format::BigBanner).visible);
    MainGameManager::instance->PausePanelAds();
    EXPECT_FALSE(View(adsdk::Format::Banner).visible);
    EXPECT_TRUE(View(adsdk::Format::BigBanner).visible);
    MainGameManager::instance->GamPlayStart();
    EXPECT_FALSE(View(adsdk::Format::BigBanner).visible);
    EXPECT_FALSE(m->AD->GetBanner());
}

TEST_F(Mediation, BannerRoutinesReassignEveryTwentySecondsAndCreateOnce) {
    MonetizationManager* m = MakeManagers();
    m->BPos = 1;
    StartNetworks(m);
    for (int i = 0; i < 60 * 45; ++i) engine->Frame();
    Settle();
    EXPECT_EQ(Sim().CountRequests(Network::AdMob, "create banner"), 1u);
    EXPECT_EQ(Sim().CountRequests(Network::AdMob, "create big-banner"), 1u);
    EXPECT_EQ(m->Admob->BannerPositionIndex, 1);
    EXPECT_EQ(View(adsdk::Format::Banner).anchor, adsdk::Anchor::TopCenter);
    EXPECT_EQ(m->AD->CurrentBannerPriorities, std::vector<int>{0});
}

TEST_F(Mediation, RewardedNeedsItsSwitchAndPaysThroughTheMenuCoins) {
    MonetizationManager* m = MakeManagers();
    engine->CreateObject("Shop")->Add<ShopController>()->freeCoinsonRewarded = 50;
    StartNetworks(m);
    m->MData->RewardedVideo = false;
    m->ShowRewarded();
    EXPECT_EQ(Sim().CountRequests(Network::AdMob, "show rewarded"), 0u);
    m->MData->RewardedVideo = true;
    m->ShowRewarded();
    ASSERT_TRUE(Sim().Showing().has_value());
    Sim().CloseFullScreen(true);  // closed before the end: skipped
    Settle();
    EXPECT_EQ(engine::Store().GetInt("TotalCoins", 0), 0);
    m->ShowRewarded();  // the adapter loaded a fresh one after the close
    Settle(10.0);
    Sim().CloseFullScreen();
    Settle();
    EXPECT_EQ(engine::Store().GetInt("TotalCoins", 0), 50);
}

// The cap counts real time between shown interstitials, so a paused game
// (time scale 0, the pause panel's own request) does not hold it back.
TEST_F(Mediation, AFrequencyCapSpacesInterstitialsByRealTime) {
    Sim().SetOption("admob.fillRate", "0");
    MonetizationManager* m = MakeManagers();
    StartNetworks(m, 1, 6);
    m->MData->interstitialMinIntervalSeconds = 60;
    auto shown = [&] { return Sim().CountRequests(Network::AdMob, "show interstitial"); };
    auto askAndClose = [&] {
        MainGameManager::instance->PausePanelAds();
        Settle();
        Sim().CloseFullScreen(true);
        Settle();  // the adapter loads the next one
    };
    // A request that nothing served starts no interval.
    askAndClose();
    EXPECT_EQ(shown(), 0u);
    Sim().SetOption("admob.fillRate", "1");
    m->Admob->LoadInterstitial();
    Settle();
    askAndClose();
    EXPECT_EQ(shown(), 1u);
    engine->SetTimeScale(0.0f);
    for (int i = 0; i < 59; ++i) engine->Frame(1.0);
    askAndClose();
    EXPECT_EQ(shown(), 1u);  // 59 s later: held back
    engine->Frame(1.0);
    askAndClose();
    EXPECT_EQ(shown(), 2u);  // 60 s: shown, and the interval starts again
    askAndClose();
    EXPECT_EQ(shown(), 2u);
    // Without a cap every request is served.
    m->MData->interstitialMinIntervalSeconds = 0;
    askAndClose();
    askAndClose();
    EXPECT_EQ(shown(), 4u);
}

TEST_F(Mediation, AppOpenShowsOnReturnOnlyWhileFresh) {
    MonetizationManager* m = MakeManagers();
    StartNetworks(m);
    adsdk::admob::AppStateEventNotifier::Notify(adsdk::admob::AppState::Background);
    Settle();
    EXPECT_FALSE(Sim().Showing().has_value());
    AdsClock::Forward(std::chrono::hours(5));
    adsdk::admob::AppStateEventNotifier::Notify(adsdk::admob::AppState::Foreground);
    Settle();
    EXPECT_FALSE(Sim().Showing().has_value());
    m->AppOpen->LoadAppOpen();
    Settle();
    adsdk::admob::AppStateEventNotifier::Notify(adsdk::admob::AppState::Foreground);
    Settle();
    ASSERT_TRUE(Sim().Showing().has_value());
    EXPECT_EQ(Sim().Showing()->format, adsdk::Format::AppOpen);
    m->MData->AppOpen = false;
    Sim().CloseFullScreen(true);
    Settle();
    adsdk::admob::AppStateEventNotifier::Notify(adsdk::admob::AppState::Foreground);
    Settle();
    EXPECT_FALSE(Sim().Showing().has_value());
}

TEST_F(Mediation, TestModeUsesThePublishedTestUnits) {
    MonetizationManager* m = MakeManagers();
    m->MData->isTesting = true;
    StartNetworks(m);
    EXPECT_EQ(m->Admob->InterstitialAdID, "ca-app-pub-3940256099942544/1033173712");
    EXPECT_EQ(m->Admob->RewardedAdID, "ca-app-pub-3940256099942544/5224354917");
    EXPECT_EQ(m->Admob->BannerAdId, "ca-app-pub-3940256099942544/6300978111");
    EXPECT_EQ(m->Admob->BigBannerAdId, "ca-app-pub-3940256099942544/6300978111");
    EXPECT_EQ(m->AppOpen->AppOpenAdId, "ca-app-pub-3940256099942544/3419835294");
    EXPECT_EQ(m->Admob->BannerWidth, 320);
    EXPECT_EQ(m->Admob->BigBannerHeight, 250);
    EXPECT_EQ(Sim().Requests().front().detail, "test mode");
    for (const auto& r : Sim().Requests()) EXPECT_EQ(r.id.find("int-unit"), std::string::npos);
}

TEST_F(Mediation, ASecondManagerGoesAwayAndTheFirstStays) {
    MonetizationManager* first = MakeManagers();
    engine::SceneObject* o = engine->CreateObject("Second");
    o->Add<MonetizationManager>();
    engine->Frame();
    EXPECT_EQ(MonetizationManager::instance, first);
    EXPECT_EQ(engine->Find("Second"), nullptr);
    first->OnInitialization();
    first->OnInitialization();  // no guard: fresh adapters, no crash
    Settle();
    EXPECT_TRUE(first->AD->UnityAdsInitialized);
}
