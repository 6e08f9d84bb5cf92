// adsdk: client libraries of the two ad networks and the consent library.
// No real ad network can be reached from this game's machines, so the
// libraries talk to simulated networks that live in this process. Like real
// client libraries they answer on a worker thread of their own; the game
// hands every answer to its main thread. Built without threads
// (TRUCK_THREADS=0, the browser), the answers are delivered by Advance on the
// thread that calls it, in the same order, and reach the game the same way.
//
// This header is the simulated back end shared by the three libraries: its
// settings (fill rate, load latency, failures, consent), the worker that
// delivers the answers, the log of every request, and what is on screen
// (the full-screen ad being shown and the banner views).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace adsdk {

enum class Network { AdMob, UnityAds, Consent };
const char* NetworkName(Network n);

// How one simulated network behaves.
struct NetworkSettings {
    bool initFails = false;
    double initLatency = 0.0;  // seconds until initialisation completes
    double fillRate = 1.0;     // share of loads that bring an ad, 0..1
    double loadLatency = 0.0;  // seconds from a load request to its answer
    bool loadFails = false;    // every load fails (as with no fill)
    bool showFails = false;    // every show fails
};

struct SimulatorSettings {
    NetworkSettings admob;
    NetworkSettings unity;
    bool consentRequired = true;  // the player is in a region that asks for consent
    bool consentFormAvailable = true;
    bool consentUpdateFails = false;
    double consentLatency = 0.0;
    // Full-screen ads: the close control appears after closeAfter seconds; a
    // rewarded video runs videoSeconds and is skipped when closed earlier.
    double closeAfter = 3.0;
    double videoSeconds = 5.0;
    // Headless, a shown full-screen ad closes by itself after this many
    // seconds (0 keeps it until it is closed).
    double autoClose = 0.0;
    uint32_t seed = 1;
};

// Reads settings from a JSON document (see docs/ads.md); unknown keys and
// values of the wrong type are skipped and reported in `problems`.
// Keys the document leaves out keep their value in `base`.
SimulatorSettings ParseSettings(const std::string& json, std::vector<std::string>& problems,
                                const SimulatorSettings& base = {});

// One request that the game made of a library, as the network saw it.
struct RequestRecord {
    Network network;
    std::string what;    // "initialize", "load interstitial", "show rewarded", ...
    std::string id;      // ad unit, placement or game ID
    std::string detail;  // keywords, orientation, outcome
};

enum class Format { Interstitial, Rewarded, AppOpen, Banner, BigBanner };
const char* FormatName(Format f);

// The full-screen ad on screen, if any.
struct FullScreenState {
    uint64_t token = 0;
    Network network = Network::AdMob;
    Format format = Format::Interstitial;
    std::string id;
    double shownFor = 0.0;  // seconds on screen so far
    double closeAfter = 0.0;
    double videoSeconds = 0.0;
};

enum class Anchor { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight };
const char* AnchorName(Anchor a);

struct BannerState {
    uint64_t view = 0;
    Format format = Format::Banner;
    std::string adUnit;
    int width = 0;  // device-independent pixels
    int height = 0;
    Anchor anchor = Anchor::BottomCenter;
    bool visible = false;
    bool loaded = false;
    bool destroyed = false;
};

// Closing a full-screen ad: what happened to it.
struct CloseInfo {
    bool watchedToEnd = false;
};

class Simulator {
public:
    static Simulator& Get();
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Back to a fresh process: settings, clock, requests, views, the
    // libraries' own state. Pending answers are dropped.
    void Reset(const SimulatorSettings& settings = {});
    void Configure(const SimulatorSettings& settings);
    SimulatorSettings Settings() const;
    // Changes one setting by its document name ("admob.fillRate", "autoClose").
    bool SetOption(const std::string& name, const std::string& value);

    // The networks' clock is the game's unscaled frame time: the frame loop
    // advances it, and the worker delivers every answer that has come due,
    // before this returns. Headless runs stay repeatable that way, and a
    // pause of the game (time scale 0) does not stop an ad from closing.
    void Advance(double seconds);
    double Now() const;

    // ---- used by the libraries
    // Runs `work` on the worker thread (without threads: inside Advance)
    // `delay` seconds from now.
    void Schedule(double delay, std::function<void()> work);
    void Record(Network n, std::string what, std::string id, std::string detail = {});
    // A draw against the network's fill rate.
    bool Fills(Network n);
    NetworkSettings SettingsOf(Network n) const;

    // Full-screen presentation. Begin returns the token of the shown ad;
    // `onClose` runs on the worker when it closes.
    uint64_t BeginFullScreen(Network n, Format f, std::string id,
                             std::function<void(CloseInfo)> onClose);
    std::optional<FullScreenState> Showing() const;
    // The player (or the console) closes the shown ad; false when none is
    // shown. `force` closes it before its close control appears.
    bool CloseFullScreen(bool force = false);

    uint64_t CreateBannerView(Format f, std::string adUnit, int width, int height, Anchor a);
    void SetBannerVisible(uint64_t view, bool visible);
    void SetBannerLoaded(uint64_t view, bool loaded);
    void DestroyBannerView(uint64_t view);
    std::vector<BannerState> Banners() const;
    // The player taps a shown banner view: recorded as "click banner" (or
    // "click big-banner") with its ad unit. False for a hidden or unknown view.
    bool ClickBanner(uint64_t view);

    std::vector<RequestRecord> Requests() const;
    size_t CountRequests(Network n, const std::string& what) const;

    // The consent library's stored status, kept here so that Reset clears it.
    int ConsentStatus() const;
    void SetConsentStatus(int status);

private:
    Simulator();
    struct Job {
        double due;
        uint64_t order;
        std::function<void()> work;
    };
    void WorkerLoop();
    // Removes and returns the job to deliver next; some job must be due.
    std::function<void()> TakeNextJob();
    bool HasDueJob() const;
    void CloseLocked(std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::thread worker_;
    bool stopping_ = false;
    bool running_ = false;  // the worker is inside a job
    bool window_ = false;   // Advance is waiting for the due answers

    SimulatorSettings settings_;
    std::mt19937 rng_;
    double now_ = 0.0;
    uint64_t nextOrder_ = 1;
    std::vector<Job> jobs_;
    std::vector<RequestRecord> requests_;

    std::optional<FullScreenState> showing_;
    std::function<void(CloseInfo)> onClose_;
    uint64_t nextToken_ = 1;
    std::map<uint64_t, BannerState> banners_;
    uint64_t nextView_ = 1;
    int consentStatus_ = 0;
};

}  // namespace adsdk
