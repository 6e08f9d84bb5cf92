// game/ads: the AdMob network behind the ad interface: one held ad per
// full-screen format, one banner view per banner format. It never decides
// when an ad is shown; it loads, answers readiness, shows, hides, reloads a
// full-screen ad after its show, and reports banner loads upward.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "adsdk/admob.h"
#include "game/ads/AdsClock.h"
#include "game/ads/AdsManager.h"
#include "game/ads/MainThreadRelay.h"

class AdmobMonetization : public AdsManager {
public:
    using ScreenPosition = adsdk::admob::AdPosition;

    std::string InterstitialAdID;
    std::string RewardedAdID;
    std::string BannerAdId;
    std::string BigBannerAdId;
    std::string AppOpenAdId;
    std::shared_ptr<adsdk::admob::InterstitialAd> interstitialAd;
    std::shared_ptr<adsdk::admob::RewardedAd> rewardedAd;
    std::unique_ptr<adsdk::admob::BannerView> bannerAd;
    bool BannerLoaded = false;
    std::unique_ptr<adsdk::admob::BannerView> bigbannerAd;
    bool BigBannerLoaded = false;
    std::shared_ptr<adsdk::admob::AppOpenAd> appOpenAd;
    AdsClock::TimePoint AppOpenLoadTime{};
    int BannerWidth = 0;
    int BannerHeight = 0;
    int BannerPositionIndex = 0;
    int MyNumber = 0;
    int BigBannerWidth = 0;
    int BigBannerHeight = 0;
    int BigBannerPositionIndex = 0;
    ScreenPosition BannerAdPositions = ScreenPosition::Bottom;
    ScreenPosition BigBannerAdPositions = ScreenPosition::Bottom;
    ScreenOrientation AppOpenOrientation = ScreenOrientation::Unknown;

    // The local time that app-open validity is measured by.
    std::function<AdsClock::TimePoint()> clock = AdsClock::Now;

    explicit AdmobMonetization(std::string AppOpenId);
    AdmobMonetization(std::string IntId, std::string RewId, std::string BanId, std::string BigBanId,
                      int BanW, int BanH, int BigBanW, int BigBanH, int Number);
    ~AdmobMonetization() override;

    void LoadInterstitial() override;
    bool IsInterstitialLoaded() override;
    void ShowInterstitial() override;
    void LoadRewarded() override;
    bool IsRewardedLoaded() override;
    void ShowRewarded() override;
    void AssignBannerPosition(int PositionIndex) override;
    void LoadBanner() override;
    void ShowBanner() override;
    void HideBanner() override;
    void AssignBigBannerPosition(int PositionIndex) override;
    void LoadBigBanner() override;
    void ShowBigBanner() override;
    void HideBigBanner() override;
    void AssignAppOpenOrientation(ScreenOrientation Orientation) override;
    void LoadAppOpen() override;
    bool IsAppOpenLoaded() override;
    void ShowAppOpen() override;

private:
    // Posts `work` to the main thread, to run only while this adapter lives.
    std::function<void()> OnMain(std::function<void()> work);
    adsdk::admob::FullScreenContentEvents ReloadOnClose(void (AdmobMonetization::*reload)());
    std::shared_ptr<MainThreadRelay> relay_;
};
