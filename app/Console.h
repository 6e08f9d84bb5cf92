// app: the automation console: one command a line, from a script or standard
// input. Tests and bug reports drive the game through it as a player would.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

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

private:
    using Args = std::vector<std::string>;
    bool Fail(const std::string& what);
    bool Expect(bool ok, const std::string& expected, const std::string& seen);
    engine::SceneObject* Object(const std::string& path);
    engine::SceneObject* Truck();
    kits::TruckController* TruckControl();
    void FeedInput();

    bool Load(const Args& a);
    bool Advance(const Args& a);
    bool Tap(const Args& a);
    bool TapAt(const Args& a);
    bool Slide(const Args& a);
    bool TypeText(const Args& a, const std::string& rest);
    bool Select(const Args& a);
    bool Call(const Args& a);
    bool SetKey(const Args& a, const std::string& rest);
    bool GetKey(const Args& a);
    bool Show(const Args& a, bool print, const std::string& rest);
    bool DriveCommand(const Args& a);
    bool Place(const Args& a);
    bool EngineCommand(const Args& a);

    engine::Engine& engine_;
    std::ostream& out_;
    std::string line_;
    int lineNumber_ = 0;
    int failures_ = 0;
    bool quit_ = false;
    kits::DriveInput held_;
};

}  // namespace app
