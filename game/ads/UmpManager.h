// game/ads: asks the player for consent to advertising through the consent
// library when its scene starts, and shows the library's form when consent
// is required. Nothing waits for its outcome.
#pragma once

#include <memory>
#include <optional>

#include "adsdk/ump.h"
#include "engine/component.h"
#include "game/ads/MainThreadRelay.h"

class UmpManager : public engine::Component {
    ENGINE_COMPONENT(UmpManager)
public:
    std::shared_ptr<adsdk::ump::ConsentForm> _consentForm;

    ~UmpManager() override;

    void OnConsentInfoUpdated(std::optional<adsdk::ump::FormError> error);
    void LoadConsentForm();
    void OnLoadConsentForm(std::shared_ptr<adsdk::ump::ConsentForm> form,
                           std::optional<adsdk::ump::FormError> error);
    void OnShowForm(std::optional<adsdk::ump::FormError> error);

    // The debug geography and the placeholder test device go out only from a
    // build configured for testing (TRUCK_ADS_TESTING); a release build sends
    // no debug settings.
    static bool SendsDebugSettings();

protected:
    void Start() override;

private:
    std::shared_ptr<MainThreadRelay> Relay();
    std::shared_ptr<MainThreadRelay> relay_;
};
