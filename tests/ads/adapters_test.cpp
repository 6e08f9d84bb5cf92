// The two network adapters over the simulated libraries: what each holds,
// what it asks the network, and how it answers the mediation.
#include <gtest/gtest.h>

#include <chrono>

#include "ads_fixture.h"
#include "game/ads/AdmobMonetization.h"
#include "game/ads/UnityMonetization.h"
#include "game/frontend/ShopController.h"

using adsdk::Network;

class AdmobTest : public AdsTest {
protected:
    AdmobTest() { adsdk::admob::MobileAds::Initialize(nullptr); }
    AdmobMonetization Full() {
        return AdmobMonetization("int", "rew", "ban", "bigban", 320, 50, 300, 250, 0);
    }
    adsdk::BannerState Banner(adsdk::Format f) {
        for (const auto& b : Sim().Banners())
            if (b.format == f) return b;
        ADD_FAILURE() << "no banner view";
        return {};
    }
};

TEST_F(AdmobTest, BannerViewIsMadeOnceAndStaysHiddenUntilShown) {
    AdmobMonetization a = Full();
    a.AssignBannerPosition(4);
    a.AssignBannerPosition(1);  // a later index records but moves nothing
    a.LoadBanner();
    Settle();
    ASSERT_EQ(Sim().Banners().size(), 1u);
    EXPECT_EQ(Banner(adsdk::Format::Banner).anchor, adsdk::Anchor::BottomCenter);
    EXPECT_EQ(a.BannerPositionIndex, 1);
    EXPECT_TRUE(a.BannerLoaded);
    EXPECT_FALSE(Banner(adsdk::Format::Banner).visible);
    EXPECT_EQ(Sim().CountRequests(Network::AdMob, "create banner"), 1u);
    a.ShowBanner();
    EXPECT_TRUE(Banner(adsdk::Format::Banner).visible);
    a.HideBanner();
    EXPECT_FALSE(Banner(adsdk::Format::Banner).visible);
}

TEST_F(AdmobTest, AnchorTablesAndUnknownIndexes) {
    AdmobMonetization a = Full();
    a.AssignBigBannerPosition(1);
    EXPECT_EQ(a.BigBannerAdPositions, AdmobMonetization::ScreenPosition::TopRight);
    EXPECT_EQ(Banner(adsdk::Format::BigBanner).anchor, adsdk::Anchor::TopRight);
    EXPECT_EQ(Banner(adsdk::Format::BigBanner).width, 300);
    AdmobMonetization b = Full();
    b.AssignBannerPosition(2);
    b.bannerAd.reset();  // forget the view to see the anchor a new one would get
    b.AssignBannerPosition(9);
    EXPECT_EQ(b.BannerAdPositions, AdmobMonetization::ScreenPosition::TopRight);
    EXPECT_EQ(b.BannerPositionIndex, 9);
    b.AssignBigBannerPosition(-1);
    EXPECT_EQ(b.BigBannerAdPositions, AdmobMonetization::ScreenPosition::Bottom);
}

TEST_F(AdmobTest, RequestsCarryTheKeywordExceptAppOpen) {
    AdmobMonetization a = Full();
    a.LoadInterstitial();
    a.LoadRewarded();
    a.LoadBanner();
    AdmobMonetization open("open");
    open.LoadAppOpen();
    for (const auto& r : Sim().Requests()) {
        if (r.network != Network::AdMob || r.what.rfind("load", 0) != 0) continue;
        if (r.what == "load app-open")
            EXPECT_EQ(r.detail, "no keywords orientation=unknown");
        else
            EXPECT_EQ(r.detail, "keywords=unity-admob") << r.what;
    }
    EXPECT_EQ(open.InterstitialAdID, "");
    EXPECT_EQ(open.BannerAdId, "");
}

TEST_F(AdmobTest, ClosingOrAFailedShowLoadsExactlyOnce) {
    AdmobMonetization a = Full();
    a.LoadInterstitial();
    Settle();
    ASSERT_TRUE(a.IsInterstitialLoaded());
    a.ShowInterstitial();
    Settle();
    EXPECT_FALSE(a.IsInterstitialLoaded());  // a shown ad cannot be shown again
    ASSERT_TRUE(Sim().CloseFullScreen(true));
    Settle();
    EXPECT_EQ(Sim().CountRequests(Network::AdMob, "load interstitial"), 2u);
    EXPECT_TRUE(a.IsInterstitialLoaded());

    Sim().SetOption("admob.showFails", "true");
    a.ShowInterstitial();
    Settle();
    EXPECT_EQ(Sim().CountRequests(Network::AdMob, "load interstitial"), 3u);
    EXPECT_FALSE(Sim().Showing().has_value());
}

