#include "adsdk/simulator.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace adsdk {

const char* NetworkName(Network n) {
    switch (n) {
        case Network::AdMob:
            return "admob";
        case Network::UnityAds:
            return "unity";
        case Network::Consent:
            return "consent";
    }
    return "?";
}

const char* FormatName(Format f) {
    switch (f) {
        case Format::Interstitial:
            return "interstitial";
        case Format::Rewarded:
            return "rewarded";
        case Format::AppOpen:
            return "app-open";
        case Format::Banner:
            return "banner";
        case Format::BigBanner:
            return "big-banner";
    }
    return "?";
}

const char* AnchorName(Anchor a) {
    switch (a) {
        case Anchor::TopLeft:
            return "top-left";
        case Anchor::TopCenter:
            return "top-centre";
        case Anchor::TopRight:
            return "top-right";
        case Anchor::BottomLeft:
            return "bottom-left";
        case Anchor::BottomCenter:
            return "bottom-centre";
        case Anchor::BottomRight:
            return "bottom-right";
    }
    return "?";
}

namespace {

// A setting's address in the settings document and how to write it.
struct Option {
    const char* name;
    bool isBool;
    bool SimulatorSettings::*flag = nullptr;
    double SimulatorSettings::*number = nullptr;
    bool NetworkSettings::*netFlag = nullptr;
    double NetworkSettings::*netNumber = nullptr;
    double min = 0.0;
    double max = 0.0;
};

const std::vector<Option>& NetworkOptions() {
    static const std::vector<Option> opts = {
        {"initFails", true, nullptr, nullptr, &NetworkSettings::initFails},
        {"initLatency", false, nullptr, nullptr, nullptr, &NetworkSettings::initLatency, 0, 3600},
        {"fillRate", false, nullptr, nullptr, nullptr, &NetworkSettings::fillRate, 0, 1},
        {"loadLatency", false, nullptr, nullptr, nullptr, &NetworkSettings::loadLatency, 0, 3600},
        {"loadFails", true, nullptr, nullptr, &NetworkSettings::loadFails},
        {"showFails", true, nullptr, nullptr, &NetworkSettings::showFails},
    };
    return opts;
}

const std::vector<Option>& TopOptions() {
    static const std::vector<Option> opts = {
        {"consentRequired", true, &SimulatorSettings::consentRequired},
        {"consentFormAvailable", true, &SimulatorSettings::consentFormAvailable},
        {"consentUpdateFails", true, &SimulatorSettings::consentUpdateFails},
        {"consentLatency", false, nullptr, &SimulatorSettings::consentLatency, nullptr, nullptr, 0,
         3600},
        {"closeAfter", false, nullptr, &SimulatorSettings::closeAfter, nullptr, nullptr, 0, 3600},
        {"videoSeconds", false, nullptr, &SimulatorSettings::videoSeconds, nullptr, nullptr, 0,
         3600},
        {"autoClose", false, nullptr, &SimulatorSettings::autoClose, nullptr, nullptr, 0, 3600},
    };
    return opts;
}

bool ParseBool(const std::string& v, bool& out) {
    if (v == "true" || v == "on" || v == "1") return out = true, true;
    if (v == "false" || v == "off" || v == "0") return out = false, true;
    return false;
}

bool ParseNumber(const std::string& v, double lo, double hi, double& out) {
    char* end = nullptr;
    double d = std::strtod(v.c_str(), &end);
    if (v.empty() || end != v.c_str() + v.size() || !std::isfinite(d) || d < lo || d > hi)
        return false;
    out = d;
    return true;
}

// Writes one option of `target`; `net` is the network's block for network options.
bool Apply(const Option& o, const std::string& value, SimulatorSettings& s, NetworkSettings* net) {
    if (o.isBool) {
        bool b = false;
        if (!ParseBool(value, b)) return false;
        if (net)
            net->*o.netFlag = b;
        else
            s.*o.flag = b;
        return true;
    }
    double d = 0;
    if (!ParseNumber(value, o.min, o.max, d)) return false;
    if (net)
        net->*o.netNumber = d;
    else
        s.*o.number = d;
    return true;
}

bool SetByName(SimulatorSettings& s, const std::string& name, const std::string& value) {
    if (name == "seed") {
        double d = 0;
        if (!ParseNumber(value, 0, 4294967295.0, d) || d != std::floor(d)) return false;
        s.seed = static_cast<uint32_t>(d);
        return true;
    }
    size_t dot = name.find('.');
    if (dot == std::string::npos) {
        for (const Option& o : TopOptions())
            if (name == o.name) return Apply(o, value, s, nullptr);
        return false;
    }
    std::string block = name.substr(0, dot), key = name.substr(dot + 1);
    NetworkSettings* net = block == "admob" ? &s.admob : block == "unity" ? &s.unity : nullptr;
    if (!net) return false;
    for (const Option& o : NetworkOptions())
        if (key == o.name) return Apply(o, value, s, net);
    return false;
}

std::string ScalarText(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean() || v.is_number()) return v.dump();
    return "<" + std::string(v.type_name()) + ">";
}

}  // namespace

