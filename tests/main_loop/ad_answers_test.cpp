// Without threads the networks answer inside Advance, on the caller's thread.
// Every other ad test runs on this build too (the same sources as ads_tests).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "adsdk/adsdk.h"
#include "adsdk/simulator.h"

namespace {

struct MainLoopNetworks : ::testing::Test {
    MainLoopNetworks() { adsdk::ResetAll(); }
    ~MainLoopNetworks() override { adsdk::ResetAll(); }
    adsdk::Simulator& sim = adsdk::Simulator::Get();
};

}  // namespace

TEST_F(MainLoopNetworks, AnswersComeDueInsideAdvanceOnTheCallersThread) {
    std::vector<std::thread::id> answeredOn;
    sim.Schedule(0.5, [&] { answeredOn.push_back(std::this_thread::get_id()); });
    sim.Advance(0.4);
    EXPECT_TRUE(answeredOn.empty());
    sim.Advance(0.1);
    ASSERT_EQ(answeredOn.size(), 1u);
    EXPECT_EQ(answeredOn[0], std::this_thread::get_id());
}

TEST_F(MainLoopNetworks, EarliestFirstAndAnAnswerDueAtOnceFromAnAnswerInTheSameAdvance) {
    std::string order;
    sim.Schedule(0.3, [&] { order += "b"; });
    sim.Schedule(0.2, [&] {
        order += "a";
        sim.Schedule(0.0, [&] { order += "c"; });  // due now: delivered before Advance returns
        sim.Schedule(1.0, [&] { order += "d"; });  // a later frame's
    });
    sim.Schedule(0.3, [&] { order += "B"; });  // same time as "b": asked later, comes later
    sim.Advance(0.5);
    EXPECT_EQ(order, "abBc");
    sim.Advance(1.0);
    EXPECT_EQ(order, "abBcd");
}

TEST_F(MainLoopNetworks, AClosedAdsAnswerIsDeliveredByTheNextAdvance) {
    bool closed = false;
    sim.BeginFullScreen(adsdk::Network::AdMob, adsdk::Format::Interstitial, "unit",
                        [&](adsdk::CloseInfo) { closed = true; });
    ASSERT_TRUE(sim.CloseFullScreen(true));
    EXPECT_FALSE(closed);
    sim.Advance(0.0);
    EXPECT_TRUE(closed);
}
