// The example scripts of docs/examples, played on the real scenes
// exactly as `truckgame --script` plays them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/app/play_script.h"

namespace {

ScriptRun PlayExample(const std::string& script) {
    std::ifstream in(std::string(TRUCK_SOURCE_DIR) + "/docs/examples/" + script);
    EXPECT_TRUE(in.good()) << script;
    return PlayScript(in);
}

}  // namespace

TEST(ExampleScripts, CareerLevelsOneAndTwoALocationDriveAndTheMenuPlayThrough) {
    for (const char* script : {"level1.txt", "level2.txt", "location.txt", "menu.txt"}) {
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