SimulatorSettings ParseSettings(const std::string& text, std::vector<std::string>& problems,
                                const SimulatorSettings& base) {
    SimulatorSettings s = base;
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        problems.push_back("the ad settings are not a JSON object; defaults used");
        return s;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if ((it.key() == "admob" || it.key() == "unity") && it->is_object()) {
            for (auto jt = it->begin(); jt != it->end(); ++jt) {
                std::string name = it.key() + "." + jt.key();
                if (!SetByName(s, name, ScalarText(*jt)))
                    problems.push_back("ad setting '" + name + "' skipped");
            }
        } else if (!SetByName(s, it.key(), ScalarText(*it))) {
            problems.push_back("ad setting '" + it.key() + "' skipped");
        }
    }
    return s;
}

Simulator& Simulator::Get() {
    static Simulator instance;
    return instance;
}

Simulator::Simulator() : rng_(1) {
#if TRUCK_THREADS
    worker_ = std::thread([this] { WorkerLoop(); });
#endif
}

Simulator::~Simulator() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void Simulator::Reset(const SimulatorSettings& settings) {
    std::unique_lock<std::mutex> lock(mutex_);
#if TRUCK_THREADS
    idle_.wait(lock, [this] { return !running_; });
#endif
    jobs_.clear();
    requests_.clear();
    showing_.reset();
    onClose_ = nullptr;
    banners_.clear();
    now_ = 0.0;
    consentStatus_ = 0;
    settings_ = settings;
    rng_.seed(settings.seed);
}

void Simulator::Configure(const SimulatorSettings& settings) {
    std::lock_guard<std::mutex> lock(mutex_);
    settings_ = settings;
    rng_.seed(settings.seed);
}

SimulatorSettings Simulator::Settings() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return settings_;
}

bool Simulator::SetOption(const std::string& name, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    SimulatorSettings s = settings_;
    if (!SetByName(s, name, value)) return false;
    if (s.seed != settings_.seed) rng_.seed(s.seed);
    settings_ = s;
    return true;
}

bool Simulator::HasDueJob() const {
    return std::any_of(jobs_.begin(), jobs_.end(), [this](const Job& j) { return j.due <= now_; });
}

std::function<void()> Simulator::TakeNextJob() {
    // The earliest due answer first; equal times in the order they were asked.
    auto next = std::min_element(jobs_.begin(), jobs_.end(), [](const Job& a, const Job& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    std::function<void()> work = std::move(next->work);
    jobs_.erase(next);
    return work;
}

void Simulator::WorkerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || (window_ && HasDueJob()); });
        if (stopping_) return;
        std::function<void()> work = TakeNextJob();
        running_ = true;
        lock.unlock();
        work();
        work = nullptr;
        lock.lock();
        running_ = false;
        idle_.notify_all();
    }
}

void Simulator::Advance(double seconds) {
    if (!(seconds > 0.0) || !std::isfinite(seconds)) seconds = 0.0;
    std::unique_lock<std::mutex> lock(mutex_);
    now_ += seconds;
    if (showing_) {
        showing_->shownFor += seconds;
        if (settings_.autoClose > 0.0 && showing_->shownFor + 1e-9 >= settings_.autoClose)
            CloseLocked(lock);
    }
    // Most frames nothing has come due (a load answers once, a banner reload
    // every 20 seconds): the worker sleeps on, and the frame costs no thread
    // switch. Only when the clock has passed the next job's due time is it woken.
    if (!HasDueJob()) return;
#if TRUCK_THREADS
    window_ = true;
    wake_.notify_one();
    idle_.wait(lock, [this] { return !running_ && !HasDueJob(); });
    window_ = false;
#else
    // No worker: the caller's thread delivers the due answers itself, in the
    // worker's order, answers asked for meanwhile that are due at once included.
    while (HasDueJob()) {
        std::function<void()> work = TakeNextJob();
        running_ = true;
        lock.unlock();
        work();
        work = nullptr;
        lock.lock();
        running_ = false;
    }
#endif
}

double Simulator::Now() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return now_;
}

