#include "adsdk/admob.h"

#include <map>

namespace adsdk::admob {

namespace {

Simulator& Sim() { return Simulator::Get(); }

struct LibraryState {
    std::mutex mutex;
    bool initialized = false;
    uint64_t nextSubscription = 1;
    std::map<uint64_t, std::function<void(AppState)>> subscribers;
};

LibraryState& State() {
    static LibraryState state;
    return state;
}

std::string KeywordText(const AdRequest& r) {
    std::string out;
    for (const std::string& k : r.Keywords()) out += (out.empty() ? "keywords=" : ",") + k;
    return out.empty() ? "no keywords" : out;
}

const char* OrientationName(ScreenOrientation o) {
    switch (o) {
        case ScreenOrientation::Unknown:
            return "unknown";
        case ScreenOrientation::Portrait:
            return "portrait";
        case ScreenOrientation::PortraitUpsideDown:
            return "portrait-upside-down";
        case ScreenOrientation::LandscapeLeft:
            return "landscape-left";
        case ScreenOrientation::LandscapeRight:
            return "landscape-right";
    }
    return "?";
}

}  // namespace

namespace detail {
void ResetState() {
    LibraryState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.initialized = false;
    s.subscribers.clear();
}
bool Initialized() {
    LibraryState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.initialized;
}
}  // namespace detail

void MobileAds::Initialize(std::function<void(InitializationStatus)> onComplete) {
    Sim().Record(Network::AdMob, "initialize", "");
    NetworkSettings net = Sim().SettingsOf(Network::AdMob);
    // A library that cannot reach its network never reports readiness.
    if (net.initFails) return;
    Sim().Schedule(net.initLatency, [cb = std::move(onComplete)] {
        {
            LibraryState& s = State();
            std::lock_guard<std::mutex> lock(s.mutex);
            s.initialized = true;
        }
        if (cb) cb(InitializationStatus{});
    });
}

// ---- full-screen ads

struct LoadHelper {
    // Loads an ad of type T and answers on the worker after the network's latency.
    template <class T>
    static void Load(Format format, const std::string& adUnitId, std::string detail,
                     std::function<void(std::shared_ptr<T>, std::optional<AdError>)> cb) {
        Sim().Record(Network::AdMob, std::string("load ") + FormatName(format), adUnitId, detail);
        NetworkSettings net = Sim().SettingsOf(Network::AdMob);
        Sim().Schedule(net.loadLatency, [adUnitId, cb = std::move(cb)] {
            if (!cb) return;
            if (adUnitId.empty()) {
                cb(nullptr, AdError{1, "Invalid ad unit ID."});
                return;
            }
            if (!Sim().Fills(Network::AdMob)) {
                cb(nullptr, AdError{3, "No fill."});
                return;
            }
            auto ad = std::make_shared<T>(adUnitId);
            ad->self_ = ad;
            cb(ad, std::nullopt);
        });
    }
};

bool FullScreenAd::CanShowAd() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !destroyed_ && !shown_;
}

void FullScreenAd::Destroy() {
    std::lock_guard<std::mutex> lock(mutex_);
    destroyed_ = true;
    events_ = {};
}

bool FullScreenAd::Destroyed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return destroyed_;
}

void FullScreenAd::SetEvents(FullScreenContentEvents events) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!destroyed_) events_ = std::move(events);
}

FullScreenContentEvents FullScreenAd::EventsCopy() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
}

void FullScreenAd::Tell(const std::shared_ptr<FullScreenAd>& self,
                        const std::function<void(const FullScreenContentEvents&)>& pick) {
    // Copied first: a handler may set new events or destroy the ad.
    FullScreenContentEvents events = self->EventsCopy();
    pick(events);
}

void FullScreenAd::ShowWith(std::function<void(Reward)> onReward) {
    std::shared_ptr<FullScreenAd> self = self_.lock();
    bool usable = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        usable = !destroyed_ && !shown_;
        if (usable) shown_ = true;
    }
    Sim().Record(Network::AdMob, std::string("show ") + FormatName(format_), adUnit_);
    if (!self) return;
    if (!usable || Sim().SettingsOf(Network::AdMob).showFails) {
        Sim().Schedule(0, [self] {
            Tell(self, [](const FullScreenContentEvents& e) {
                if (e.onFullScreenContentFailed)
                    e.onFullScreenContentFailed(AdError{4, "The ad could not be shown."});
            });
        });
        return;
    }
    const bool rewarded = format_ == Format::Rewarded;
    Sim().BeginFullScreen(Network::AdMob, format_, adUnit_,
                          [self, rewarded, onReward = std::move(onReward)](CloseInfo info) {
                              if (rewarded && info.watchedToEnd && onReward)
                                  onReward(Reward{"coins", 1});
                              Tell(self, [](const FullScreenContentEvents& e) {
                                  if (e.onFullScreenContentClosed) e.onFullScreenContentClosed();
                              });
                          });
    Sim().Schedule(0, [self] {
        Tell(self, [](const FullScreenContentEvents& e) {
            if (e.onFullScreenContentOpened) e.onFullScreenContentOpened();
            if (e.onImpressionRecorded) e.onImpressionRecorded();
            if (e.onPaid) e.onPaid(AdValue{1000, "USD"});
        });
    });
}

