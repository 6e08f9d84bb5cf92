#include "game/ads/UnityMonetization.h"

#include "game/ads/MainGameManager.h"
#include "game/ads/MonetizationManager.h"

using adsdk::unityads::Advertisement;
using adsdk::unityads::ShowCompletionState;

UnityMonetization::UnityMonetization(std::string UnityId, std::string IntID, std::string RewID,
                                     bool isTesting)
    : relay_(MainThreadRelay::ForCurrentEngine()) {
    InterstitialPlacementId = std::move(IntID);
    RewardedPlacementId = std::move(RewID);
    Advertisement::Initialize(UnityId, isTesting, this);
}

UnityMonetization::~UnityMonetization() {
    // Waits for a callback that is running on the worker; none comes after.
    Advertisement::Forget(static_cast<adsdk::unityads::IInitializationListener*>(this));
    Advertisement::Forget(static_cast<adsdk::unityads::ILoadListener*>(this));
    Advertisement::Forget(static_cast<adsdk::unityads::IShowListener*>(this));
    relay_->Close();
}

void UnityMonetization::LoadInterstitial() { Advertisement::Load(InterstitialPlacementId, this); }
bool UnityMonetization::IsInterstitialLoaded() { return isInterstitialReady; }
void UnityMonetization::ShowInterstitial() { Advertisement::Show(InterstitialPlacementId, this); }
void UnityMonetization::LoadRewarded() { Advertisement::Load(RewardedPlacementId, this); }
bool UnityMonetization::IsRewardedLoaded() { return isRewardedReady; }
void UnityMonetization::ShowRewarded() { Advertisement::Show(RewardedPlacementId, this); }

void UnityMonetization::OnInitializationComplete() {
    relay_->Post([] {
        if (auto* m = MonetizationVelkora::MonetizationManager::instance)
            m->OnUnityAdsInitialized();
    });
}

// A failed initialisation leaves the network not ready for the run.
void UnityMonetization::OnInitializationFailed(adsdk::unityads::InitializationError,
                                               const std::string&) {}

void UnityMonetization::OnUnityAdsAdLoaded(const std::string& placementId) {
    relay_->Post([this, placementId] { PlacementLoaded(placementId); });
}

void UnityMonetization::OnUnityAdsFailedToLoad(const std::string& placementId,
                                               adsdk::unityads::LoadError, const std::string&) {
    relay_->Post([this, placementId] { PlacementFailed(placementId); });
}

void UnityMonetization::OnUnityAdsShowFailure(const std::string&, adsdk::unityads::ShowError,
                                              const std::string&) {}
void UnityMonetization::OnUnityAdsShowStart(const std::string&) {}
void UnityMonetization::OnUnityAdsShowClick(const std::string&) {}

void UnityMonetization::OnUnityAdsShowComplete(const std::string& placementId,
                                               ShowCompletionState state) {
    relay_->Post([this, placementId, state] { ShowCompleted(placementId, state); });
}

void UnityMonetization::PlacementLoaded(const std::string& placementId) {
    if (placementId == InterstitialPlacementId)
        isInterstitialReady = true;
    else if (placementId == RewardedPlacementId)
        isRewardedReady = true;
}

void UnityMonetization::PlacementFailed(const std::string& placementId) {
    if (placementId == InterstitialPlacementId)
        isInterstitialReady = false;
    else if (placementId == RewardedPlacementId)
        isRewardedReady = false;
}

// The reward is paid for a video watched to the end only: a skipped or
// abandoned video pays nothing, as the free-coins button promises.
void UnityMonetization::ShowCompleted(const std::string& placementId, ShowCompletionState state) {
    if (placementId != RewardedPlacementId) return;
    if (state != ShowCompletionState::Completed) return;
    if (MainGameManager* m = MainGameManager::instance) m->OnWatchVideoSuccess();
}
