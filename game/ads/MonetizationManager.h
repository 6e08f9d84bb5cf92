// game/ads: the single owner of advertising at run time. It holds the
// configuration and the ad state, creates the three network adapters,
// initialises both networks, routes interstitial and rewarded requests
// through two priority slots, keeps the banners as the current screen
// asked, and shows an app-open ad when the player returns to the app.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "adsdk/admob.h"
#include "engine/component.h"
#include "engine/routine.h"
#include "game/ads/AdmobMonetization.h"
#include "game/ads/AdsData.h"
#include "game/ads/MainThreadRelay.h"
#include "game/ads/MonetizationData.h"
#include "game/ads/UnityMonetization.h"

namespace MonetizationVelkora {

class MonetizationManager : public engine::Component {
    ENGINE_COMPONENT(MonetizationManager)
public:
    static MonetizationManager* instance;

    std::unique_ptr<VelkoraMonetization::MonetizationData> MData;
    std::unique_ptr<VelkoraMonetization::AdsData> AD;
    std::string UnityId;
    std::string UnityInt;
    std::string AdmobInt;
    std::string UnityRew;
    std::string AdmobRew;
    std::string AdmobB;
    int BW = 320;
    int BH = 50;
    int BPos = 0;
    std::string AdmobBB;
    int BBW = 300;
    int BBH = 250;
    int BBPos = 0;
    std::string AdmobAppOpen;
    ::ScreenOrientation AppOpenOrientation = ::ScreenOrientation::Unknown;
    static constexpr const char* ITID = "ca-app-pub-3940256099942544/1033173712";
    static constexpr const char* RTID = "ca-app-pub-3940256099942544/5224354917";
    static constexpr const char* BTID = "ca-app-pub-3940256099942544/6300978111";
    static constexpr const char* BBTID = "ca-app-pub-3940256099942544/6300978111";
    static constexpr const char* AppOpenTestID = "ca-app-pub-3940256099942544/3419835294";
    std::unique_ptr<AdmobMonetization> Admob;
    std::unique_ptr<AdmobMonetization> AppOpen;
    std::unique_ptr<UnityMonetization> unity;

    ~MonetizationManager() override;

    void OnInitialization();
    void OnUnityAdsInitialized();
    void LoadInterstitialMediation(int type, bool LoadStatus);
    void LoadRewardedVideoMediation(int type, bool LoadStatus);
    void ShowInterstitial(bool AdCheck);
    void ShowRewarded();
    void ShowBanner(bool BannerCheck);
    void HideBanner();
    void BannerPriority(int comingIndex);
    void OnBannerLoadFail(int comingIndex);
    void ShowBanner(int comingPriorityIndex);
    void JustHideBanner(int comingPriorityIndex);
    void ShowBigBanner(bool BannerCheck);
    void HideBigBanner();
    void BigBannerPriority(int comingIndex);
    void OnBigBannerLoadFail(int comingIndex);
    void ShowBigBanner(int comingPriorityIndex);
    void JustHideBigBanner(int comingPriorityIndex);

    void RegisterOperations(engine::OperationTable& t) override;

    // Seconds of real time (the frames' unscaled time) since the manager was
    // made; a paused game (time scale 0) still counts.
    double RealSeconds() const { return realSeconds_; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void Update() override;

private:
    void OnGoogleAdsInitialized();
    void PrioritySettingInterstitial();
    bool SwitchInterstitial(int Priority);
    void PrioritySettingRewarded();
    bool SwitchRewarded(int Priority);
    engine::Routine LoadBanner(int type, bool LoadStatus);
    engine::Routine LoadBigBanner(int type, bool LoadStatus);
    void LoadAppOpen();
    void OnAppStateChanged(adsdk::admob::AppState state);
    void Unsubscribe();

    std::shared_ptr<MainThreadRelay> relay_;
    uint64_t appStateSubscription_ = 0;
    double realSeconds_ = 0.0;
    // When the last interstitial was shown, on the RealSeconds clock.
    std::optional<double> lastInterstitialAt_;
};

}  // namespace MonetizationVelkora
