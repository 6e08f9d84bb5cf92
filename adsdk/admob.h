// adsdk/admob: the AdMob network's client library over the simulated
// network: initialisation, ad requests with keywords, interstitial, rewarded
// and app-open ads, banner views, and the application-state notifications.
// Every completion and event is called on the library's worker thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "adsdk/simulator.h"

namespace adsdk::admob {

struct AdError {
    int code = 0;
    std::string message;
};

struct InitializationStatus {};

class MobileAds {
public:
    // Completes once, on the worker, when the library is ready.
    static void Initialize(std::function<void(InitializationStatus)> onComplete);
};

class AdRequest {
public:
    AdRequest& AddKeyword(std::string keyword) {
        keywords_.push_back(std::move(keyword));
        return *this;
    }
    const std::vector<std::string>& Keywords() const { return keywords_; }

private:
    std::vector<std::string> keywords_;
};

enum class ScreenOrientation {
    Unknown,
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight
};

struct AdValue {
    int64_t valueMicros = 0;
    std::string currencyCode;
};

struct Reward {
    std::string type;
    double amount = 0;
};

// What a loaded full-screen ad tells while it is on screen.
struct FullScreenContentEvents {
    std::function<void(AdValue)> onPaid;
    std::function<void()> onImpressionRecorded;
    std::function<void()> onClicked;
    std::function<void()> onFullScreenContentOpened;
    std::function<void()> onFullScreenContentClosed;
    std::function<void(AdError)> onFullScreenContentFailed;
};

// A loaded full-screen ad. Its events may be set at any time from the game's
// thread; after Destroy it tells nothing more and cannot be shown.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    bool CanShowAd() const;
    void Destroy();
    bool Destroyed() const;
    void SetEvents(FullScreenContentEvents events);
    const std::string& AdUnitId() const { return adUnit_; }

protected:
    FullScreenAd(Format format, std::string adUnit) : format_(format), adUnit_(std::move(adUnit)) {}
    void ShowWith(std::function<void(Reward)> onReward);

private:
    FullScreenContentEvents EventsCopy() const;
    static void Tell(const std::shared_ptr<FullScreenAd>& self,
                     const std::function<void(const FullScreenContentEvents&)>& pick);
    Format format_;
    std::string adUnit_;
    mutable std::mutex mutex_;
    FullScreenContentEvents events_;
    bool destroyed_ = false;
    bool shown_ = false;  // a loaded ad shows once
    std::weak_ptr<FullScreenAd> self_;
    friend struct LoadHelper;
};

class InterstitialAd : public FullScreenAd {
public:
    using LoadCallback =
        std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback onLoaded);
    void Show();

    explicit InterstitialAd(std::string adUnit)
        : FullScreenAd(Format::Interstitial, std::move(adUnit)) {}
};

class RewardedAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback onLoaded);
    // `onReward` is called when the viewer has earned the reward (watched to the end).
    void Show(std::function<void(Reward)> onReward);

    explicit RewardedAd(std::string adUnit) : FullScreenAd(Format::Rewarded, std::move(adUnit)) {}
};

class AppOpenAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<AdError>)>;
    static void Load(const std::string& adUnitId, ScreenOrientation orientation,
                     const AdRequest& request, LoadCallback onLoaded);
    void Show();

    explicit AppOpenAd(std::string adUnit) : FullScreenAd(Format::AppOpen, std::move(adUnit)) {}
};

struct AdSize {
    int width = 320;
    int height = 50;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

struct BannerViewEvents {
    std::function<void()> onBannerAdLoaded;
    std::function<void(AdError)> onBannerAdLoadFailed;
    std::function<void(AdValue)> onAdPaid;
    std::function<void()> onAdImpressionRecorded;
    std::function<void()> onAdClicked;
    std::function<void()> onAdFullScreenContentOpened;
    std::function<void()> onAdFullScreenContentClosed;
};

// A banner view on screen at its anchor. It is shown when created; the
// game hides it until it wants it.
class BannerView {
public:
    BannerView(const std::string& adUnitId, AdSize size, AdPosition position,
               Format format = Format::Banner);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();
    void SetEvents(BannerViewEvents events);
    uint64_t ViewId() const { return view_; }

private:
    struct Shared {
        std::mutex mutex;
        BannerViewEvents events;
        bool destroyed = false;
    };
    std::shared_ptr<Shared> shared_;
    std::string adUnit_;
    uint64_t view_ = 0;
};

enum class AppState { Foreground, Background };

class AppStateEventNotifier {
public:
    // The handler is called on the worker for every move of the app.
    static uint64_t Subscribe(std::function<void(AppState)> handler);
    static void Unsubscribe(uint64_t subscription);
    // The platform's side: the app moved to the foreground or the background.
    static void Notify(AppState state);
};

namespace detail {
void ResetState();
bool Initialized();
}  // namespace detail

}  // namespace adsdk::admob
