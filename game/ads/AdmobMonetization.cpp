#include "game/ads/AdmobMonetization.h"

#include "game/ads/MainGameManager.h"
#include "game/ads/MonetizationManager.h"

using adsdk::admob::AdError;
using adsdk::admob::AdRequest;
using adsdk::admob::AdSize;
using adsdk::admob::AppOpenAd;
using adsdk::admob::BannerView;
using adsdk::admob::BannerViewEvents;
using adsdk::admob::FullScreenContentEvents;
using adsdk::admob::InterstitialAd;
using adsdk::admob::Reward;
using adsdk::admob::RewardedAd;

namespace {

// The request keyword of every interstitial, rewarded and banner request.
constexpr const char* kKeyword = "unity-admob";

adsdk::admob::ScreenOrientation LibraryOrientation(::ScreenOrientation o) {
    switch (o) {
        case ::ScreenOrientation::Portrait:
            return adsdk::admob::ScreenOrientation::Portrait;
        case ::ScreenOrientation::PortraitUpsideDown:
            return adsdk::admob::ScreenOrientation::PortraitUpsideDown;
        case ::ScreenOrientation::LandscapeLeft:
            return adsdk::admob::ScreenOrientation::LandscapeLeft;
        case ::ScreenOrientation::LandscapeRight:
            return adsdk::admob::ScreenOrientation::LandscapeRight;
        // The library has no value for auto-rotation: it takes the current one.
        case ::ScreenOrientation::AutoRotation:
        case ::ScreenOrientation::Unknown:
            return adsdk::admob::ScreenOrientation::Unknown;
    }
    return adsdk::admob::ScreenOrientation::Unknown;
}

MonetizationVelkora::MonetizationManager* Mediation() {
    return MonetizationVelkora::MonetizationManager::instance;
}

}  // namespace

AdmobMonetization::AdmobMonetization(std::string AppOpenId)
    : relay_(MainThreadRelay::ForCurrentEngine()) {
    AppOpenAdId = std::move(AppOpenId);
}

AdmobMonetization::AdmobMonetization(std::string IntId, std::string RewId, std::string BanId,
                                     std::string BigBanId, int BanW, int BanH, int BigBanW,
                                     int BigBanH, int Number)
    : relay_(MainThreadRelay::ForCurrentEngine()) {
    InterstitialAdID = std::move(IntId);
    RewardedAdID = std::move(RewId);
    BannerAdId = std::move(BanId);
    BigBannerAdId = std::move(BigBanId);
    BannerWidth = BanW;
    BannerHeight = BanH;
    MyNumber = Number;
    BigBannerWidth = BigBanW;
    BigBannerHeight = BigBanH;
}

AdmobMonetization::~AdmobMonetization() {
    relay_->Close();
    if (interstitialAd) interstitialAd->Destroy();
    if (rewardedAd) rewardedAd->Destroy();
    if (appOpenAd) appOpenAd->Destroy();
}

std::function<void()> AdmobMonetization::OnMain(std::function<void()> work) {
    return [relay = relay_, work = std::move(work)] { relay->Post(work); };
}

FullScreenContentEvents AdmobMonetization::ReloadOnClose(void (AdmobMonetization::*reload)()) {
    FullScreenContentEvents e;
    // Paid, impression, clicked and opened need nothing from the game.
    e.onFullScreenContentClosed = OnMain([this, reload] { (this->*reload)(); });
    auto failed = OnMain([this, reload] { (this->*reload)(); });
    e.onFullScreenContentFailed = [failed](AdError) { failed(); };
    return e;
}

// ---- interstitial

void AdmobMonetization::LoadInterstitial() {
    if (interstitialAd) {
        interstitialAd->Destroy();
        interstitialAd.reset();
    }
    AdRequest request;
    request.AddKeyword(kKeyword);
    auto relay = relay_;
    InterstitialAd::Load(
        InterstitialAdID, request,
        [this, relay](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
            relay->Post([this, ad, error] {
                if (!ad || error) return;
                // A load that finishes after a newer one was asked for
                // still replaces the held ad; the old one is destroyed.
                if (interstitialAd && interstitialAd != ad) interstitialAd->Destroy();
                interstitialAd = ad;
                interstitialAd->SetEvents(ReloadOnClose(&AdmobMonetization::LoadInterstitial));
            });
        });
}

bool AdmobMonetization::IsInterstitialLoaded() {
    return interstitialAd && interstitialAd->CanShowAd();
}

void AdmobMonetization::ShowInterstitial() {
    if (interstitialAd) interstitialAd->Show();
}

// ---- rewarded

void AdmobMonetization::LoadRewarded() {
    if (rewardedAd) {
        rewardedAd->Destroy();
        rewardedAd.reset();
    }
    AdRequest request;
    request.AddKeyword(kKeyword);
    auto relay = relay_;
    RewardedAd::Load(RewardedAdID, request,
                     [this, relay](std::shared_ptr<RewardedAd> ad, std::optional<AdError> error) {
                         relay->Post([this, ad, error] {
                             if (!ad || error) return;
                             if (rewardedAd && rewardedAd != ad) rewardedAd->Destroy();
                             rewardedAd = ad;
                             rewardedAd->SetEvents(ReloadOnClose(&AdmobMonetization::LoadRewarded));
                         });
                     });
}

