// adsdk/ump: the AdMob network's user-consent library over the simulated
// network: consent information update, form availability, form load and
// show, and the consent status. Completions come on the worker thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adsdk/simulator.h"

namespace adsdk::ump {

enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2 };
enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };

struct FormError {
    int code = 0;
    std::string message;
};

struct ConsentDebugSettings {
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    std::optional<ConsentDebugSettings> debugSettings;
};

class ConsentInformation {
public:
    static void Update(const ConsentRequestParameters& request,
                       std::function<void(std::optional<FormError>)> onUpdated);
    static bool IsConsentFormAvailable();
    static ConsentStatus CurrentConsentStatus();
};

class ConsentForm {
public:
    using LoadCallback =
        std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)>;
    static void Load(LoadCallback onLoaded);
    // The player answers the form; the status is "obtained" afterwards.
    void Show(std::function<void(std::optional<FormError>)> onClosed);

    explicit ConsentForm(int number) : number_(number) {}
    int Number() const { return number_; }

private:
    int number_;
};

namespace detail {
void ResetState();
}

}  // namespace adsdk::ump
