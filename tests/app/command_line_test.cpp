// truckgame's command line: data folder, script file, run length, exit codes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "content/Scenes.h"
#include "engine/store.h"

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
    fs::path dir = fs::temp_directory_path() / ("truckgame-cli-" + std::to_string(getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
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
    EXPECT_NE(RunMain({"--no-such-option"}), 0);
    for (const char* bad : {"1e3", "0x10", "inf", "-1", "1000001"})
        EXPECT_NE(RunMain({"--memory-store", "--seconds", bad}), 0) << bad;
}

TEST_F(CommandLineTest, ContentDirChoosesTheDataFilesAndMustExist) {
    // An empty content folder: every data file is missing, so the game logs
    // that path and plays on its built-in data.
    const fs::path content = dir / "content";
    fs::create_directories(content);
    const std::string script = Script("content.txt", "load GamePlay\nframes 2\nexpect log " +
                                                         (content / "levels.json").string() + "\n");
    EXPECT_EQ(RunMain({"--memory-store", "--content-dir", content.string(), "--script", script}),
              0);
    EXPECT_EQ(content::DataFolder(), content);
    // The next run without the option is back on the default folder.
    EXPECT_EQ(RunMain({"--memory-store", "--seconds", "0.1"}), 0);
    EXPECT_NE(content::DataFolder(), content);
    EXPECT_NE(RunMain({"--memory-store", "--content-dir", (dir / "nowhere").string()}), 0);
}