bool AdmobMonetization::IsRewardedLoaded() { return rewardedAd && rewardedAd->CanShowAd(); }

void AdmobMonetization::ShowRewarded() {
    if (!rewardedAd) return;
    auto earned = OnMain([] {
        if (MainGameManager* m = MainGameManager::instance) m->OnWatchVideoSuccess();
    });
    rewardedAd->Show([earned](Reward) { earned(); });
}

// ---- banner

void AdmobMonetization::AssignBannerPosition(int PositionIndex) {
    BannerPositionIndex = PositionIndex;
    switch (PositionIndex) {
        case 0:
            BannerAdPositions = ScreenPosition::TopLeft;
            break;
        case 1:
            BannerAdPositions = ScreenPosition::Top;
            break;
        case 2:
            BannerAdPositions = ScreenPosition::TopRight;
            break;
        case 3:
            BannerAdPositions = ScreenPosition::BottomLeft;
            break;
        case 4:
            BannerAdPositions = ScreenPosition::Bottom;
            break;
        case 5:
            BannerAdPositions = ScreenPosition::BottomRight;
            break;
        default:
            break;  // an unknown index keeps the anchor
    }
    LoadBanner();
}

void AdmobMonetization::LoadBanner() {
    if (bannerAd) return;
    bannerAd = std::make_unique<BannerView>(BannerAdId, AdSize{BannerWidth, BannerHeight},
                                            BannerAdPositions, adsdk::Format::Banner);
    AdRequest request;
    request.AddKeyword(kKeyword);
    bannerAd->LoadAd(request);
    bannerAd->Hide();
    BannerViewEvents events;
    events.onBannerAdLoaded = OnMain([this] {
        if (auto* m = Mediation()) m->BannerPriority(MyNumber);
        BannerLoaded = true;
    });
    auto failed = OnMain([this] {
        BannerLoaded = false;
        if (auto* m = Mediation()) m->OnBannerLoadFail(MyNumber);
    });
    events.onBannerAdLoadFailed = [failed](AdError) { failed(); };
    bannerAd->SetEvents(std::move(events));
}

void AdmobMonetization::ShowBanner() {
    if (bannerAd) bannerAd->Show();
}

void AdmobMonetization::HideBanner() {
    if (bannerAd) bannerAd->Hide();
}

// ---- big banner

void AdmobMonetization::AssignBigBannerPosition(int PositionIndex) {
    BigBannerPositionIndex = PositionIndex;
    switch (PositionIndex) {
        case 0:
            BigBannerAdPositions = ScreenPosition::TopLeft;
            break;
        case 1:
            BigBannerAdPositions = ScreenPosition::TopRight;
            break;
        case 2:
            BigBannerAdPositions = ScreenPosition::BottomLeft;
            break;
        case 3:
            BigBannerAdPositions = ScreenPosition::BottomRight;
            break;
        default:
            break;
    }
    LoadBigBanner();
}

void AdmobMonetization::LoadBigBanner() {
    if (bigbannerAd) return;
    bigbannerAd =
        std::make_unique<BannerView>(BigBannerAdId, AdSize{BigBannerWidth, BigBannerHeight},
                                     BigBannerAdPositions, adsdk::Format::BigBanner);
    AdRequest request;
    request.AddKeyword(kKeyword);
    bigbannerAd->LoadAd(request);
    bigbannerAd->Hide();
    BannerViewEvents events;
    events.onBannerAdLoaded = OnMain([this] {
        if (auto* m = Mediation()) m->BigBannerPriority(MyNumber);
        BigBannerLoaded = true;
    });
    auto failed = OnMain([this] {
        BigBannerLoaded = false;
        if (auto* m = Mediation()) m->OnBigBannerLoadFail(MyNumber);
    });
    events.onBannerAdLoadFailed = [failed](AdError) { failed(); };
    bigbannerAd->SetEvents(std::move(events));
}

void AdmobMonetization::ShowBigBanner() {
    if (bigbannerAd) bigbannerAd->Show();
}

void AdmobMonetization::HideBigBanner() {
    if (bigbannerAd) bigbannerAd->Hide();
}

// ---- app-open

void AdmobMonetization::AssignAppOpenOrientation(ScreenOrientation Orientation) {
    AppOpenOrientation = Orientation;
}

void AdmobMonetization::LoadAppOpen() {
    if (appOpenAd) {
        appOpenAd->Destroy();
        appOpenAd.reset();
    }
    AdRequest request;  // app-open requests carry no keyword
    auto relay = relay_;
    AppOpenAd::Load(AppOpenAdId, LibraryOrientation(AppOpenOrientation), request,
                    [this, relay](std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error) {
                        relay->Post([this, ad, error] {
                            if (!ad || error) return;
                            if (appOpenAd && appOpenAd != ad) appOpenAd->Destroy();
                            appOpenAd = ad;
                            AppOpenLoadTime = clock() + std::chrono::hours(4);
                            appOpenAd->SetEvents(ReloadOnClose(&AdmobMonetization::LoadAppOpen));
                        });
                    });
}

bool AdmobMonetization::IsAppOpenLoaded() {
    return appOpenAd && appOpenAd->CanShowAd() && clock() < AppOpenLoadTime;
}

void AdmobMonetization::ShowAppOpen() {
    if (appOpenAd) appOpenAd->Show();
}
