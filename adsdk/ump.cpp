#include "adsdk/ump.h"

#include <atomic>
#include <mutex>

namespace adsdk::ump {

namespace {

Simulator& Sim() { return Simulator::Get(); }

struct LibraryState {
    std::mutex mutex;
    bool updated = false;
    bool formAvailable = false;
    int formsLoaded = 0;
};

LibraryState& State() {
    static LibraryState s;
    return s;
}

}  // namespace

namespace detail {
void ResetState() {
    LibraryState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.updated = false;
    s.formAvailable = false;
    s.formsLoaded = 0;
}
}  // namespace detail

void ConsentInformation::Update(const ConsentRequestParameters& request,
                                std::function<void(std::optional<FormError>)> onUpdated) {
    std::string detail = request.tagForUnderAgeOfConsent ? "under age" : "not under age";
    if (request.debugSettings) {
        detail += " debug-geography=" +
                  std::to_string(static_cast<int>(request.debugSettings->debugGeography));
        for (const std::string& d : request.debugSettings->testDeviceHashedIds)
            detail += " test-device=" + d;
    } else {
        detail += " no debug settings";
    }
    Sim().Record(Network::Consent, "update consent information", "", detail);
    SimulatorSettings set = Sim().Settings();
    Sim().Schedule(set.consentLatency, [set, cb = std::move(onUpdated)] {
        if (set.consentUpdateFails) {
            if (cb) cb(FormError{1, "Consent information could not be updated."});
            return;
        }
        {
            LibraryState& s = State();
            std::lock_guard<std::mutex> lock(s.mutex);
            s.updated = true;
            s.formAvailable = set.consentFormAvailable;
        }
        int status = Sim().ConsentStatus();
        if (status != static_cast<int>(ConsentStatus::Obtained))
            Sim().SetConsentStatus(static_cast<int>(
                set.consentRequired ? ConsentStatus::Required : ConsentStatus::NotRequired));
        if (cb) cb(std::nullopt);
    });
}

bool ConsentInformation::IsConsentFormAvailable() {
    LibraryState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.updated && s.formAvailable;
}

ConsentStatus ConsentInformation::CurrentConsentStatus() {
    return static_cast<ConsentStatus>(Sim().ConsentStatus());
}

void ConsentForm::Load(LoadCallback onLoaded) {
    Sim().Record(Network::Consent, "load consent form", "");
    SimulatorSettings set = Sim().Settings();
    Sim().Schedule(set.consentLatency, [cb = std::move(onLoaded)] {
        int number = 0;
        bool ok = false;
        {
            LibraryState& s = State();
            std::lock_guard<std::mutex> lock(s.mutex);
            ok = s.updated && s.formAvailable;
            if (ok) number = ++s.formsLoaded;
        }
        if (!cb) return;
        if (ok)
            cb(std::make_shared<ConsentForm>(number), std::nullopt);
        else
            cb(nullptr, FormError{2, "No consent form is available."});
    });
}

void ConsentForm::Show(std::function<void(std::optional<FormError>)> onClosed) {
    Sim().Record(Network::Consent, "show consent form", "", "form " + std::to_string(number_));
    SimulatorSettings set = Sim().Settings();
    Sim().Schedule(set.consentLatency, [cb = std::move(onClosed)] {
        Sim().SetConsentStatus(static_cast<int>(ConsentStatus::Obtained));
        if (cb) cb(std::nullopt);
    });
}

}  // namespace adsdk::ump
