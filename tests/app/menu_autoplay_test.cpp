// The autoplay's way into a drive through the menus: from the splash, by
// taps, with the profile made and trucks bought on the way.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Autoplay.h"
#include "app/Console.h"
#include "app/MenuAutoplay.h"
#include "content/Scenes.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/store.h"
#include "game/state/MyPrefsController.h"

namespace {

using P = MyPrefsController;

struct MenuAutoplayTest : ::testing::Test {
    MenuAutoplayTest() {
        engine::InstallStore(&store);
        content::RegisterScenes(engine);
    }
    ~MenuAutoplayTest() override { engine::InstallStore(nullptr); }
    app::DriveResult Drive(int mode, int level, int from, int to) {
        engine.LoadSceneNow("Splash");
        app::AutoplayOptions options;
        options.begin = app::BeginThroughMenus;
        return app::AutoplayDrive(console, mode, level, from, to, options);
    }

    engine::MemoryStore store;
    engine::Engine engine;
    std::ostringstream out;
    app::Console console{engine, out};
    engine::LogCapture log;
};

TEST_F(MenuAutoplayTest, AFirstRunMakesAProfileAndDrivesTheFreeTruck) {
    const app::DriveResult r = Drive(0, 0, 0, 0);
    EXPECT_TRUE(r.Completed()) << app::FormatResult(r) << "\n" << out.str();
    EXPECT_FALSE(log.Contains("begun from the store"));
    EXPECT_EQ(engine::Store().GetString("Name"), "Autopilot");
    EXPECT_EQ(P::GetCurrentPlayer(), 0);
    EXPECT_EQ(P::GetCoins(), 1000);
    EXPECT_EQ(P::GetCurrentWeather(), 0);
}

TEST_F(MenuAutoplayTest, CoinsEnoughForATruckBuyItAndDriveIt) {
    store.SetString("Name", "Pat");
    store.SetInt("checkprofile", 3);
    store.SetInt("Reward", 1);
    P::AddCoins(9000);
    for (int level = 0; level <= 2; ++level) P::SetNextLevelUnlocked(0, level - 1);
    ASSERT_TRUE(app::CanBuyATruck());
    const app::DriveResult r = Drive(0, 2, 0, 0);
    EXPECT_TRUE(r.Completed()) << app::FormatResult(r) << "\n" << out.str();
    EXPECT_FALSE(log.Contains("begun from the store"));
    EXPECT_EQ(P::CheckIfPlayerUnlocked(1), 1);
    EXPECT_EQ(P::CheckIfPlayerUnlocked(2), 0);
    EXPECT_EQ(P::GetCurrentPlayer(), 1);
    EXPECT_EQ(P::GetCurrentLevel(), 2);
    EXPECT_EQ(P::GetCurrentWeather(), 2);
    EXPECT_FALSE(app::CanBuyATruck());
}

TEST_F(MenuAutoplayTest, ALocationDriveIsChosenInThePlaceList) {
    const app::DriveResult r = Drive(1, 0, 2, 4);
    EXPECT_TRUE(r.Completed()) << app::FormatResult(r) << "\n" << out.str();
    EXPECT_FALSE(log.Contains("begun from the store"));
    EXPECT_EQ(P::GetCurrentMode(), 1);
    EXPECT_EQ(P::GetLocation1(), 2);
    EXPECT_EQ(P::GetLocation2(), 4);
}

TEST_F(MenuAutoplayTest, ALockedLevelIsBegunFromTheStore) {
    const app::DriveResult r = Drive(0, 7, 0, 0);
    EXPECT_TRUE(log.Contains("begun from the store"));
    EXPECT_EQ(P::GetCurrentLevel(), 7);
    EXPECT_NE(r.result, "timed out");
}

TEST_F(MenuAutoplayTest, TheSamePlaceTwiceIsRefusedBeforeAnythingRuns) {
    engine.LoadSceneNow("Splash");
    std::ostringstream lines;
    EXPECT_EQ(app::RunAutoplay(engine, {"location", "1", "1"}, lines), 2);
    EXPECT_NE(lines.str().find("two different places"), std::string::npos) << lines.str();
    EXPECT_EQ(app::RunAutoplay(engine, {"location", "1", "9"}, lines), 2);
    EXPECT_NE(lines.str().find("there are 6 places"), std::string::npos) << lines.str();
}

// The command line as a player starts it: on the splash, with the ads on, so
// full-screen ads come up over the menus and are closed the way a player
// closes them. (The whole career through the menus is a benchmark-sized run;
// one delivery keeps this quick.)
TEST(MenuAutoplayRun, ALocationDriveFromTheSplashWithTheAdsOn) {
    std::vector<std::string> args = {"truckgame", "--memory-store", "--autoplay", "location", "2",
                                     "4"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::testing::internal::CaptureStdout();
    const int status = app::Main(static_cast<int>(args.size()), argv.data());
    const std::string lines = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0) << lines;
    EXPECT_NE(lines.find("location 2 -> 4: completed"), std::string::npos) << lines;
}

}  // namespace
