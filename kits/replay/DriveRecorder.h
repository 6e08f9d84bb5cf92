// kits/replay: the recorder and the player of drive tapes, on the engine's
// frame, scene and tap hooks. A drive is one stay in the driving scene: it
// starts when that scene is asked for and ends when another scene replaces it
// (a restart is a new drive) or the run ends.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kits/replay/DriveTape.h"

namespace engine {
class Engine;
class Button;
}  // namespace engine

namespace kits {

// Where a drive stands now, as the game sees it.
using DriveResultProbe = std::function<DriveResult(engine::Engine&)>;

class DriveRecorder {
public:
    // `base` gives the build id and seed; `storeKeys`, the stored integers
    // that go into every tape's header. Takes the engine's replay hooks.
    DriveRecorder(engine::Engine& engine, TapeHeader base, std::vector<std::string> storeKeys,
                  DriveResultProbe probe);
    ~DriveRecorder();
    DriveRecorder(const DriveRecorder&) = delete;
    DriveRecorder& operator=(const DriveRecorder&) = delete;

    // Called with each drive when it ends, before its scene goes. The tape's
    // finishSeconds is the time of its result, or its length when unfinished.
    std::function<void(const DriveTape&)> onDriveEnd;
    // The run ends: the drive under way, if any, ends here.
    void Finish();
    bool Recording() const { return recording_; }
    // Lets go of the engine's hooks (a replay is being watched; the drive
    // under way ends first) and takes them again.
    void Suspend();
    void Resume();
    // The last drive that ended; empty frames when there was none.
    const DriveTape& Last() const { return last_; }
    // The drive under way (what has been recorded of it so far).
    const DriveTape& Current() const { return tape_; }

private:
    void InstallHooks();
    void Begin();
    void End();
    void OnFrame();
    void OnClick(engine::Button& b);

    engine::Engine& engine_;
    TapeHeader base_;
    std::vector<std::string> keys_;
    DriveResultProbe probe_;
    bool recording_ = false;
    double start_ = 0;
    float nextSample_ = 0;
    std::vector<std::string> clicks_;
    DriveTape tape_;
    DriveTape last_;
};

// Plays a tape into the driving scene, which the caller loads after setting
// the store and the seed up from the tape's header.
class DrivePlayer {
public:
    DrivePlayer(engine::Engine& engine, DriveTape tape, DriveResultProbe probe);
    ~DrivePlayer();
    DrivePlayer(const DrivePlayer&) = delete;
    DrivePlayer& operator=(const DrivePlayer&) = delete;

    // Called once, when the last frame of the tape has run or the drive's
    // scene is replaced.
    std::function<void()> onEnd;
    bool Done() const { return done_; }
    // Ends the replay here (the run is over).
    void Finish() { Stop(); }
    // What the drive came to and when (seconds since it began), as the
    // recorder has it: the result's time, or the drive's length unfinished.
    DriveResult Result() const { return result_; }
    double ResultSeconds() const { return resultSeconds_; }
    size_t FramesPlayed() const { return next_; }
    const DriveTape& Tape() const { return tape_; }
    // Seconds of game time since the drive began.
    double DriveSeconds() const;

private:
    void OnFrame();
    void Stop();

    engine::Engine& engine_;
    DriveTape tape_;
    DriveResultProbe probe_;
    DriveResult result_ = DriveResult::Driving;
    double resultSeconds_ = 0;
    size_t next_ = 0;
    bool started_ = false;
    bool done_ = false;
    double start_ = 0;
};

// The stored integers of `keys` now, for a tape's header.
std::vector<std::pair<std::string, int32_t>> SnapshotStore(const std::vector<std::string>& keys);
// Writes a header's stored integers, seed and controls back (into a store the
// caller installed) so that the drive starts from them.
void ApplyTapeHeader(engine::Engine& engine, const TapeHeader& header);

}  // namespace kits
