// The consent request: when a form is loaded, when it is shown, and what a
// release build sends.
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "game/ads/UmpManager.h"

using adsdk::Network;

class Consent : public AdsTest {
protected:
    void Run() {
        engine->CreateObject("Consent")->Add<UmpManager>();
        engine->Frame();
        Settle();
    }
    size_t Count(const char* what) { return Sim().CountRequests(Network::Consent, what); }
};

TEST_F(Consent, RequiredConsentShowsTheFormAndLoadsAFreshOneAfter) {
    Run();
    EXPECT_EQ(Count("update consent information"), 1u);
    EXPECT_EQ(Count("show consent form"), 1u);
    EXPECT_EQ(Count("load consent form"), 2u);  // the second is not shown: consent obtained
    EXPECT_EQ(adsdk::ump::ConsentInformation::CurrentConsentStatus(),
              adsdk::ump::ConsentStatus::Obtained);
}

TEST_F(Consent, NotRequiredLoadsButDoesNotShow) {
    Sim().SetOption("consentRequired", "false");
    Run();
    EXPECT_EQ(Count("load consent form"), 1u);
    EXPECT_EQ(Count("show consent form"), 0u);
}

TEST_F(Consent, NoFormOrAFailedUpdateEndsTheChain) {
    Sim().SetOption("consentFormAvailable", "false");
    Run();
    EXPECT_EQ(Count("load consent form"), 0u);
    adsdk::ResetAll();
    Sim().SetOption("consentUpdateFails", "true");
    Run();
    EXPECT_EQ(Count("load consent form"), 0u);
}

TEST_F(Consent, DebugSettingsGoOutOnlyFromTestingBuilds) {
    Run();
    const std::string detail = Sim().Requests().front().detail;
    if (UmpManager::SendsDebugSettings())
        EXPECT_EQ(detail, "not under age debug-geography=1 test-device=TEST-DEVICE-HASHED-ID");
    else
        EXPECT_EQ(detail, "not under age no debug settings");
#ifndef TRUCK_ADS_TESTING_BUILD
    EXPECT_FALSE(UmpManager::SendsDebugSettings());
#endif
}
