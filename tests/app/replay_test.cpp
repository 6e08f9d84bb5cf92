// Replays on the real driving scene: a recorded drive plays back to the same
// bits, a bad file stops the start with one line and touches nothing, and the
// best run of a race level is kept and comes back as a ghost.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "app/App.h"
#include "app/Autoplay.h"
#include "app/Console.h"
#include "app/DriveReplay.h"
#include "content/Scenes.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/scene_object.h"
#include "engine/store.h"
#include "kits/replay/GhostTruck.h"
#include "kits/traffic/TrafficSystem.h"
#include "kits/vehicle/TruckController.h"

namespace fs = std::filesystem;

namespace {

// Pedals, wheel, a pause with its taps, the lights, the gear lever and the
// key, then the first level driven to its end (as docs/examples/level1.txt drives it).
constexpr const char* kDrive = R"(set CurrentMode int 0
set CurrentLevel int 0
load GamePlay
seconds 6
tap ObjectivesPanel/OKButton
tap RCCCanvas/StartEngineButton
tap HUD/PauseButton
frames 40
tap PausePanel/ResumeButton
tap HUD/HeadlightOffButton
engine stop
seconds 0.5
engine start
tap RCCCanvas/GearButton
brake 1 1
tap RCCCanvas/GearButton
drive 0.35 0 13.2
drive 0 0 4
brake 0.4 2
drive 0.05 0.6 4
drive 0.1 0 7.8
drive 0.05 -0.7 4.5
drive 0.08 0 6.8
brake 1 2
seconds 3
)";

struct Final {
    engine::Vec3 position;
    engine::Quat rotation;
    float speed = 0;
    kits::DriveResult result = kits::DriveResult::Driving;
    double seconds = 0;
};

Final TruckNow() {
    Final f;
    if (kits::TruckController* t = kits::TruckController::ActivePlayerVehicle()) {
        f.position = t->Object().Position();
        f.rotation = t->Object().Rotation();
        f.speed = t->Speed();
    }
    return f;
}

kits::DriveTape Record(const std::string& script, Final& final, const std::string& before = "") {
    engine::MemoryStore store;
    engine::InstallStore(&store);
    kits::DriveTape tape;
    {
        engine::Engine engine;
        content::RegisterScenes(engine);
        kits::TapeHeader base;
        base.buildId = 42;
        base.seed = 9;
        kits::DriveRecorder recorder(engine, base, {"CurrentMode", "CurrentLevel", "CurrentPlayer"},
                                     app::ProbeDrive);
        std::ostringstream out;
        app::Console console(engine, out);
        // Whatever ran before the drive (another scene, other drives) is not on the tape.
        if (!before.empty()) {
            std::istringstream warmup(before);
            console.Run(warmup);
        }
        std::istringstream in(script);
        EXPECT_TRUE(console.Run(in)) << out.str();
        final = TruckNow();
        recorder.Finish();
        tape = recorder.Last();
        final.result = tape.result;
        final.seconds = tape.finishSeconds;
    }
    engine::InstallStore(nullptr);
    return tape;
}

Final Replay(const kits::DriveTape& tape) {
    engine::MemoryStore store;
    engine::InstallStore(&store);
    Final final;
    {
        engine::Engine engine;
        content::RegisterScenes(engine);
        kits::ApplyTapeHeader(engine, tape.header);
        kits::DrivePlayer player(engine, tape, app::ProbeDrive);
        engine.LoadSceneNow("GamePlay");
        while (!player.Done() && player.FramesPlayed() < tape.frames.size()) engine.Frame();
        final = TruckNow();
        player.Finish();
        final.result = player.Result();
        final.seconds = player.ResultSeconds();
    }
    engine::InstallStore(nullptr);
    return final;
}

void ExpectSame(const Final& a, const Final& b) {
    EXPECT_EQ(a.position.x, b.position.x);
    EXPECT_EQ(a.position.y, b.position.y);
    EXPECT_EQ(a.position.z, b.position.z);
    EXPECT_EQ(a.rotation.y, b.rotation.y);
    EXPECT_EQ(a.rotation.w, b.rotation.w);
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.result, b.result);
    EXPECT_EQ(static_cast<float>(a.seconds), static_cast<float>(b.seconds));
}

TEST(Replay, ADrivePlaysBackToTheSameBits) {
    Final recorded;
    const kits::DriveTape tape = Record(kDrive, recorded);
    ASSERT_EQ(recorded.result, kits::DriveResult::Completed);
    // Through the file format, as --record and --replay do.
    kits::DriveTape read;
    ASSERT_EQ(kits::DecodeTape(kits::EncodeTape(tape), 42, read), kits::TapeError::None);
    const Final replayed = Replay(read);
    ExpectSame(recorded, replayed);
    EXPECT_GT(recorded.seconds, 40.0);
}

