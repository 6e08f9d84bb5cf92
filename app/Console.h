// app: the automation console: one command a line, from a script or standard
// input. Tests and bug reports drive the game through it as a player would.
// The commands themselves live in a table (app/ConsoleCommands.h).
#pragma once

#include <iosfwd>
#include <string>

#include "kits/vehicle/TruckController.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace app {

class Console {
public:
    Console(engine::Engine& engine, std::ostream& out);

    // Runs one line. Returns false when an expectation failed or the line is
    // not a command; the console then reports the line and what it saw.
    bool Execute(const std::string& line, int lineNumber = 0);
    // Runs lines until the end or the first failure; true when all passed.
    bool Run(std::istream& in);

    bool QuitRequested() const { return quit_; }
    int Failures() const { return failures_; }
    // Advances the game, feeding the held driving input before every frame.
    void RunFrames(int frames);
    void RunGameSeconds(double seconds);

    // What command handlers work with.
    engine::Engine& GetEngine() { return engine_; }
    std::ostream& Out() { return out_; }
    // Counts a failure and reports the current line with what went wrong.
    bool Fail(const std::string& what);
    bool Expect(bool ok, const std::string& expected, const std::string& seen);
    // print: writes `seen`; expect: fails unless ok.
    bool Report(bool print, const std::string& seen, bool ok, const std::string& expected);
    // The object at a path, or null with a log line.
    engine::SceneObject* Object(const std::string& path);
    engine::SceneObject* Truck();
    kits::TruckController* TruckControl();
    // The driving input held between commands; fed before every frame.
    kits::DriveInput& Held() { return held_; }
    void RequestQuit() { quit_ = true; }

private:
    void FeedInput();

    engine::Engine& engine_;
    std::ostream& out_;
    std::string line_;
    int lineNumber_ = 0;
    int failures_ = 0;
    bool quit_ = false;
    kits::DriveInput held_;
};

}  // namespace app
