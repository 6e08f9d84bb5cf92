// app: recording drives and playing them back. Every drive is recorded in
// memory (a few bytes a frame); `--record FILE` also writes it out, and
// `--replay FILE` plays one back headless or in the window. On the countdown
// and race levels the quickest completed run of each level is kept beside
// the progress as best-level-N.replay (N from 1), which the next try shows as
// a ghost.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "kits/replay/DriveRecorder.h"

namespace engine {
class Engine;
}

namespace app {

// The game's version and the bytes of its data files: a tape replays only on
// the build and data that recorded it.
uint64_t GameBuildId();

// One line on what the drive came to and where the truck stands, the same
// for the run that recorded it and for its replay.
std::string DriveSummary(const kits::TapeHeader& header, kits::DriveResult result, double seconds);
kits::DriveResult ProbeDrive(engine::Engine& engine);

// Reads a tape; on failure `error` is one line naming the file and why.
std::optional<kits::DriveTape> ReadTape(const std::filesystem::path& file, uint64_t buildId,
                                        std::string& error);
// Written beside and then moved over, so a cut never leaves half a tape.
bool WriteTape(const std::filesystem::path& file, const kits::DriveTape& tape);

struct RecordingOptions {
    uint32_t seed = 1;
    int platform = 0;
    std::string recordFile;               // empty: in memory only
    std::filesystem::path bestRunFolder;  // empty: no best runs kept (progress in memory)
};

// Records every drive of the run; prints a drive's summary when it ends
// while a file is being recorded.
class DriveRecording {
public:
    DriveRecording(engine::Engine& engine, RecordingOptions options, std::ostream& out);
    void Finish() { recorder_.Finish(); }
    kits::DriveRecorder& Recorder() { return recorder_; }

private:
    void DriveEnded(const kits::DriveTape& tape);
    void KeepIfBest(const kits::DriveTape& tape);

    engine::Engine& engine_;
    RecordingOptions options_;
    std::ostream& out_;
    bool timed_ = false;  // the drive showed a countdown
    uint64_t buildId_ = GameBuildId();
    kits::DriveRecorder recorder_;
};

}  // namespace app
