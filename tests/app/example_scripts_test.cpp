// The example scripts of docs/examples, played on the real driving scene
// exactly as `truckgame --script` plays them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/Console.h"
#include "content/Scenes.h"
#include "engine/engine.h"
#include "engine/store.h"

namespace {

struct ScriptRun {
    bool ok = false;
    std::string output;
};

ScriptRun Play(const std::string& script) {
    engine::MemoryStore store;
    engine::InstallStore(&store);
    ScriptRun result;
    {
        engine::Engine engine;
        content::RegisterScenes(engine);
        engine.LoadSceneNow("GamePlay");
        std::ostringstream out;
        app::Console console(engine, out);
        std::ifstream in(std::string(TRUCK_SOURCE_DIR) + "/docs/examples/" + script);
        EXPECT_TRUE(in.good()) << script;
        result.ok = console.Run(in);
        result.output = out.str();
    }
    engine::InstallStore(nullptr);
    return result;
}

}  // namespace

TEST(ExampleScripts, CareerLevelsOneAndTwoAndALocationDriveReachTheCompletePanel) {
    for (const char* script : {"level1.txt", "level2.txt", "location.txt"}) {
        SCOPED_TRACE(script);
        ScriptRun run = Play(script);
        EXPECT_TRUE(run.ok) << run.output;
    }
}

TEST(ExampleScripts, PlacingTheTruckOnAZoneCompletesThroughPhysics) {
    engine::MemoryStore store;
    engine::InstallStore(&store);
    {
        engine::Engine engine;
        content::RegisterScenes(engine);
        engine.LoadSceneNow("GamePlay");
        std::ostringstream out;
        app::Console console(engine, out);
        std::istringstream in(R"(set CurrentLevel int 3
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
        EXPECT_TRUE(console.Run(in)) << out.str();
    }
    engine::InstallStore(nullptr);
}
