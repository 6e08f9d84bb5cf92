// game/ads: the Unity Ads network behind the ad interface: an interstitial
// and a rewarded placement, and the library's three listener roles. It has
// no banners, big banners or app-open ads.
#pragma once

#include <memory>
#include <string>

#include "adsdk/unityads.h"
#include "game/ads/AdsManager.h"
#include "game/ads/MainThreadRelay.h"

class UnityMonetization : public AdsManager,
                          public adsdk::unityads::IInitializationListener,
                          public adsdk::unityads::ILoadListener,
                          public adsdk::unityads::IShowListener {
public:
    std::string InterstitialPlacementId;
    std::string RewardedPlacementId;
    bool isInterstitialReady = false;
    bool isRewardedReady = false;

    UnityMonetization(std::string UnityId, std::string IntID, std::string RewID, bool isTesting);
    ~UnityMonetization() override;

    void LoadInterstitial() override;
    bool IsInterstitialLoaded() override;
    void ShowInterstitial() override;
    void LoadRewarded() override;
    bool IsRewardedLoaded() override;
    void ShowRewarded() override;
    void AssignBannerPosition(int) override {}
    void LoadBanner() override {}
    void ShowBanner() override {}
    void HideBanner() override {}
    void AssignBigBannerPosition(int) override {}
    void LoadBigBanner() override {}
    void ShowBigBanner() override {}
    void HideBigBanner() override {}
    void AssignAppOpenOrientation(ScreenOrientation) override {}
    void LoadAppOpen() override {}
    bool IsAppOpenLoaded() override { return false; }
    void ShowAppOpen() override {}

    // Listener callbacks: the library calls them on its worker thread; each
    // hands its work to the main thread.
    void OnInitializationComplete() override;
    void OnInitializationFailed(adsdk::unityads::InitializationError error,
                                const std::string& message) override;
    void OnUnityAdsAdLoaded(const std::string& placementId) override;
    void OnUnityAdsFailedToLoad(const std::string& placementId, adsdk::unityads::LoadError error,
                                const std::string& message) override;
    void OnUnityAdsShowFailure(const std::string& placementId, adsdk::unityads::ShowError error,
                               const std::string& message) override;
    void OnUnityAdsShowStart(const std::string& placementId) override;
    void OnUnityAdsShowClick(const std::string& placementId) override;
    void OnUnityAdsShowComplete(const std::string& placementId,
                                adsdk::unityads::ShowCompletionState state) override;

private:
    void PlacementLoaded(const std::string& placementId);
    void PlacementFailed(const std::string& placementId);
    void ShowCompleted(const std::string& placementId, adsdk::unityads::ShowCompletionState state);
    std::shared_ptr<MainThreadRelay> relay_;
};
