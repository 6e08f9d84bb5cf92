// app: `truckgame --autoplay`: the autopilot plays the career or one
// location delivery from the spawn, and a player's taps (the objective's OK,
// the cargo exchange's OK, the complete panel's Next) go through the
// console's hit-test. One line per drive, then a summary.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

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
// Every career level in turn, from level index 0, going on with Next.
std::vector<DriveResult> AutoplayCareer(Console& console, const AutoplayOptions& options = {});

// `--autoplay career` or `--autoplay location A B`: prints the lines and
// returns the exit status (0 only if every drive was completed, 2 for bad words).
int RunAutoplay(engine::Engine& engine, const std::vector<std::string>& words, std::ostream& out);

std::string FormatResult(const DriveResult& r);

// A full-screen ad covers every button: a player waits for its close button
// and taps it. Returns whether an ad was there (false when none showed).
bool CloseFullScreenAd(Console& console);

}  // namespace app
