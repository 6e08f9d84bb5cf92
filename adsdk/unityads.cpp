#include "adsdk/unityads.h"

#include <map>
#include <mutex>

namespace adsdk::unityads {

const char* CompletionName(ShowCompletionState s) {
    switch (s) {
        case ShowCompletionState::Skipped:
            return "skipped";
        case ShowCompletionState::Completed:
            return "completed";
        case ShowCompletionState::Unknown:
            return "unknown";
    }
    return "?";
}

namespace {

Simulator& Sim() { return Simulator::Get(); }

struct LibraryState {
    std::mutex mutex;
    bool initialized = false;
    bool testMode = false;
    // Calls into listeners hold this, so Forget waits for a call under way.
    std::recursive_mutex callMutex;
    // Listeners the library may call, each with the number it got when it
    // was first handed over: an answer for a forgotten listener is dropped
    // even when a new object has come to live at its address.
    std::map<const void*, uint64_t> live;
    uint64_t nextEpoch = 1;
};

LibraryState& State() {
    static LibraryState s;
    return s;
}

// The epoch of a listener handed to the library, registering it the first time.
uint64_t Register(const void* listener) {
    if (!listener) return 0;
    LibraryState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto [it, added] = s.live.try_emplace(listener, s.nextEpoch);
    if (added) ++s.nextEpoch;
    return it->second;
}

// Calls `fn` on the listener unless it has been forgotten since `epoch`.
template <class L, class F>
void CallListener(L* listener, uint64_t epoch, F fn) {
    if (!listener) return;
    LibraryState& s = State();
    std::lock_guard<std::recursive_mutex> call(s.callMutex);
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        auto it = s.live.find(listener);
        if (it == s.live.end() || it->second != epoch) return;
    }
    fn(*listener);
}

}  // namespace

namespace detail {
void ResetState() {
    LibraryState& s = State();
    std::lock_guard<std::recursive_mutex> call(s.callMutex);
    std::lock_guard<std::mutex> lock(s.mutex);
    s.initialized = false;
    s.testMode = false;
    s.live.clear();
}
}  // namespace detail

void Advertisement::Initialize(const std::string& gameId, bool testMode,
                               IInitializationListener* listener) {
    {
        LibraryState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.testMode = testMode;
    }
    const uint64_t epoch = Register(listener);
    Sim().Record(Network::UnityAds, "initialize", gameId, testMode ? "test mode" : "live");
    NetworkSettings net = Sim().SettingsOf(Network::UnityAds);
    Sim().Schedule(net.initLatency, [listener, epoch, gameId, fails = net.initFails] {
        if (fails || gameId.empty()) {
            CallListener(listener, epoch, [](IInitializationListener& l) {
                l.OnInitializationFailed(InitializationError::InvalidArgument,
                                         "Initialisation failed.");
            });
            return;
        }
        {
            LibraryState& s = State();
            std::lock_guard<std::mutex> lock(s.mutex);
            s.initialized = true;
        }
        CallListener(listener, epoch,
                     [](IInitializationListener& l) { l.OnInitializationComplete(); });
    });
}

bool Advertisement::IsInitialized() {
    LibraryState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.initialized;
}

void Advertisement::Load(const std::string& placementId, ILoadListener* listener) {
    Sim().Record(Network::UnityAds, "load", placementId);
    const uint64_t epoch = Register(listener);
    NetworkSettings net = Sim().SettingsOf(Network::UnityAds);
    Sim().Schedule(net.loadLatency, [listener, epoch, placementId] {
        if (!IsInitialized()) {
            CallListener(listener, epoch, [&](ILoadListener& l) {
                l.OnUnityAdsFailedToLoad(placementId, LoadError::Initialize, "Not initialised.");
            });
        } else if (placementId.empty() || !Sim().Fills(Network::UnityAds)) {
            CallListener(listener, epoch, [&](ILoadListener& l) {
                l.OnUnityAdsFailedToLoad(placementId, LoadError::NoFill, "No fill.");
            });
        } else {
            CallListener(listener, epoch,
                         [&](ILoadListener& l) { l.OnUnityAdsAdLoaded(placementId); });
        }
    });
}

void Advertisement::Show(const std::string& placementId, IShowListener* listener) {
    Sim().Record(Network::UnityAds, "show", placementId);
    const uint64_t epoch = Register(listener);
    const bool fails = !IsInitialized() || Sim().SettingsOf(Network::UnityAds).showFails;
    if (fails) {
        Sim().Schedule(0, [listener, epoch, placementId] {
            CallListener(listener, epoch, [&](IShowListener& l) {
                l.OnUnityAdsShowFailure(placementId, ShowError::NotReady, "The ad is not ready.");
            });
        });
        return;
    }
    // The network does not say which format a placement is: a placement whose
    // name mentions "ewarded" plays as a video that can be skipped.
    const bool video = placementId.find("ewarded") != std::string::npos;
    Sim().BeginFullScreen(Network::UnityAds, video ? Format::Rewarded : Format::Interstitial,
                          placementId, [listener, epoch, placementId](CloseInfo info) {
                              auto state = info.watchedToEnd ? ShowCompletionState::Completed
                                                             : ShowCompletionState::Skipped;
                              CallListener(listener, epoch, [&](IShowListener& l) {
                                  l.OnUnityAdsShowComplete(placementId, state);
                              });
                          });
    Sim().Schedule(0, [listener, epoch, placementId] {
        CallListener(listener, epoch,
                     [&](IShowListener& l) { l.OnUnityAdsShowStart(placementId); });
    });
}

void Advertisement::Forget(const void* listener) {
    LibraryState& s = State();
    std::lock_guard<std::recursive_mutex> call(s.callMutex);
    std::lock_guard<std::mutex> lock(s.mutex);
    s.live.erase(listener);
}

}  // namespace adsdk::unityads
