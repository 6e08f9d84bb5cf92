// The example scripts of docs/examples, played on the real scenes
// exactly as `truckgame --script` plays them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "adsdk/adsdk.h"
#include "adsdk/simulator.h"
#include "content/AdsSetup.h"
#include "tests/app/play_script.h"

namespace {

// As `truckgame --headless` plays a script: from the splash with the ads on,
// a full-screen ad closing by itself after six seconds.
ScriptRun PlayExample(const std::string& script) {
    adsdk::SimulatorSettings networks;
    networks.autoClose = 6.0;
    adsdk::ResetAll(networks);
    engine::MemoryStore store;
    engine::InstallStore(&store);
    ScriptRun run;
    {
        engine::Engine engine;
        content::RegisterScenes(engine);
        content::CreateAdManagers(engine);
        engine.LoadSceneNow("Splash");
        content::AddAdsStart(engine, content::DefaultAdsConfigUrl());
        std::ifstream in(std::string(TRUCK_SOURCE_DIR) + "/docs/examples/" + script);
        EXPECT_TRUE(in.good()) << script;
        std::ostringstream out;
        app::Console console(engine, out);
        run.ok = console.Run(in);
        run.output = out.str();
    }
    engine::InstallStore(nullptr);
    adsdk::ResetAll();
    return run;
}

}  // namespace

// The menu's example starts on the splash with the ads on, as `truckgame`
// runs it: its free coins come from the mediation's rewarded video.
TEST(ExampleScripts, TheMenuFromTheSplashWithTheAdsOn) {
    ScriptRun run = PlayExample("menu.txt");
    EXPECT_TRUE(run.ok) << run.output;
}

TEST(ExampleScripts, CareerLevelsOneAndTwoAndALocationDriveReachTheCompletePanel) {
    for (const char* script : {"level1.txt", "level2.txt", "location.txt"}) {
        SCOPED_TRACE(script);
        ScriptRun run = PlayExample(script);
        EXPECT_TRUE(run.ok) << run.output;
    }
}

TEST(ExampleScripts, PlacingTheTruckOnAZoneCompletesThroughPhysics) {
    ScriptRun run = PlayScript(R"(set CurrentLevel int 3
load GamePlay
frames 2
expect countdown <hidden>
place Levels/Level4/Trailer
seconds 2.5
expect countdown 5:49
expect hidden Levels/Level4/Trailer
expect shown Levels/Level4/ParkingPoint
place Levels/Level4/ParkingPoint
seconds 3
expect shown CompletePanel
expect countdown <hidden>
expect coins 3500
expect store Mode0Level4Unlocked int 1
)");
    EXPECT_TRUE(run.ok) << run.output;
}
