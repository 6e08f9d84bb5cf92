// truckgame's command line: data folder, script file, run length, exit codes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "content/DataFolder.h"
#include "content/GameData.h"
#include "engine/store.h"
#include "tests/temp_dir.h"

namespace fs = std::filesystem;

namespace {

int RunMain(std::vector<std::string> args) {
    args.insert(args.begin(), "truckgame");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return app::Main(static_cast<int>(args.size()), argv.data());
}

struct CommandLineTest : ::testing::Test {
    testutil::TempDir folder{"truckgame-cli"};
    const fs::path& dir = folder.path();
    std::string Script(const std::string& name, const std::string& text) {
        fs::path p = dir / name;
        std::ofstream(p) << text;
        return p.string();
    }
};

}  // namespace

TEST_F(CommandLineTest, ProgressWrittenByOneRunIsReadByTheNext) {
    std::string data = (dir / "data").string();
    EXPECT_EQ(
        RunMain({"--data-dir", data, "--script", Script("a.txt", "set TotalCoins int 4200\n")}), 0);
    EXPECT_TRUE(fs::exists(dir / "data" / "progress.db"));
    EXPECT_EQ(RunMain({"--data-dir", data, "--script", Script("b.txt", "expect coins 4200\n")}), 0);
    EXPECT_EQ(RunMain({"--data-dir", data, "--script", Script("c.txt", "expect coins 1\n")}), 1);
}

TEST_F(CommandLineTest, RunLengthSeedAndBadOptions) {
    EXPECT_EQ(RunMain({"--memory-store", "--seconds", "0.5", "--seed", "7"}), 0);
    EXPECT_EQ(RunMain({"--memory-store", "--scene", "NoSuchScene"}), 2);
    EXPECT_EQ(RunMain({"--memory-store", "--platform", "toaster"}), 2);
    EXPECT_EQ(RunMain({"--memory-store", "--script", (dir / "missing.txt").string()}), 2);
    // Every kind of bad option, whichever part of the parser refuses it.
    EXPECT_EQ(RunMain({"--no-such-option"}), 2);
    EXPECT_EQ(RunMain({"--memory-store", "stray-argument"}), 2);
    EXPECT_EQ(RunMain({"--memory-store", "--seed"}), 2);
    EXPECT_EQ(RunMain({"--memory-store", "--seed", "-3"}), 2);
    EXPECT_EQ(RunMain({"--memory-store", "--seed", "lots"}), 2);
    EXPECT_EQ(RunMain({"--memory-store", "--ads-timeout", "0"}), 2);
    EXPECT_EQ(RunMain({"--autoplay", "career", "--script", "x.txt"}), 2);
    for (const char* bad : {"1e3", "0x10", "inf", "-1", "1000001", ""})
        EXPECT_EQ(RunMain({"--memory-store", "--seconds", bad}), 2) << bad;
    EXPECT_EQ(RunMain({"--help"}), 0);
}

// Every number option refuses what is not a plain decimal in its range: a nan
// once slipped past the time-out's range check and removed the time-out.
TEST_F(CommandLineTest, EveryNumberOptionRefusesWhatIsNotAPlainNumberInRange) {
    const std::vector<std::string> options = {"--seed",         "--seconds",    "--ads-timeout",
                                              "--bench-frames", "--draw-every", "--size"};
    const std::vector<std::string> bad = {"nan", "NaN",  "inf",  "-inf", "-1",
                                          "1e3", "0x10", "5abc", "",     "999999999999999999999"};
    for (const std::string& option : options)
        for (const std::string& value : bad)
            EXPECT_EQ(RunMain({"--memory-store", option, value}), 2) << option << " " << value;
    // Just outside each option's range, or not quite its shape.
    const std::vector<std::pair<std::string, std::string>> outOfRange = {
        {"--seed", "4294967296"},      {"--seconds", "1000001"},
        {"--ads-timeout", "61"},       {"--ads-timeout", "0.05"},
        {"--bench-frames", "1000001"}, {"--draw-every", "0"},
        {"--draw-every", "100001"},    {"--seed", "1.5"},
        {"--size", "1280x720junk"},    {"--size", "16385x720"},
        {"--size", "1280x"},           {"--size", "x720"},
        {"--size", "99999999999x720"}};
    for (const auto& [option, value] : outOfRange)
        EXPECT_EQ(RunMain({"--memory-store", option, value}), 2) << option << " " << value;
    // The edges of the ranges still run.
    EXPECT_EQ(RunMain({"--memory-store", "--seconds", "0.1", "--seed", "4294967295",
                       "--ads-timeout", "0.1", "--draw-every", "100000", "--bench-frames", "0",
                       "--size", "64x16384", "--headless"}),
              0);
}

TEST_F(CommandLineTest, ContentDirChoosesTheDataFilesAndADamagedOneStopsTheStart) {
    const fs::path shipped = content::DataFolder();
    const fs::path content = dir / "content";
    fs::create_directories(content);
    auto runCapturingErrors = [&](std::vector<std::string> args, std::string& err) {
        testing::internal::CaptureStderr();
        int status = RunMain(std::move(args));
        err = testing::internal::GetCapturedStderr();
        return status;
    };
    std::string err;
    // An empty folder: the first file read, the world, is missing.
    EXPECT_EQ(runCapturingErrors({"--memory-store", "--content-dir", content.string()}, err), 3);
    EXPECT_EQ(
        err.rfind((content / "world.json").string() + ": (file): expected a readable file", 0), 0u)
        << err;
    // A copy of the shipped files plays; one damaged file stops the start
    // with one line naming it, the field and what was expected.
    for (const char* f : {"world.json", "trucks.json", "levels.json", "places.json"})
        fs::copy_file(shipped / f, content / f);
    EXPECT_EQ(RunMain({"--memory-store", "--content-dir", content.string(), "--seconds", "0.1"}),
              0);
    EXPECT_EQ(content::DataFolder(), content);
    std::ofstream(content / "places.json") << "{\"places\": 7}";
    EXPECT_EQ(runCapturingErrors({"--memory-store", "--content-dir", content.string()}, err), 3);
    EXPECT_EQ(err, (content / "places.json").string() +
                       ": places: expected an array of 2 or more entries\n");
    // The next run without the option is back on the default folder.
    EXPECT_EQ(RunMain({"--memory-store", "--seconds", "0.1"}), 0);
    EXPECT_NE(content::DataFolder(), content);
    EXPECT_NE(RunMain({"--memory-store", "--content-dir", (dir / "nowhere").string()}), 0);
    // The rest of this test program plays the shipped data.
    ASSERT_TRUE(content::LoadSharedGameData(content::DataFolder(), nullptr));
}
