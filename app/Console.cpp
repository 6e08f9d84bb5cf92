#include "app/Console.h"

#include <iostream>

#include "app/ConsoleCommands.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "game/driving/InventoryController.h"
#include "kits/vehicle/KeyboardInput.h"

namespace app {

Console::Console(engine::Engine& engine, std::ostream& out) : engine_(engine), out_(out) {}

bool Console::Fail(const std::string& what) {
    ++failures_;
    out_ << "line " << lineNumber_ << ": " << line_ << "\n  " << what << "\n";
    return false;
}

bool Console::Expect(bool ok, const std::string& expected, const std::string& seen) {
    if (ok) return true;
    return Fail("expected " + expected + ", saw " + seen);
}

bool Console::Report(bool print, const std::string& seen, bool ok, const std::string& expected) {
    if (print) {
        out_ << seen << "\n";
        return true;
    }
    return Expect(ok, expected, seen);
}

engine::SceneObject* Console::Object(const std::string& path) {
    engine::SceneObject* o = engine_.Find(path);
    if (!o) engine::Log("console: no object at '" + path + "'");
    return o;
}

engine::SceneObject* Console::Truck() {
    if (auto* inv = InventoryController::Instance(); inv && inv->spawnedVehicle)
        return inv->spawnedVehicle;
    if (auto* t = kits::TruckController::ActivePlayerVehicle()) return &t->Object();
    return nullptr;
}

kits::TruckController* Console::TruckControl() {
    engine::SceneObject* t = Truck();
    return t ? t->Get<kits::TruckController>() : nullptr;
}

// The held input reaches the truck the way the keyboard's does.
void Console::FeedInput() {
    if (auto* kb = engine_.FindComponent<kits::KeyboardInput>()) {
        kb->input = held_;
        return;
    }
    if (auto* t = TruckControl()) t->input = held_;
}

void Console::RunFrames(int frames) {
    for (int i = 0; i < frames && !engine_.GetPlatform().QuitRequested(); ++i) {
        FeedInput();
        engine_.Frame();
    }
}

void Console::RunGameSeconds(double seconds) {
    double start = engine_.Time();
    double real = 0;
    const double frame = engine_.FrameTime();
    while (!engine_.GetPlatform().QuitRequested()) {
        bool frozen = engine_.TimeScale() <= 0;
        if (!frozen && engine_.Time() - start + 1e-7 >= seconds) break;
        if (frozen && real + 1e-7 >= seconds) break;
        FeedInput();
        engine_.Frame();
        real += frame;
        if (real > seconds * 1000 + 3600) break;
    }
}

bool Console::Run(std::istream& in) {
    std::string line;
    int n = 0;
    while (!quit_ && std::getline(in, line)) {
        ++n;
        if (!Execute(line, n)) return false;
    }
    return true;
}

bool Console::Execute(const std::string& rawLine, int lineNumber) {
    line_ = rawLine;
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    lineNumber_ = lineNumber;
    CommandLine line(line_);
    if (line.size() == 0 || line[0].starts_with('#')) return true;
    const ConsoleCommand* command = FindCommand(line[0]);
    if (!command) return Fail("unknown command '" + line[0] + "' (see help or docs/console.md)");
    return command->run(*this, line);
}

}  // namespace app
