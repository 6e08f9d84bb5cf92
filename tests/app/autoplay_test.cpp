// The autopilot plays the real driving scene from each spawn, in real 1/60 s
// physics, tapping what a player taps: every career level and two location
// drives end on the complete panel within a game-time budget, with the
// reward paid and the next level unlocked. And the drives that must not
// succeed: a rival left to win, and a countdown driven too slowly.
#include "app/Autoplay.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/AutopilotDriver.h"
#include "app/Console.h"
#include "content/Scenes.h"
#include "engine/engine.h"
#include "engine/store.h"
#include "kits/autopilot/Autopilot.h"

namespace {

struct Drive {
    std::string name;
    int mode;
    int level;
    int from, to;
    int reward;
    double budget;  // game seconds
    bool towing;    // a trailer or tanker rides on the fifth wheel on the way
};

void PrintTo(const Drive& d, std::ostream* os) { *os << d.name; }

struct AutoplayTest : ::testing::Test {
    AutoplayTest() {
        engine::InstallStore(&store);
        content::RegisterScenes(engine);
        engine.LoadSceneNow("GamePlay");
    }
    ~AutoplayTest() override { engine::InstallStore(nullptr); }
    bool Shown(const char* path) {
        engine::SceneObject* o = engine.Find(path);
        return o && o->ActiveInHierarchy();
    }

    engine::MemoryStore store;
    engine::Engine engine;
    std::ostringstream output;
    app::Console console{engine, output};
};

struct EveryDrive : AutoplayTest, ::testing::WithParamInterface<Drive> {};

}  // namespace

TEST_P(EveryDrive, EndsOnTheCompletePanelWithinItsBudget) {
    const Drive& d = GetParam();
    app::AutoplayOptions options;
    options.budget = d.budget;
    app::DriveResult r = app::AutoplayDrive(console, d.mode, d.level, d.from, d.to, options);
    EXPECT_EQ(r.result, "completed") << app::FormatResult(r);
    EXPECT_LT(r.gameSeconds, d.budget);
    EXPECT_EQ(r.reward, d.reward);
    EXPECT_EQ(r.towed, d.towing);
    EXPECT_EQ(store.GetInt("TotalCoins", 0), d.reward);
    if (d.mode == 0) {
        EXPECT_EQ(store.GetInt("Mode0Level" + std::to_string(d.level + 1) + "Unlocked", 0), 1);
    }
}

// Budgets are the autopilot's game time on the road network, coupling
// included, with about a third to spare; level index 7's countdown runs from the spawn, so its
// budget also shows a good drive beating the 350 seconds with room.
INSTANTIATE_TEST_SUITE_P(
    Autopilot, EveryDrive,
    ::testing::Values(Drive{"Level0", 0, 0, 0, 0, 1000, 90, false},
                      Drive{"Level1OilDepot", 0, 1, 0, 0, 1500, 160, true},
                      Drive{"Level2Race", 0, 2, 0, 0, 3000, 130, false},
                      Drive{"Level3Countdown", 0, 3, 0, 0, 3500, 340, true},
                      Drive{"Level4Logs", 0, 4, 0, 0, 5000, 350, true},
                      Drive{"Level5Trailer", 0, 5, 0, 0, 5500, 380, true},
                      Drive{"Level6CratesCountdown", 0, 6, 0, 0, 7000, 400, true},
                      Drive{"Level7Countdown", 0, 7, 0, 0, 7500, 220, false},
                      Drive{"Level8Tanker", 0, 8, 0, 0, 9000, 260, true},
                      Drive{"Level9PetrolAndFruit", 0, 9, 0, 0, 9500, 420, true},
                      Drive{"Level10Crates", 0, 10, 0, 0, 11000, 430, true},
                      Drive{"Level11CargoExchange", 0, 11, 0, 0, 12500, 370, true},
                      Drive{"Level12TrailerCutscene", 0, 12, 0, 0, 15000, 270, true},
                      // A location drive pays the stored career level's reward (index 0 here).
                      Drive{"Location0To1", 1, 0, 0, 1, 1000, 300, false},
                      Drive{"Location4To2", 1, 0, 4, 2, 1000, 300, false}),
    [](const ::testing::TestParamInfo<Drive>& p) { return p.param.name; });

// In the race a player who waits at the start loses to the rival.
TEST_F(AutoplayTest, WaitingAtTheRaceStartLosesToTheRival) {
    store.SetInt("CurrentLevel", 2);
    ASSERT_TRUE(console.Execute("load GamePlay"));
    console.RunGameSeconds(5);
    ASSERT_TRUE(console.Execute("tap ObjectivesPanel/OKButton")) << output.str();
    // The rival's 1.1 km at 11 m/s take it about 100 s.
    console.RunGameSeconds(130);
    EXPECT_TRUE(Shown("FailPanel"));
    EXPECT_FALSE(Shown("CompletePanel"));
    EXPECT_EQ(store.GetInt("Mode0Level3Unlocked", 0), 0);
}

// The same autopilot at a crawl runs out of the countdown before the zone.
TEST_F(AutoplayTest, ASlowDriveFailsTheCountdown) {
    store.SetInt("CurrentLevel", 7);
    ASSERT_TRUE(console.Execute("load GamePlay"));
    console.RunFrames(2);
    kits::Autopilot* ap = app::SetAutopilot(engine, true);
    ASSERT_NE(ap, nullptr);
    ap->tuning.cruise = 0.8f;  // m/s: 350 m would take over seven minutes
    console.RunGameSeconds(5);
    ASSERT_TRUE(console.Execute("tap ObjectivesPanel/OKButton")) << output.str();
    console.RunGameSeconds(350);
    EXPECT_TRUE(Shown("FailPanel"));
    EXPECT_FALSE(Shown("CompletePanel"));
    EXPECT_EQ(store.GetInt("Mode0Level8Unlocked", 0), 0);
}

// The command line: a location delivery exits 0; words it does not know, 2.
TEST(AutoplayCommandLine, ExitsZeroOnlyForACompletedDriveAndTwoForBadWords) {
    auto run = [](std::vector<std::string> words) {
        engine::MemoryStore store;
        engine::InstallStore(&store);
        int status = 0;
        {
            engine::Engine engine;
            content::RegisterScenes(engine);
            engine.LoadSceneNow("GamePlay");
            std::ostringstream out;
            status = app::RunAutoplay(engine, words, out);
            if (status == 0) {
                EXPECT_NE(out.str().find("location: 1/1 completed"), std::string::npos);
            }
        }
        engine::InstallStore(nullptr);
        return status;
    };
    EXPECT_EQ(run({"location", "2", "3"}), 0);
    EXPECT_EQ(run({"location", "0", "99"}), 2);
    EXPECT_EQ(run({"location", "x", "1"}), 2);
    EXPECT_EQ(run({"carreer"}), 2);
}
