// The ad state and the configuration vocabulary: banner bookkeeping, the
// defaults, and how the configuration document's words become numbers.
#include <gtest/gtest.h>

#include "game/ads/AdsData.h"
#include "game/ads/MonetizationData.h"
#include "game/ads/ServerIntegrationManager.h"

using VelkoraMonetization::AdsData;
using VelkoraMonetization::MonetizationData;
using SIM = ServerIntegrationManager;

TEST(AdsData, BannerBookkeepingKeepsFirstLoadsAndTheSmallestSource) {
    AdsData d;
    EXPECT_EQ(d.GetCurrentBanner(), 0);  // source 0 counts as best before any load
    EXPECT_FALSE(d.GetBannerPriority());

    d.OnBannerLoadSuccess(0);
    d.OnBannerLoadSuccess(0);
    EXPECT_EQ(d.CurrentBannerPriorities, std::vector<int>{0});
    d.SetBannerPriority();
    EXPECT_FALSE(d.GetBannerPriority());

    AdsData e;
    e.OnBannerLoadSuccess(3);
    e.OnBannerLoadSuccess(1);
    EXPECT_EQ(e.CurrentBannerPriorities, (std::vector<int>{3, 1}));
    EXPECT_EQ(e.GetCurrentBanner(), 1);
    EXPECT_TRUE(e.GetBannerPriority());
    e.SetBannerPriority();
    e.OnBannerLoadSuccess(3);
    EXPECT_EQ(e.CurrentBannerPriorities, (std::vector<int>{3, 1}));
    EXPECT_FALSE(e.GetBannerPriority());

    e.OnBannerLoadFail(5);  // not in the list: nothing
    EXPECT_EQ(e.CurrentBannerPriorities, (std::vector<int>{3, 1}));
    e.OnBannerLoadFail(1);
    EXPECT_EQ(e.CurrentBannerPriorities, std::vector<int>{3});
    EXPECT_EQ(e.GetCurrentBanner(), 1);  // kept until the next success
}

TEST(AdsData, BigBannerStateIsItsOwn) {
    AdsData d;
    d.OnBigBannerLoadSuccess(2);
    d.SetBigBanner(true);
    EXPECT_EQ(d.GetCurrentBigBanner(), 2);
    EXPECT_TRUE(d.GetBigBanner());
    EXPECT_EQ(d.GetCurrentBanner(), 0);
    EXPECT_FALSE(d.GetBanner());
    EXPECT_TRUE(d.CurrentBannerPriorities.empty());
    EXPECT_TRUE(d.GetInterstitialResult(true));
    EXPECT_FALSE(d.GetRewardedResult(false));
}

TEST(MonetizationData, StartsAllOffAndZero) {
    MonetizationData m;
    EXPECT_FALSE(m.isTesting);
    EXPECT_FALSE(m.RewardedVideo);
    EXPECT_FALSE(m.AppOpen);
    EXPECT_EQ(m.PI1 + m.PI2 + m.PI7 + m.PR1 + m.PR2 + m.PB1 + m.PBB1 + m.PBB6, 0);
    EXPECT_FALSE(m.CompleteInt);
    EXPECT_FALSE(m.OtherSceneBB);
}

struct WordCase {
    const char* name;
    const char* word;  // nullptr: absent
    int priority;      // with default 1
    bool isSwitchOn;
    bool isTesting;
};
void PrintTo(const WordCase& c, std::ostream* os) { *os << c.name; }

class ConfigurationWords : public ::testing::TestWithParam<WordCase> {};

TEST_P(ConfigurationWords, AreComparedExactly) {
    const WordCase& c = GetParam();
    std::optional<std::string> v;
    if (c.word) v = c.word;
    EXPECT_EQ(SIM::PrioritySetFromServer(v, 1), c.priority);
    EXPECT_EQ(SIM::ChecksSetFromServer(v), c.isSwitchOn);
    EXPECT_EQ(SIM::IsTestingCheckSetFromServer(v), c.isTesting);
}

INSTANTIATE_TEST_SUITE_P(Vocabulary, ConfigurationWords,
                         ::testing::Values(WordCase{"Unity", "Unity", 0, true, false},
                                           WordCase{"LowerCaseUnity", "unity", 1, true, false},
                                           WordCase{"UltraHigh", "UltraHigh", 1, true, false},
                                           WordCase{"SuperHigh", "SuperHigh", 2, true, false},
                                           WordCase{"SimpleLow", "SimpleLow", 6, true, false},
                                           WordCase{"True", "true", 1, true, true},
                                           WordCase{"TRUE", "TRUE", 1, true, false},
                                           WordCase{"False", "false", 1, false, false},
                                           WordCase{"CapitalFalse", "False", 1, true, false},
                                           WordCase{"Empty", "", 1, true, false},
                                           WordCase{"Absent", nullptr, 1, true, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// The interstitial cap: seconds from 0 to a day; any other value counts as
// absent, which is no cap.
TEST(ConfigurationInterval, TakesPlainSecondsUpToADayAndNothingElse) {
    const std::vector<std::pair<std::optional<std::string>, double>> cases = {
        {std::nullopt, 0.0}, {"60", 60.0},     {"90.5", 90.5}, {"0", 0.0},   {"86400", 86400.0},
        {"86400.5", 0.0},    {"1000000", 0.0}, {"-5", 0.0},    {"-0", 0.0},  {"nan", 0.0},
        {"NaN", 0.0},        {"inf", 0.0},     {"-inf", 0.0},  {"6e1", 0.0}, {"0x3c", 0.0},
        {"60s", 0.0},        {" 60", 0.0},     {"sixty", 0.0}, {"", 0.0},    {"true", 0.0}};
    for (const auto& [text, seconds] : cases)
        EXPECT_EQ(SIM::IntervalSetFromServer(text), seconds) << text.value_or("(absent)");
    // A JSON number counts as its text, as every scalar does.
    auto r = SIM::ReadDocument(R"({"interstitialMinIntervalSeconds": 45})");
    EXPECT_EQ(SIM::IntervalSetFromServer(r.interstitialMinIntervalSeconds()), 45.0);
}

TEST(ConfigurationDocument, ReadsStringsScalarsAndIgnoresTheRest) {
    auto r = SIM::ReadDocument(R"({"PI1": "Unity", "isTesting": true, "PR1": 3, "PI2": null,
        "Nope": "x", "CompleteInt": ["false"], "PI3": "Unity"})");
    EXPECT_EQ(r.PI1(), "Unity");
    EXPECT_EQ(r.isTesting(), "true");  // a JSON true counts as its text
    EXPECT_EQ(r.PR1(), "3");
    EXPECT_FALSE(r.PI2().has_value());
    EXPECT_FALSE(r.CompleteInt().has_value());
    EXPECT_EQ(r.PI3(), "Unity");
}

TEST(ConfigurationDocument, RejectsTextThatIsNotAJsonObject) {
    for (const char* text : {"hello", "null", "[1,2]", "\"Unity\"", "{\"PI1\": ", "42"})
        EXPECT_THROW(SIM::ReadDocument(text), std::runtime_error) << text;
}