TEST(Replay, ADriveAfterOtherScenesPlaysBackFromItsOwnStart) {
    Final recorded;
    // The menu first, then a drive cut short by a restart: the tape is the second drive.
    const kits::DriveTape tape = Record(kDrive, recorded,
                                        "load MainMenu\nseconds 2.01\nset CurrentLevel int 0\n"
                                        "load GamePlay\nseconds 7.3\ndrive 1 0.2 1.3\n");
    ASSERT_EQ(recorded.result, kits::DriveResult::Completed);
    ExpectSame(recorded, Replay(tape));
}

int RunMain(std::vector<std::string> args, std::string* out = nullptr, std::string* err = nullptr) {
    args.insert(args.begin(), "truckgame");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::ostringstream o, e;
    auto* oldOut = std::cout.rdbuf(o.rdbuf());
    auto* oldErr = std::cerr.rdbuf(e.rdbuf());
    const int status = app::Main(static_cast<int>(args.size()), argv.data());
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    if (out) *out = o.str();
    if (err) *err = e.str();
    return status;
}

std::string Line(const std::string& text, const std::string& start) {
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l.rfind(start, 0) == 0) return l;
    return {};
}

struct ReplayFiles : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("truckgame-replay-" + std::to_string(getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override {
        kits::GhostSettings::Instance() = {};
        fs::remove_all(dir);
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
    std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(ReplayFiles, RecordThenReplayPrintTheSameSummary) {
    // The pause brings an interstitial up over the pause panel in the full
    // game; this drive does without.
    std::string drive = kDrive;
    const std::string pause = "tap HUD/PauseButton\nframes 40\ntap PausePanel/ResumeButton\n";
    ASSERT_NE(drive.find(pause), std::string::npos);
    drive.erase(drive.find(pause), pause.size());
    const std::string script = Write("drive.txt", drive);
    const std::string file = (dir / "drive.replay").string();
    std::string recorded, replayed;
    EXPECT_EQ(
        RunMain({"--memory-store", "--headless", "--script", script, "--record", file}, &recorded),
        0);
    EXPECT_NE(Line(recorded, "record: ").find(" frames in "), std::string::npos) << recorded;
    EXPECT_EQ(RunMain({"--headless", "--replay", file}, &replayed), 0);
    const std::string line = Line(recorded, "drive: ");
    EXPECT_NE(line.find("drive: level 1 completed at "), std::string::npos) << recorded;
    EXPECT_EQ(Line(replayed, "drive: "), line);
}

TEST_F(ReplayFiles, ABadFileIsRefusedWithOneLineAndNothingChanges) {
    const std::string script = Write("short.txt", "load GamePlay\nseconds 1\ndrive 1 0 1\n");
    const std::string file = (dir / "short.replay").string();
    ASSERT_EQ(RunMain({"--memory-store", "--headless", "--script", script, "--record", file}), 0);
    const std::string good = Read(file);
    kits::DriveTape tape;
    ASSERT_EQ(kits::DecodeTape(good, app::GameBuildId(), tape), kits::TapeError::None);
    tape.header.buildId ^= 1;
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "not a replay file"},
        {"wrong magic", "XXXXXXXX" + good.substr(8), "not a replay file"},
        {"other build", kits::EncodeTape(tape), "another build"},
        {"truncated", good.substr(0, good.size() / 2), "damaged or cut short"},
        {"flipped byte", good.substr(0, 30) + "\x7f" + good.substr(31), "damaged or cut short"},
    };
    const fs::path data = dir / "data";
    for (const Case& c : cases) {
        const std::string bad = Write("bad.replay", c.bytes);
        std::string out, err;
        EXPECT_EQ(RunMain({"--data-dir", data.string(), "--headless", "--replay", bad}, &out, &err),
                  3)
            << c.what;
        EXPECT_EQ(err, "replay " + bad + ": " +
                           std::string(
                               kits::TapeErrorText(c.says[0] == 'n'   ? kits::TapeError::NotATape
                                                   : c.says[0] == 'a' ? kits::TapeError::OtherBuild
                                                                      : kits::TapeError::Damaged)) +
                           "\n")
            << c.what;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.what;
        EXPECT_EQ(out, "") << c.what;
        EXPECT_FALSE(fs::exists(data)) << c.what;
    }
    std::string err;
    EXPECT_EQ(RunMain({"--headless", "--replay", (dir / "missing.replay").string()}, nullptr, &err),
              3);
    EXPECT_NE(err.find("cannot be read"), std::string::npos);
    EXPECT_EQ(RunMain({"--replay", file, "--autoplay", "career"}, nullptr, &err), 2);
}

// The race (level index 2) driven by the autopilot: its run is kept, only a
// quicker one replaces it, and the next try shows it as a ghost.
TEST_F(ReplayFiles, TheBestRaceIsKeptAndDrivesAsAGhost) {
    engine::MemoryStore store;
    engine::InstallStore(&store);
    const fs::path best = kits::BestRunFile(dir, 2);
    {
        engine::Engine engine;
        content::RegisterScenes(engine);
        std::ostringstream out;
        app::RecordingOptions rec;
        rec.bestRunFolder = dir;
        app::DriveRecording recording(engine, rec, out);
        app::Console console(engine, out);
        // The first level is neither timed nor a race: nothing kept.
        EXPECT_TRUE(app::AutoplayDrive(console, 0, 0, 0, 0).Completed());
        recording.Finish();
        EXPECT_TRUE(fs::is_empty(dir));

        EXPECT_TRUE(app::AutoplayDrive(console, 0, 2, 0, 0).Completed());
        recording.Finish();
        kits::DriveTape kept;
        ASSERT_EQ(kits::DecodeTape(Read(best), app::GameBuildId(), kept), kits::TapeError::None);
        EXPECT_EQ(kept.result, kits::DriveResult::Completed);
        ASSERT_FALSE(kept.ghost.empty());

        // A slower run does not replace a quicker one; a quicker one does.
        kits::DriveTape quicker = kept;
        quicker.finishSeconds = 1;
        quicker.ghost.resize(20);
        ASSERT_TRUE(app::WriteTape(best, quicker));
        EXPECT_TRUE(app::AutoplayDrive(console, 0, 2, 0, 0).Completed());
        recording.Finish();
        ASSERT_EQ(kits::DecodeTape(Read(best), app::GameBuildId(), kept), kits::TapeError::None);
        EXPECT_EQ(kept.finishSeconds, 1.0f);
        kits::DriveTape slower = kept;
        slower.finishSeconds = 10000;
        slower.ghost = quicker.ghost;
        ASSERT_TRUE(app::WriteTape(best, slower));

        // The next try: the ghost follows the kept track, with no body to hit.
        app::BeginFromStore(console, 0, 2, 0, 0);
        engine.RunFrames(2);
        engine::SceneObject* ghost = engine.Find("Ghost");
        ASSERT_NE(ghost, nullptr);
        EXPECT_EQ(ghost->Get<engine::RigidBody>(), nullptr);
        for (engine::SceneObject* o : ghost->Hierarchy())
            EXPECT_EQ(o->Get<engine::RigidBody>(), nullptr);
        engine.RunGameSeconds(1.0);
        auto* g = ghost->Get<kits::GhostTruck>();
        engine::Vec3 p;
        engine::Quat q;
        ASSERT_TRUE(kits::GhostAt(g->track, g->DriveSeconds(), p, q));
        EXPECT_NEAR((ghost->Position() - p).Length(), 0.0f, 0.5f);
        EXPECT_TRUE(engine.Find("Ghost/Body")->ActiveInHierarchy());
        // Its track (two seconds here) over, it is gone from view.
        engine.RunGameSeconds(2.0);
        EXPECT_FALSE(engine.Find("Ghost/Body")->ActiveInHierarchy());
    }
    engine::InstallStore(nullptr);
}

}  // namespace

