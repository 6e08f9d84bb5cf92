// A careless driver on the port road: a rig with a deck of loose crates
// taken at full throttle down the long straight and into the tight bend at
// its end spills the crates onto the road, which fails the level. (The
// autopilot's drives of the same levels, braking for the bends, keep them.)
#include <gtest/gtest.h>

#include <string>

#include "tests/app/play_script.h"

TEST(CarelessDriving, FullThrottleIntoTheTightBendSpillsTheCratesAndFailsTheLevel) {
    // Level index 10 carries twelve loose crates. The rig is set on the
    // ridgeway heading south, the trailer coupled behind it, then driven flat
    // out through the east junction and into the port road's 25 m bend.
    // The town's traffic is off: a car in the lane would stop the rig first.
    ScriptRun run = PlayScript(R"(set CurrentMode int 0
set TrafficDensity int 0
set CurrentLevel int 10
load GamePlay
frames 2
seconds 6
tap ObjectivesPanel/OKButton
tap RCCCanvas/StartEngineButton
place Levels/Level12/Level12Cargo
seconds 1
call Levels/Level11/CargoTrailer Trailer.AttachToPlayer
seconds 2
drive 1 0 35
expect speed > 80
expect hidden FailPanel
drive 1 0 7.4
drive 1 1 3
seconds 4
expect shown FailPanel
expect hidden CompletePanel
expect store Mode0Level11Unlocked int 0
)");
    EXPECT_TRUE(run.ok) << run.output;
}
