#include "game/ads/UmpManager.h"

using namespace adsdk::ump;

UmpManager::~UmpManager() {
    if (relay_) relay_->Close();
}

std::shared_ptr<MainThreadRelay> UmpManager::Relay() {
    if (!relay_) relay_ = MainThreadRelay::ForCurrentEngine();
    return relay_;
}

bool UmpManager::SendsDebugSettings() {
#ifdef TRUCK_ADS_TESTING
    return true;
#else
    return false;
#endif
}

// 1. When the scene starts.
void UmpManager::Start() {
    ConsentRequestParameters request;
    request.tagForUnderAgeOfConsent = false;
    if (SendsDebugSettings()) {
        ConsentDebugSettings debug;
        debug.debugGeography = DebugGeography::EEA;
        debug.testDeviceHashedIds = {"TEST-DEVICE-HASHED-ID"};
        request.debugSettings = debug;
    }
    auto relay = Relay();
    ConsentInformation::Update(request, [this, relay](std::optional<FormError> error) {
        relay->Post([this, error] { OnConsentInfoUpdated(error); });
    });
}

// 2.
void UmpManager::OnConsentInfoUpdated(std::optional<FormError> error) {
    if (error) return;
    if (ConsentInformation::IsConsentFormAvailable()) LoadConsentForm();
}

// 3.
void UmpManager::LoadConsentForm() {
    auto relay = Relay();
    ConsentForm::Load(
        [this, relay](std::shared_ptr<ConsentForm> form, std::optional<FormError> error) {
            relay->Post([this, form, error] { OnLoadConsentForm(form, error); });
        });
}

// 4.
void UmpManager::OnLoadConsentForm(std::shared_ptr<ConsentForm> form,
                                   std::optional<FormError> error) {
    if (error || !form) return;
    _consentForm = form;
    if (ConsentInformation::CurrentConsentStatus() == ConsentStatus::Required) {
        auto relay = Relay();
        _consentForm->Show([this, relay](std::optional<FormError> showError) {
            relay->Post([this, showError] { OnShowForm(showError); });
        });
    }
}

// 5.
void UmpManager::OnShowForm(std::optional<FormError> error) {
    if (!error) LoadConsentForm();
}
