// Every career level played through the console on the real scene: the truck
// is put on each stage's zone in turn, as a player would drive into them, and
// the level must end on the complete panel with its reward and the unlock.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/app/play_script.h"

namespace {

struct LevelCase {
    int level;
    std::vector<std::string> zones;  // in stage order
    int reward;
    // Read by CTest's test names, which otherwise carry the case's raw bytes.
    friend void PrintTo(const LevelCase& c, std::ostream* os) { *os << "Index" << c.level; }
};

std::string Script(const LevelCase& c) {
    const std::string root = "Levels/Level" + std::to_string(c.level + 1) + "/";
    std::ostringstream s;
    s << "set CurrentLevel int " << c.level << "\nset TotalCoins int 0\nload GamePlay\nframes 2\n"
      << "seconds 5\ntap ObjectivesPanel/OKButton\nengine start\n";
    for (const std::string& z : c.zones) {
        s << "expect shown " << root << z << "\nplace " << root << z << "\nseconds 8\n";
        if (z == "Level12Cargo")  // the cargo exchange freezes the game until its OK
            s << "seconds 10\nexpect timescale 0\ntap CargoExchangePanel/OKButton\nseconds 3\n";
    }
    s << "seconds 3\nexpect shown CompletePanel\nexpect coins " << c.reward << "\n"
      << "expect store Mode0Level" << c.level + 1 << "Unlocked int 1\n";
    return s.str();
}

class EveryLevel : public ::testing::TestWithParam<LevelCase> {};

}  // namespace

TEST_P(EveryLevel, EndsOnTheCompletePanelWithItsRewardAndTheNextUnlock) {
    ScriptRun run = PlayScript(Script(GetParam()));
    EXPECT_TRUE(run.ok) << run.output;
}

// Level index 2 is the race, won by driving (content tests); the others here.
INSTANTIATE_TEST_SUITE_P(
    CareerLevels, EveryLevel,
    ::testing::Values(LevelCase{0, {"ParkingPoint"}, 1000},
                      LevelCase{1, {"Trailer", "ParkingPoint"}, 1500},
                      LevelCase{3, {"Trailer", "ParkingPoint"}, 3500},
                      LevelCase{4, {"Trailer", "ParkingPoint"}, 5000},
                      LevelCase{5, {"Trailer", "ParkingPoint"}, 5500},
                      LevelCase{6, {"Trailer", "ParkingPoint"}, 7000},
                      LevelCase{7, {"ParkingPoint"}, 7500},
                      LevelCase{8, {"Trailer", "ParkingPoint"}, 9000},
                      LevelCase{9, {"Level10Petrol", "Trailer", "ParkingPoint"}, 9500},
                      LevelCase{10, {"Trailer", "ParkingPoint"}, 11000},
                      LevelCase{11, {"Trailer", "Level12Cargo", "ParkingPoint"}, 12500},
                      LevelCase{12, {"Trailer", "ParkingPoint"}, 15000}),
    [](const ::testing::TestParamInfo<LevelCase>& p) {
        return "Index" + std::to_string(p.param.level);
    });
