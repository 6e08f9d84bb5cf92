// app: the game in a desktop window. Game time runs in fixed 1/60 s steps
// under a real-time accumulator, so it stays exact while drawing follows the
// display (vsync). A console script runs in the window too, one line a frame
// (a line that advances time draws every frame it runs), so tests and bug
// reports can drive a windowed run; a screenshot can close the run.
#pragma once

#include <chrono>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/GamepadControls.h"
#include "app/KeyboardControls.h"
#include "app/ReplayWatch.h"
#include "window/GameWindow.h"
#include "window/Renderer.h"
#include "window/Screens.h"
#include "window/audio/AudioOut.h"

namespace engine {
class Engine;
}

namespace app {

class Console;

struct WindowedOptions {
    window::WindowOptions window;
    std::vector<std::string> script;  // lines; empty: play
    bool hasScript = false;
    double seconds = -1;     // without a script: stop after this much game time
    std::string screenshot;  // PNG written when the run ends
    int benchFrames = 0;     // after the script: time this many drawn frames
};

class WindowedGame {
public:
    static constexpr double kStep = 1.0 / 60.0;
    static constexpr double kMaxCatchUp = 0.25;

    WindowedGame(engine::Engine& engine, Console& console, std::ostream& out);
    ~WindowedGame();
    WindowedGame(const WindowedGame&) = delete;
    WindowedGame& operator=(const WindowedGame&) = delete;

    bool Open(const window::WindowOptions& options, std::string& error);
    // The console's own frames (a script line that advances time) draw every
    // `n`th frame; 1, every frame, is what a player watching a script sees.
    void SetConsoleDrawInterval(int n) { consoleDrawInterval_ = n < 1 ? 1 : n; }
    // Runs until the script ends, the time is up or the player closes the
    // window. Returns the exit status (0, or 1 when a script line failed).
    // In a browser the page calls back once a display frame instead, and
    // this never returns (see app/WebPage.h).
    int Run(const WindowedOptions& options);
    // Run, one pass at a time: BeginRun, then Tick until it returns false
    // (the run is over), then EndRun for the exit status.
    void BeginRun(const WindowedOptions& options);
    bool Tick();
    int EndRun();

    // The app leaves the screen (another tab, the phone's home button) or
    // comes back: the game's background path, and every press lets go.
    void SetBackground(bool background);

    // One display frame of `realSeconds`: events, the game steps that are
    // due, the draw.
    void Frame(double realSeconds);
    // Handles the window's events now (mouse, keys, resize).
    void PumpEvents();
    // Draws the scene and the screens into the back buffer and shows them.
    void Present(bool swap = true);
    bool Screenshot(const std::string& path);

    window::GameWindow& Window() { return window_; }
    window::Renderer& GetRenderer() { return renderer_; }
    window::Screens& GetScreens() { return screens_; }
    KeyboardControls& Keys() { return keys_; }
    GamepadControls& Pad() { return pad_; }
    // The run's recorded drives, for the complete panel's "Watch replay".
    void SetRecording(DriveRecording* recording) { watch_.SetRecording(recording); }
    // `--replay`: the window only shows; keys, pad and taps do nothing.
    void SetPlayback(bool on) { playback_ = on; }

private:
    void Step();
    std::vector<window::WorldText> WorldTexts() const;
    // The minimap's marks: the player's truck, the live zone, the places.
    std::vector<window::MapMark> MapMarks() const;

    engine::Engine& engine_;
    Console& console_;
    std::ostream& out_;
    window::GameWindow window_;
    window::Renderer renderer_;
    window::Screens screens_;
    KeyboardControls keys_;
    GamepadControls pad_;
    ReplayWatch watch_{engine_};
    window::AudioOut audio_;
    double accumulator_ = 0;
    bool inStep_ = false;   // the loop's own steps draw once, at the end
    bool drawing_ = false;  // no draw inside a draw
    int consoleDrawInterval_ = 1;
    bool playback_ = false;
    uint64_t consoleFrames_ = 0;
    bool firstFrameShown_ = false;
    std::string openTimes_;  // how long each part of Open took, for the first frame's log line
    bool background_ = false;
    // The run in progress (BeginRun .. EndRun).
    WindowedOptions run_;
    bool runOk_ = true;
    size_t runLine_ = 0;
    double runStart_ = 0;
    std::chrono::steady_clock::time_point runLast_{};
};

}  // namespace app