// The camera is the player's to change and no tape holds it: where the town's
// cars may appear must not follow it, or a drive watched from the top plays
// back as another drive.
TEST(Replay, TheCameraLeavesTheTrafficAlone) {
    // The town's cars and the truck after a drive out of the port.
    auto drive = [](bool topView) {
        engine::MemoryStore store;
        engine::InstallStore(&store);
        std::vector<float> state;
        {
            engine::Engine engine;
            content::RegisterScenes(engine);
            std::ostringstream out;
            app::Console console(engine, out);
            std::istringstream in(std::string(R"(set CurrentMode int 1
set CurrentLevel int 2
set Location1 int 5
set Location2 int 3
set CurrentWeather int 2
load GamePlay
frames 2
seconds 5
tap ObjectivesPanel/OKButton
)") +
                                  (topView ? "call DrivingCamera DrivingCamera.ChangeCamera\n"
                                             "call DrivingCamera DrivingCamera.ChangeCamera\n"
                                           : "") +
                                  "autopilot on\nseconds 20\n");
            EXPECT_TRUE(console.Run(in)) << out.str();
            const auto* traffic = engine.FindComponent<kits::TrafficSystem>();
            EXPECT_NE(traffic, nullptr);
            if (traffic)
                for (const kits::TrafficSystem::Car& c : traffic->Cars())
                    if (c.active) state.insert(state.end(), {c.position.x, c.position.z});
            EXPECT_GT(state.size(), 10u);
            const Final truck = TruckNow();
            state.insert(state.end(), {truck.position.x, truck.position.z});
        }
        engine::InstallStore(nullptr);
        return state;
    };
    EXPECT_EQ(drive(false), drive(true));
}