void Simulator::Schedule(double delay, std::function<void()> work) {
    if (!(delay > 0.0) || !std::isfinite(delay)) delay = 0.0;
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(Job{now_ + delay, nextOrder_++, std::move(work)});
    // Asked from a job while the worker delivers: it takes an answer due now
    // before Advance returns. A later one waits for the frame it falls in.
    if (window_ && delay <= 0.0) wake_.notify_one();
}

void Simulator::Record(Network n, std::string what, std::string id, std::string detail) {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(RequestRecord{n, std::move(what), std::move(id), std::move(detail)});
}

bool Simulator::Fills(Network n) {
    std::lock_guard<std::mutex> lock(mutex_);
    const NetworkSettings& s = n == Network::UnityAds ? settings_.unity : settings_.admob;
    if (s.loadFails) return false;
    if (s.fillRate >= 1.0) return true;
    if (s.fillRate <= 0.0) return false;
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < s.fillRate;
}

NetworkSettings Simulator::SettingsOf(Network n) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return n == Network::UnityAds ? settings_.unity : settings_.admob;
}

uint64_t Simulator::BeginFullScreen(Network n, Format f, std::string id,
                                    std::function<void(CloseInfo)> onClose) {
    std::unique_lock<std::mutex> lock(mutex_);
    // One full-screen ad at a time: a new one replaces the one on screen,
    // which counts as closed early.
    if (showing_) CloseLocked(lock);
    FullScreenState st;
    st.token = nextToken_++;
    st.network = n;
    st.format = f;
    st.id = std::move(id);
    st.closeAfter = settings_.closeAfter;
    st.videoSeconds = f == Format::Rewarded ? settings_.videoSeconds : 0.0;
    showing_ = st;
    onClose_ = std::move(onClose);
    return st.token;
}

std::optional<FullScreenState> Simulator::Showing() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return showing_;
}

void Simulator::CloseLocked(std::unique_lock<std::mutex>& /*lock*/) {
    CloseInfo info;
    info.watchedToEnd = showing_->shownFor + 1e-9 >= showing_->videoSeconds;
    requests_.push_back(RequestRecord{showing_->network,
                                      "closed " + std::string(FormatName(showing_->format)),
                                      showing_->id, info.watchedToEnd ? "watched" : "skipped"});
    showing_.reset();
    if (auto cb = std::move(onClose_)) {
        onClose_ = nullptr;
        jobs_.push_back(Job{now_, nextOrder_++, [cb, info] { cb(info); }});
        if (window_) wake_.notify_one();
    }
}

bool Simulator::CloseFullScreen(bool force) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!showing_) return false;
    if (!force && showing_->shownFor + 1e-9 < showing_->closeAfter) return false;
    CloseLocked(lock);
    return true;
}

uint64_t Simulator::CreateBannerView(Format f, std::string adUnit, int width, int height,
                                     Anchor a) {
    std::lock_guard<std::mutex> lock(mutex_);
    BannerState b;
    b.view = nextView_++;
    b.format = f;
    b.adUnit = std::move(adUnit);
    b.width = width;
    b.height = height;
    b.anchor = a;
    banners_[b.view] = b;
    return b.view;
}

void Simulator::SetBannerVisible(uint64_t view, bool visible) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = banners_.find(view); it != banners_.end()) it->second.visible = visible;
}

void Simulator::SetBannerLoaded(uint64_t view, bool loaded) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = banners_.find(view); it != banners_.end()) it->second.loaded = loaded;
}

void Simulator::DestroyBannerView(uint64_t view) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = banners_.find(view); it != banners_.end()) {
        it->second.destroyed = true;
        it->second.visible = false;
    }
}

bool Simulator::ClickBanner(uint64_t view) {
    std::string what;
    std::string unit;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = banners_.find(view);
        if (it == banners_.end() || !it->second.visible || it->second.destroyed) return false;
        what = std::string("click ") + FormatName(it->second.format);
        unit = it->second.adUnit;
    }
    // Banner views come from the AdMob library only.
    Record(Network::AdMob, std::move(what), std::move(unit));
    return true;
}

std::vector<BannerState> Simulator::Banners() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<BannerState> out;
    for (const auto& [id, b] : banners_) out.push_back(b);
    return out;
}

std::vector<RequestRecord> Simulator::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

size_t Simulator::CountRequests(Network n, const std::string& what) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<size_t>(
        std::count_if(requests_.begin(), requests_.end(),
                      [&](const auto& r) { return r.network == n && r.what == what; }));
}

int Simulator::ConsentStatus() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return consentStatus_;
}

void Simulator::SetConsentStatus(int status) {
    std::lock_guard<std::mutex> lock(mutex_);
    consentStatus_ = status;
}

}  // namespace adsdk
