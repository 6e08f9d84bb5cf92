// The libraries' answers arrive from other threads in any order: after the
// adapter is gone, a close before the show was reported, a completion twice.
// None may crash, race (the CI runs these under ThreadSanitizer) or show an
// ad nobody asked for.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ads_fixture.h"
#include "game/ads/AdmobMonetization.h"
#include "game/ads/UnityMonetization.h"
#include "game/frontend/ShopController.h"

using adsdk::Network;
using S = adsdk::unityads::ShowCompletionState;

class CallbackOrder : public AdsTest {};

TEST_F(CallbackOrder, AnswersAfterTheAdapterIsGoneAreDropped) {
    adsdk::admob::MobileAds::Initialize(nullptr);
    auto admob = std::make_unique<AdmobMonetization>("i", "r", "b", "bb", 320, 50, 300, 250, 0);
    admob->LoadInterstitial();
    admob->LoadBanner();
    admob->LoadAppOpen();
    auto unity = std::make_unique<UnityMonetization>("game", "Int", "Rew", false);
    unity->LoadInterstitial();
    Sim().Advance(0);  // answers are on the main queue now
    admob.reset();
    unity.reset();
    Settle();
    EXPECT_EQ(engine->MainThread().Pending(), 0u);
    EXPECT_FALSE(Sim().Showing().has_value());
}

TEST_F(CallbackOrder, UnityListenersFromManyThreadsInAnyOrder) {
    MakeManagers();
    engine->CreateObject("Shop")->Add<ShopController>()->freeCoinsonRewarded = 10;
    UnityMonetization u("game", "Int", "Rew", false);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < 50; ++i) {
                // The close comes before the start, and completions come twice.
                u.OnUnityAdsShowComplete("Rew", t % 2 ? S::Completed : S::Skipped);
                u.OnUnityAdsShowStart("Rew");
                u.OnUnityAdsAdLoaded(i % 2 ? "Int" : "Rew");
                u.OnUnityAdsFailedToLoad("Int", adsdk::unityads::LoadError::NoFill, "");
                u.OnInitializationComplete();
            }
        });
    }
    go = true;
    for (int i = 0; i < 200; ++i) engine->MainThread().Drain();
    for (auto& t : threads) t.join();
    Settle();
    // Two threads completed the rewarded placement 50 times each.
    EXPECT_EQ(engine::Store().GetInt("TotalCoins", 0), 2 * 50 * 10);
    EXPECT_TRUE(u.isRewardedReady);
    EXPECT_FALSE(Sim().Showing().has_value());
}

TEST_F(CallbackOrder, ACloseBeforeTheOpenIsReportedReloadsOnce) {
    adsdk::admob::MobileAds::Initialize(nullptr);
    AdmobMonetization a("i", "r", "b", "bb", 320, 50, 300, 250, 0);
    a.LoadInterstitial();
    Settle();
    a.ShowInterstitial();
    ASSERT_TRUE(Sim().CloseFullScreen(true));  // before any event of the show went out
    // Asked again while the close is on its way: the shown ad is no longer offered.
    EXPECT_FALSE(a.IsInterstitialLoaded());
    Settle();
    EXPECT_EQ(Sim().CountRequests(Network::AdMob, "load interstitial"), 2u);
    EXPECT_TRUE(a.IsInterstitialLoaded());
    EXPECT_FALSE(Sim().Showing().has_value());
}

TEST_F(CallbackOrder, ManagersGoneWhileAnswersAreQueued) {
    auto* m = MakeManagers();
    StartNetworks(m);
    m->ShowInterstitial(true);
    adsdk::admob::AppStateEventNotifier::Notify(adsdk::admob::AppState::Foreground);
    Sim().CloseFullScreen(true);
    Sim().Advance(0);
    engine->Destroy(&m->Object());
    engine->Frame();
    Settle();
    EXPECT_EQ(MonetizationVelkora::MonetizationManager::instance, nullptr);
    EXPECT_EQ(MainGameManager::instance, nullptr);
    EXPECT_FALSE(Sim().Showing().has_value());
}
