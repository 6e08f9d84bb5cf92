// app: watching the drive just finished, from the complete panel's "Watch
// replay", in the window. The drive plays again from its tape on a store of
// its own (the player's progress is not paid twice), seen through a free
// camera: WASD or arrows fly, Q and E sink and rise, a mouse drag (or J and L)
// turns, Escape ends it. At the tape's end, or on Escape, the game goes
// to the main menu.
#pragma once

#include <memory>

#include "engine/store.h"
#include "kits/replay/DriveRecorder.h"

union SDL_Event;

namespace engine {
class Engine;
}

namespace app {

class DriveRecording;

class ReplayWatch {
public:
    explicit ReplayWatch(engine::Engine& engine) : engine_(engine) {}
    ~ReplayWatch();
    void SetRecording(DriveRecording* recording) { recording_ = recording; }
    bool Active() const { return player_ != nullptr; }
    // Before every game step: takes up a request of the complete panel, puts
    // the free camera up, tidies a watch that has ended.
    void Step();
    // The window's keys and mouse while watching; true when taken.
    bool HandleEvent(const SDL_Event& ev);

private:
    void Start();
    void Leave();

    engine::Engine& engine_;
    DriveRecording* recording_ = nullptr;
    std::unique_ptr<kits::DrivePlayer> player_;
    std::unique_ptr<engine::MemoryStore> store_;
    engine::KeyValueStore* playerStore_ = nullptr;
    bool loaded_ = false;    // the watched drive's scene is up
    bool leaving_ = false;   // the menu has been asked for
    bool finished_ = false;  // the menu has replaced it: tidy up at the next step
    bool dragging_ = false;
    float keys_[8] = {};  // held: right, left, up, down, forward, back, turn left, turn right
};

}  // namespace app
