// A career level played to its end with the ads on, as `truckgame` runs it:
// the configuration names Unity Ads first, so completing the level shows the
// big banner and an interstitial from the Unity Ads network, and AdMob is
// not asked for one.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "adsdk/adsdk.h"
#include "app/Console.h"
#include "app/KeyboardControls.h"
#include "content/AdsSetup.h"
#include "content/Scenes.h"
#include "engine/engine.h"
#include "engine/store.h"
#include "game/ads/AdsClock.h"
#include "kits/vehicle/KeyboardInput.h"
#include "tests/temp_dir.h"

namespace {

struct AdsRun {
    bool ok = false;
    std::string output;
};

// `then`, when given, goes on playing after the script, in the same run.
AdsRun PlayWithAds(const std::string& configJson, const std::string& script,
                   const std::string& firstScene = "GamePlay",
                   const std::function<void(engine::Engine&, app::Console&)>& then = nullptr) {
    const testutil::TempDir folder("truck-ads-config");
    const std::filesystem::path doc = folder / "ads-config.json";
    std::ofstream(doc) << configJson;
    adsdk::SimulatorSettings networks;
    networks.autoClose = 6.0;
    adsdk::ResetAll(networks);
    AdsClock::ResetOffset();
    engine::MemoryStore store;
    engine::InstallStore(&store);
    AdsRun result;
    {
        engine::Engine engine;
        content::RegisterScenes(engine);
        content::CreateAdManagers(engine);
        engine.LoadSceneNow(firstScene);
        content::AddAdsStart(engine, "file://" + doc.string());
        std::ostringstream out;
        app::Console console(engine, out);
        std::istringstream in(script);
        result.ok = console.Run(in);
        if (result.ok && then) then(engine, console);
        result.output = out.str();
    }
    engine::InstallStore(nullptr);
    adsdk::ResetAll();
    return result;
}

}  // namespace

TEST(AdsScript, UnityFirstServesTheCompletePanelsInterstitial) {
    AdsRun run = PlayWithAds(R"({"PI1": "Unity", "PI2": "UltraHigh"})", R"(
set CurrentMode int 0
set CurrentLevel int 0
set TotalCoins int 0
load GamePlay
frames 2
seconds 6
expect ads banner banner hidden
expect ads banner big-banner hidden
tap ObjectivesPanel/OKButton
tap RCCCanvas/StartEngineButton
drive 0.35 0 13.2
drive 0 0 4
brake 0.4 2
drive 0.05 0.6 4
drive 0.1 0 7.8
drive 0.05 -0.7 4.5
drive 0.08 0 6.8
brake 1 2
seconds 3
expect shown CompletePanel
expect ads showing unity interstitial
expect ads banner big-banner shown
expect ads banner banner hidden
expect ads count unity "show" 1
expect ads count admob "show interstitial" 0
seconds 6.5
expect ads showing none
tap CompletePanel/NextButton
frames 2
expect text HUD/LevelText LEVEL 2
expect ads banner big-banner hidden
)");
    EXPECT_TRUE(run.ok) << run.output;
}

TEST(AdsScript, AFullScreenAdTakesTheTapsUntilItCloses) {
    AdsRun run = PlayWithAds("{}", R"(
load GamePlay
frames 2
seconds 6
tap ObjectivesPanel/OKButton
tap HUD/PauseButton
expect ads showing admob interstitial
frames 1
tap PausePanel/ResumeButton
)");
    EXPECT_FALSE(run.ok);
    EXPECT_NE(run.output.find("AdFullScreen lies over it"), std::string::npos) << run.output;
    AdsRun closed = PlayWithAds("{}", R"(
load GamePlay
frames 2
seconds 6
tap ObjectivesPanel/OKButton
tap HUD/PauseButton
expect ads banner big-banner shown
ad close
frames 1
expect ads showing none
tap PausePanel/ResumeButton
frames 1
expect ads banner big-banner hidden
)");
    EXPECT_TRUE(closed.ok) << closed.output;
}

// The keyboard goes through the screens as a finger does: while the pause
// panel's interstitial covers it, Escape does not resume the game behind the
// ad, and the driving keys do not reach the truck.
TEST(AdsScript, AFullScreenAdTakesTheKeysUntilItCloses) {
    AdsRun run = PlayWithAds("{}", R"(
load GamePlay
frames 2
seconds 6
tap ObjectivesPanel/OKButton
tap HUD/PauseButton
frames 1
expect ads showing admob interstitial
expect shown PausePanel
expect timescale 0
)",
                             "GamePlay", [](engine::Engine& engine, app::Console& console) {
                                 app::KeyboardControls keys;
                                 EXPECT_TRUE(keys.KeyDown(engine, SDLK_ESCAPE));
                                 EXPECT_TRUE(keys.KeyDown(engine, SDLK_UP));
                                 keys.Apply(engine);
                                 auto* kb = engine.FindComponent<kits::KeyboardInput>();
                                 ASSERT_NE(kb, nullptr);
                                 EXPECT_EQ(kb->input.throttle, 0.0f);
                                 console.RunFrames(2);
                                 EXPECT_TRUE(engine.Find("PausePanel")->ActiveInHierarchy());
                                 EXPECT_EQ(engine.TimeScale(), 0.0f);
                                 // Once the ad is closed, Escape resumes as ever.
                                 ASSERT_TRUE(console.Execute("ad close"));
                                 console.RunFrames(1);
                                 EXPECT_TRUE(keys.KeyDown(engine, SDLK_ESCAPE));
                                 console.RunFrames(1);
                                 EXPECT_FALSE(engine.Find("PausePanel")->ActiveInHierarchy());
                                 EXPECT_EQ(engine.TimeScale(), 1.0f);
                             });
    EXPECT_TRUE(run.ok) << run.output;
}

// From the splash to the menu: the menus' banner wishes, and a free-coins
// video watched to the end pays the shop's coins once.
TEST(AdsScript, MenuBannersAndTheFreeCoinsVideo) {
    AdsRun run = PlayWithAds("{}", R"(
seconds 7
expect scene MainMenu
expect ads banner banner shown
expect ads banner big-banner hidden
tap MenuPopups/DailyReward/Box/CloseButton
frames 1
tap MenuCanvas/MainMenuPanel/SettingsButton
frames 1
expect ads banner big-banner shown
tap MenuCanvas/SettingsPanel/BackButton
frames 1
expect ads banner banner shown
expect ads banner big-banner hidden
tap MenuCanvas/MainMenuPanel/FreeCoinsButton
frames 1
expect ads showing admob rewarded
seconds 7
expect ads showing none
expect store TotalCoins int 100
)",
                             "Splash");
    EXPECT_TRUE(run.ok) << run.output;
}
