// app: one drive of `truckgame --autoplay`: the autopilot drives the loaded
// level or delivery from its spawn to its end panel, and a player's taps (the
// objective's OK, the cargo exchange's OK, a full-screen ad's close) go
// through the console's hit-test. The career runs (app/Autoplay,
// app/MenuAutoplay) are made of these.
#pragma once

#include <functional>
#include <string>

namespace app {

class Console;

struct DriveResult {
    std::string name;    // "level 3", "location 0 -> 1"
    std::string result;  // "completed", "failed", "timed out"
    int reward = 0;
    double gameSeconds = 0;
    double wallSeconds = 0;
    // A trailer rode on the truck's fifth wheel at some look during the drive.
    bool towed = false;
    bool Completed() const { return result == "completed"; }
};

struct AutoplayOptions {
    // Game seconds a drive may take before it counts as timed out.
    double budget = 900;
    // How a drive is begun: by default the store is set and the driving
    // scene loaded; a menu run can go through the screens instead.
    std::function<void(Console&, int mode, int level, int from, int to)> begin;
};

// Begins a drive the direct way: the choices written to the store and the
// driving scene loaded.
void BeginFromStore(Console& c, int mode, int level, int from, int to);

// Plays one drive from its spawn to its end panel.
DriveResult AutoplayDrive(Console& console, int mode, int level, int from, int to,
                          const AutoplayOptions& options = {});

// Plays the drive a tap has already begun (the complete panel's Next), named `name`.
DriveResult PlayLoadedDrive(Console& console, std::string name, double budget);

std::string FormatResult(const DriveResult& r);

// A full-screen ad covers every button: a player waits for its close button
// and taps it. Returns whether an ad was there (false when none showed).
bool CloseFullScreenAd(Console& console);

// Taps a button the way a player does, when it is there to be tapped.
bool TapShownButton(Console& console, const char* path);

}  // namespace app