void InterstitialAd::Load(const std::string& adUnitId, const AdRequest& request,
                          LoadCallback onLoaded) {
    LoadHelper::Load<InterstitialAd>(Format::Interstitial, adUnitId, KeywordText(request),
                                     std::move(onLoaded));
}
void InterstitialAd::Show() { ShowWith(nullptr); }

void RewardedAd::Load(const std::string& adUnitId, const AdRequest& request,
                      LoadCallback onLoaded) {
    LoadHelper::Load<RewardedAd>(Format::Rewarded, adUnitId, KeywordText(request),
                                 std::move(onLoaded));
}
void RewardedAd::Show(std::function<void(Reward)> onReward) { ShowWith(std::move(onReward)); }

void AppOpenAd::Load(const std::string& adUnitId, ScreenOrientation orientation,
                     const AdRequest& request, LoadCallback onLoaded) {
    LoadHelper::Load<AppOpenAd>(
        Format::AppOpen, adUnitId,
        KeywordText(request) + " orientation=" + OrientationName(orientation), std::move(onLoaded));
}
void AppOpenAd::Show() { ShowWith(nullptr); }

// ---- banner views

namespace {
Anchor AnchorOf(AdPosition p) {
    switch (p) {
        case AdPosition::Top:
            return Anchor::TopCenter;
        case AdPosition::Bottom:
            return Anchor::BottomCenter;
        case AdPosition::TopLeft:
            return Anchor::TopLeft;
        case AdPosition::TopRight:
            return Anchor::TopRight;
        case AdPosition::BottomLeft:
            return Anchor::BottomLeft;
        case AdPosition::BottomRight:
            return Anchor::BottomRight;
    }
    return Anchor::BottomCenter;
}
}  // namespace

BannerView::BannerView(const std::string& adUnitId, AdSize size, AdPosition position, Format format)
    : shared_(std::make_shared<Shared>()), adUnit_(adUnitId) {
    view_ = Sim().CreateBannerView(format, adUnitId, size.width, size.height, AnchorOf(position));
    Sim().SetBannerVisible(view_, true);
    Sim().Record(Network::AdMob, std::string("create ") + FormatName(format), adUnitId,
                 std::to_string(size.width) + "x" + std::to_string(size.height) + " " +
                     AnchorName(AnchorOf(position)));
}

BannerView::~BannerView() { Destroy(); }

void BannerView::LoadAd(const AdRequest& request) {
    Sim().Record(Network::AdMob, "load banner view", adUnit_, KeywordText(request));
    NetworkSettings net = Sim().SettingsOf(Network::AdMob);
    Sim().Schedule(net.loadLatency, [shared = shared_, view = view_, unit = adUnit_] {
        BannerViewEvents events;
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            if (shared->destroyed) return;
            events = shared->events;
        }
        if (!unit.empty() && Sim().Fills(Network::AdMob)) {
            Sim().SetBannerLoaded(view, true);
            if (events.onBannerAdLoaded) events.onBannerAdLoaded();
        } else {
            if (events.onBannerAdLoadFailed) events.onBannerAdLoadFailed(AdError{3, "No fill."});
        }
    });
}

void BannerView::Show() { Sim().SetBannerVisible(view_, true); }
void BannerView::Hide() { Sim().SetBannerVisible(view_, false); }

void BannerView::Destroy() {
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        if (shared_->destroyed) return;
        shared_->destroyed = true;
        shared_->events = {};
    }
    Sim().DestroyBannerView(view_);
}

void BannerView::SetEvents(BannerViewEvents events) {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    if (!shared_->destroyed) shared_->events = std::move(events);
}

// ---- application state

uint64_t AppStateEventNotifier::Subscribe(std::function<void(AppState)> handler) {
    LibraryState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    uint64_t id = s.nextSubscription++;
    s.subscribers[id] = std::move(handler);
    return id;
}

void AppStateEventNotifier::Unsubscribe(uint64_t subscription) {
    LibraryState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.subscribers.erase(subscription);
}

void AppStateEventNotifier::Notify(AppState state) {
    Sim().Schedule(0, [state] {
        std::vector<std::function<void(AppState)>> handlers;
        {
            LibraryState& s = State();
            std::lock_guard<std::mutex> lock(s.mutex);
            for (auto& [id, h] : s.subscribers) handlers.push_back(h);
        }
        for (auto& h : handlers)
            if (h) h(state);
    });
}

}  // namespace adsdk::admob