TEST_F(AdmobTest, FailedLoadHoldsNothingAndShowDoesNothing) {
    Sim().SetOption("admob.fillRate", "0");
    AdmobMonetization a = Full();
    a.LoadRewarded();
    Settle();
    EXPECT_FALSE(a.IsRewardedLoaded());
    a.ShowRewarded();
    a.ShowInterstitial();
    a.ShowAppOpen();
    EXPECT_EQ(Sim().CountRequests(Network::AdMob, "load rewarded"), 1u);
    EXPECT_EQ(Sim().CountRequests(Network::AdMob, "show rewarded"), 0u);
}

TEST_F(AdmobTest, AppOpenExpiresFourHoursAfterItsLoad) {
    auto now = std::chrono::system_clock::time_point{} + std::chrono::hours(1000);
    AdmobMonetization a("open");
    a.clock = [&] { return now; };
    a.LoadAppOpen();
    Settle();
    EXPECT_TRUE(a.IsAppOpenLoaded());
    now += std::chrono::hours(4) - std::chrono::seconds(1);
    EXPECT_TRUE(a.IsAppOpenLoaded());
    now += std::chrono::seconds(1);
    EXPECT_FALSE(a.IsAppOpenLoaded());
    EXPECT_TRUE(a.appOpenAd != nullptr);  // still held, only no longer offered
    a.LoadAppOpen();
    Settle();
    EXPECT_TRUE(a.IsAppOpenLoaded());
}

class UnityTest : public AdsTest {};

TEST_F(UnityTest, PlacementReportsAreComparedExactly) {
    UnityMonetization same("game", "P", "P", false);
    same.OnUnityAdsAdLoaded("P");
    Settle();
    EXPECT_TRUE(same.isInterstitialReady);
    EXPECT_FALSE(same.isRewardedReady);

    UnityMonetization u("game", "Int", "Rew", false);
    u.OnUnityAdsAdLoaded("int");
    u.OnUnityAdsAdLoaded("Other");
    Settle();
    EXPECT_FALSE(u.isInterstitialReady);
    EXPECT_FALSE(u.isRewardedReady);
    u.OnUnityAdsAdLoaded("Rew");
    u.OnUnityAdsAdLoaded("Int");
    u.OnUnityAdsFailedToLoad("Rew", adsdk::unityads::LoadError::NoFill, "");
    Settle();
    EXPECT_TRUE(u.isInterstitialReady);
    EXPECT_FALSE(u.isRewardedReady);
}

TEST_F(UnityTest, OnlyACompletedRewardedVideoPays) {
    MakeManagers();
    engine::SceneObject* shop = engine->CreateObject("Shop");
    shop->Add<ShopController>()->freeCoinsonRewarded = 100;
    UnityMonetization u("game", "Int", "Rew", false);
    using S = adsdk::unityads::ShowCompletionState;
    u.OnUnityAdsShowComplete("Rew", S::Skipped);
    u.OnUnityAdsShowComplete("Rew", S::Unknown);
    u.OnUnityAdsShowComplete("Int", S::Completed);
    Settle();
    EXPECT_EQ(engine::Store().GetInt("TotalCoins", 0), 0);
    u.OnUnityAdsShowComplete("Rew", S::Completed);
    Settle();
    EXPECT_EQ(engine::Store().GetInt("TotalCoins", 0), 100);
}

TEST_F(UnityTest, FormatsItDoesNotServeDoNothing) {
    UnityMonetization u("game", "Int", "Rew", true);
    u.AssignBannerPosition(1);
    u.LoadBanner();
    u.ShowBanner();
    u.LoadBigBanner();
    u.ShowBigBanner();
    u.LoadAppOpen();
    u.ShowAppOpen();
    EXPECT_FALSE(u.IsAppOpenLoaded());
    EXPECT_TRUE(Sim().Banners().empty());
    EXPECT_EQ(Sim().Requests().size(), 1u);  // the initialisation alone
    EXPECT_EQ(Sim().Requests()[0].detail, "test mode");
}
