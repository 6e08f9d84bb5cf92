// adsdk/unityads: the Unity Ads network's client library over the simulated
// network: initialise with a game ID, load and show placements, with
// listener objects called back on the library's worker thread.
#pragma once

#include <string>

#include "adsdk/simulator.h"

namespace adsdk::unityads {

enum class InitializationError { Internal, InvalidArgument, AdBlockerDetected };
enum class LoadError { Initialize, Internal, InvalidArgument, NoFill, Timeout };
enum class ShowError {
    NotInitialized,
    NotReady,
    VideoPlayerError,
    InvalidArgument,
    NoConnection,
    AlreadyShowing,
    Internal
};
enum class ShowCompletionState { Skipped, Completed, Unknown };

const char* CompletionName(ShowCompletionState s);

class IInitializationListener {
public:
    virtual ~IInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(InitializationError error, const std::string& message) = 0;
};

class ILoadListener {
public:
    virtual ~ILoadListener() = default;
    virtual void OnUnityAdsAdLoaded(const std::string& placementId) = 0;
    virtual void OnUnityAdsFailedToLoad(const std::string& placementId, LoadError error,
                                        const std::string& message) = 0;
};

class IShowListener {
public:
    virtual ~IShowListener() = default;
    virtual void OnUnityAdsShowFailure(const std::string& placementId, ShowError error,
                                       const std::string& message) = 0;
    virtual void OnUnityAdsShowStart(const std::string& placementId) = 0;
    virtual void OnUnityAdsShowClick(const std::string& placementId) = 0;
    virtual void OnUnityAdsShowComplete(const std::string& placementId,
                                        ShowCompletionState state) = 0;
};

// Listeners are held by address. An object that goes away while answers may
// still be on their way must call Forget with each listener it handed over
// first: it waits for a call into it that is under way and drops the ones to
// come.
class Advertisement {
public:
    static void Initialize(const std::string& gameId, bool testMode,
                           IInitializationListener* listener);
    static bool IsInitialized();
    static void Load(const std::string& placementId, ILoadListener* listener);
    static void Show(const std::string& placementId, IShowListener* listener);
    static void Forget(const void* listener);
};

namespace detail {
void ResetState();
}

}  // namespace adsdk::unityads
