#include "game/ads/MonetizationManager.h"

#include "engine/engine.h"
#include "engine/scene_object.h"

namespace MonetizationVelkora {

MonetizationManager* MonetizationManager::instance = nullptr;

MonetizationManager::~MonetizationManager() {
    Unsubscribe();
    if (relay_) relay_->Close();
    if (instance == this) instance = nullptr;
}

// 1. Creation.
void MonetizationManager::OnCreate() {
    Object().SurviveSceneChanges();
    if (instance == nullptr) {
        instance = this;
    } else {
        // Destroyed from the next frame's queue: freeing the object while the
        // engine is still creating this component would pull it from under it.
        engine::Engine& e = GetEngine();
        e.MainThread().Post([&e, self = engine::Ref<engine::SceneObject>(&Object())] {
            if (engine::SceneObject* o = self.Get()) e.Destroy(o);
        });
        Object().Hide();
        return;
    }
    MData = std::make_unique<VelkoraMonetization::MonetizationData>();
    AD = std::make_unique<VelkoraMonetization::AdsData>();
}

// 10. Destruction.
void MonetizationManager::OnDestroy() {
    Unsubscribe();
    if (instance == this) instance = nullptr;
}

void MonetizationManager::Unsubscribe() {
    if (appStateSubscription_)
        adsdk::admob::AppStateEventNotifier::Unsubscribe(appStateSubscription_);
    appStateSubscription_ = 0;
}

// 2. OnInitialization.
void MonetizationManager::OnInitialization() {
    if (!MData || !AD) return;  // a second manager that is being destroyed
    unity = std::make_unique<UnityMonetization>(UnityId, UnityInt, UnityRew, MData->isTesting);
    std::string appOpenId;
    if (MData->isTesting) {
        Admob = std::make_unique<AdmobMonetization>(ITID, RTID, BTID, BBTID, BW, BH, BBW, BBH, 0);
        appOpenId = AppOpenTestID;
    } else {
        Admob = std::make_unique<AdmobMonetization>(AdmobInt, AdmobRew, AdmobB, AdmobBB, BW, BH,
                                                    BBW, BBH, 0);
        appOpenId = AdmobAppOpen;
    }
    AppOpen = std::make_unique<AdmobMonetization>(appOpenId);

    // Answers of the libraries come on their worker; the manager's own relay
    // brings them to the main thread, and is renewed with every call so that
    // answers meant for adapters replaced by a second call are dropped.
    if (relay_) relay_->Close();
    relay_ = MainThreadRelay::ForCurrentEngine();
    auto relay = relay_;
    adsdk::admob::MobileAds::Initialize([this, relay](adsdk::admob::InitializationStatus) {
        relay->Post([this] { OnGoogleAdsInitialized(); });
    });
    Unsubscribe();
    appStateSubscription_ =
        adsdk::admob::AppStateEventNotifier::Subscribe([this, relay](adsdk::admob::AppState s) {
            relay->Post([this, s] { OnAppStateChanged(s); });
        });
}

// 3. AdMob finished initialising.
void MonetizationManager::OnGoogleAdsInitialized() {
    AD->GoogleAdsInitialized = true;
    LoadInterstitialMediation(1, true);
    LoadRewardedVideoMediation(1, AD->GoogleAdsInitialized);
    StartRoutine(LoadBanner(1, AD->GoogleAdsInitialized));
    StartRoutine(LoadBigBanner(1, AD->GoogleAdsInitialized));
    LoadAppOpen();
}

// 4. Unity Ads finished initialising.
void MonetizationManager::OnUnityAdsInitialized() {
    if (!AD || !unity) return;
    AD->UnityAdsInitialized = true;
    LoadInterstitialMediation(0, true);
    unity->LoadRewarded();
}

void MonetizationManager::LoadInterstitialMediation(int type, bool LoadStatus) {
    if (!LoadStatus) return;
    if (type == 1 && Admob) Admob->LoadInterstitial();
    if (type == 0 && unity) unity->LoadInterstitial();
}

void MonetizationManager::LoadRewardedVideoMediation(int type, bool LoadStatus) {
    if (!LoadStatus) return;
    if (type == 1 && Admob) Admob->LoadRewarded();
    if (type == 0 && unity) unity->LoadRewarded();
}

// The interstitial cap's clock: real time, so a pause does not stall it.
void MonetizationManager::Update() { realSeconds_ += GetEngine().UnscaledDeltaTime(); }

// 5. Full-screen ads with fallback.
void MonetizationManager::ShowInterstitial(bool AdCheck) {
    if (!AdCheck || !MData || !AD) return;
    // The frequency cap: every pause, level end, exit question and loading
    // screen asks for one, which is too many; the configuration may space
    // them out. Requests inside the interval are dropped like unserved ones.
    const double interval = MData->interstitialMinIntervalSeconds;
    if (interval > 0.0 && lastInterstitialAt_ && realSeconds_ - *lastInterstitialAt_ < interval)
        return;
    PrioritySettingInterstitial();
}

void MonetizationManager::PrioritySettingInterstitial() {
    if (SwitchInterstitial(MData->PI1) || SwitchInterstitial(MData->PI2))
        lastInterstitialAt_ = realSeconds_;
}

bool MonetizationManager::SwitchInterstitial(int Priority) {
    if (Priority == 1) {
        if (!AD->GoogleAdsInitialized || !Admob) return false;
        if (!AD->GetInterstitialResult(Admob->IsInterstitialLoaded())) return false;
        Admob->ShowInterstitial();
        return true;
    }
    if (Priority == 0) {
        if (!AD->UnityAdsInitialized || !unity) return false;
        if (!AD->GetInterstitialResult(unity->IsInterstitialLoaded())) return false;
        unity->ShowInterstitial();
        return true;
    }
    return false;
}

void MonetizationManager::ShowRewarded() {
    if (!MData || !AD || !MData->RewardedVideo) return;
    PrioritySettingRewarded();
}

void MonetizationManager::PrioritySettingRewarded() {
    if (SwitchRewarded(MData->PR1)) return;
    SwitchRewarded(MData->PR2);
}

bool MonetizationManager::SwitchRewarded(int Priority) {
    if (Priority == 1) {
        if (!AD->GoogleAdsInitialized || !Admob) return false;
        if (!AD->GetRewardedResult(Admob->IsRewardedLoaded())) return false;
        Admob->ShowRewarded();
        return true;
    }
    if (Priority == 0) {
        if (!AD->UnityAdsInitialized || !unity) return false;
        if (!AD->GetRewardedResult(unity->IsRewardedLoaded())) return false;
        unity->ShowRewarded();
        return true;
    }
    return false;
}

// 6. The banner load routines.
engine::Routine MonetizationManager::LoadBanner(int type, bool LoadStatus) {
    if (LoadStatus && type == 1 && Admob) Admob->AssignBannerPosition(BPos);
    co_await engine::Wait(20);
    StartRoutine(LoadBanner(1, AD->GoogleAdsInitialized));
}

engine::Routine MonetizationManager::LoadBigBanner(int type, bool LoadStatus) {
    if (LoadStatus && type == 1 && Admob) Admob->AssignBigBannerPosition(BBPos);
    co_await engine::Wait(20);
    StartRoutine(LoadBigBanner(1, AD->GoogleAdsInitialized));
}

// 7. The banner wish of a screen.
void MonetizationManager::ShowBanner(bool BannerCheck) {
    if (!AD || !AD->GoogleAdsInitialized || !Admob) return;
    if (!BannerCheck) {
        HideBanner();
    } else {
        AD->SetBanner(true);
        if (AD->GetCurrentBanner() == 0) Admob->ShowBanner();
    }
}

void MonetizationManager::HideBanner() {
    if (!AD) return;
    AD->SetBanner(false);
    if (AD->GetCurrentBanner() == 0 && Admob) Admob->HideBanner();
}

// 8. Banner bookkeeping on a successful load.
void MonetizationManager::BannerPriority(int comingIndex) {
    if (!AD || !Admob) return;
    AD->OnBannerLoadSuccess(comingIndex);
    if (AD->GetBannerPriority()) {
        if (AD->GetPrevBanner() == 0) Admob->HideBanner();
        if (AD->GetBanner() && AD->GetCurrentBanner() == 0) Admob->ShowBanner();
    }
    AD->SetBannerPriority();
}

void MonetizationManager::OnBannerLoadFail(int comingIndex) {
    if (AD) AD->OnBannerLoadFail(comingIndex);
}

void MonetizationManager::ShowBanner(int comingPriorityIndex) {
    if (comingPriorityIndex == 0 && Admob) Admob->ShowBanner();
}

void MonetizationManager::JustHideBanner(int comingPriorityIndex) {
    if (comingPriorityIndex == 0 && Admob) Admob->HideBanner();
}

void MonetizationManager::ShowBigBanner(bool BannerCheck) {
    if (!AD || !AD->GoogleAdsInitialized || !Admob) return;
    if (!BannerCheck) {
        HideBigBanner();
    } else {
        AD->SetBigBanner(true);
        if (AD->GetCurrentBigBanner() == 0) Admob->ShowBigBanner();
    }
}

void MonetizationManager::HideBigBanner() {
    if (!AD) return;
    AD->SetBigBanner(false);
    if (AD->GetCurrentBigBanner() == 0 && Admob) Admob->HideBigBanner();
}

void MonetizationManager::BigBannerPriority(int comingIndex) {
    if (!AD || !Admob) return;
    AD->OnBigBannerLoadSuccess(comingIndex);
    if (AD->GetBigBannerPriority()) {
        if (AD->GetPrevBigBanner() == 0) Admob->HideBigBanner();
        if (AD->GetBigBanner() && AD->GetCurrentBigBanner() == 0) Admob->ShowBigBanner();
    }
    AD->SetBigBannerPriority();
}

void MonetizationManager::OnBigBannerLoadFail(int comingIndex) {
    if (AD) AD->OnBigBannerLoadFail(comingIndex);
}

void MonetizationManager::ShowBigBanner(int comingPriorityIndex) {
    if (comingPriorityIndex == 0 && Admob) Admob->ShowBigBanner();
}

void MonetizationManager::JustHideBigBanner(int comingPriorityIndex) {
    if (comingPriorityIndex == 0 && Admob) Admob->HideBigBanner();
}

// 9. App-open.
void MonetizationManager::LoadAppOpen() {
    if (!AppOpen) return;
    AppOpen->AssignAppOpenOrientation(AppOpenOrientation);
    AppOpen->LoadAppOpen();
}

void MonetizationManager::OnAppStateChanged(adsdk::admob::AppState state) {
    if (state != adsdk::admob::AppState::Foreground) return;
    if (MData && MData->AppOpen && AppOpen && AppOpen->IsAppOpenLoaded()) AppOpen->ShowAppOpen();
}

void MonetizationManager::RegisterOperations(engine::OperationTable& t) {
    t.Add("ShowRewarded", &MonetizationManager::ShowRewarded);
    t.Add("HideBanner", &MonetizationManager::HideBanner);
    t.Add("HideBigBanner", &MonetizationManager::HideBigBanner);
}

}  // namespace MonetizationVelkora
