#include "adsdk/unityads.h"

#include <mutex>
#include <set>

namespace adsdk::unityads {

const char* CompletionName(ShowCompletionState s) {
    switch (s) {
        case ShowCompletionState::Skipped: return "skipped";
        case ShowCompletionState::Completed: return "completed";
        case ShowCompletionState::Unknown: return "unknown";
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
    std::set<const void*> forgotten;
};

LibraryState& State() {
    static LibraryState s;
    return s;
}

// Calls `fn` on the listener unless it has been forgotten.
template <class L, class F>
void CallListener(L* listener, F fn) {
    if (!listener) return;
    LibraryState& s = State();
    std::lock_guard<std::recursive_mutex> call(s.callMutex);
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.forgotten.count(listener)) return;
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
    s.forgotten.clear();
}
}  // namespace detail

void Advertisement::Initialize(const std::string& gameId, bool testMode,
                               IInitializationListener* listener) {
    {
        LibraryState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.testMode = testMode;
        // A listener may be a new object at the address of a forgotten one.
        s.forgotten.erase(listener);
    }
    Sim().Record(Network::UnityAds, "initialize", gameId, testMode ? "test mode" : "live");
    NetworkSettings net = Sim().SettingsOf(Network::UnityAds);
    Sim().Schedule(net.initLatency, [listener, gameId, fails = net.initFails] {
        if (fails || gameId.empty()) {
            CallListener(listener, [](IInitializationListener& l) {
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
        CallListener(listener, [](IInitializationListener& l) { l.OnInitializationComplete(); });
    });
}

bool Advertisement::IsInitialized() {
    LibraryState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.initialized;
}

void Advertisement::Load(const std::string& placementId, ILoadListener* listener) {
    Sim().Record(Network::UnityAds, "load", placementId);
    NetworkSettings net = Sim().SettingsOf(Network::UnityAds);
    Sim().Schedule(net.loadLatency, [listener, placementId] {
        if (!IsInitialized()) {
            CallListener(listener, [&](ILoadListener& l) {
                l.OnUnityAdsFailedToLoad(placementId, LoadError::Initialize, "Not initialised.");
            });
        } else if (placementId.empty() || !Sim().Fills(Network::UnityAds)) {
            CallListener(listener, [&](ILoadListener& l) {
                l.OnUnityAdsFailedToLoad(placementId, LoadError::NoFill, "No fill.");
            });
        } else {
            CallListener(listener, [&](ILoadListener& l) { l.OnUnityAdsAdLoaded(placementId); });
        }
    });
}

void Advertisement::Show(const std::string& placementId, IShowListener* listener) {
    Sim().Record(Network::UnityAds, "show", placementId);
    const bool fails = !IsInitialized() || Sim().SettingsOf(Network::UnityAds).showFails;
    if (fails) {
        Sim().Schedule(0, [listener, placementId] {
            CallListener(listener, [&](IShowListener& l) {
                l.OnUnityAdsShowFailure(placementId, ShowError::NotReady, "The ad is not ready.");
            });
        });
        return;
    }
    // The network does not say which format a placement is: a placement whose
    // name mentions "ewarded" plays as a video that can be skipped.
    const bool video = placementId.find("ewarded") != std::string::npos;
    Sim().BeginFullScreen(Network::UnityAds, video ? Format::Rewarded : Format::Interstitial,
                          placementId, [listener, placementId](CloseInfo info) {
                              auto state = info.watchedToEnd ? ShowCompletionState::Completed
                                                             : ShowCompletionState::Skipped;
                              CallListener(listener, [&](IShowListener& l) {
                                  l.OnUnityAdsShowComplete(placementId, state);
                              });
                          });
    Sim().Schedule(0, [listener, placementId] {
        CallListener(listener, [&](IShowListener& l) { l.OnUnityAdsShowStart(placementId); });
    });
}

void Advertisement::Forget(const void* listener) {
    LibraryState& s = State();
    std::lock_guard<std::recursive_mutex> call(s.callMutex);
    std::lock_guard<std::mutex> lock(s.mutex);
    s.forgotten.insert(listener);
}

}  // namespace adsdk::unityads
