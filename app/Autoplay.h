// app: `truckgame --autoplay`: the autopilot plays the career or one
// location delivery, a drive at a time (app/AutoplayDrive). One line per
// drive, then a summary.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/AutoplayDrive.h"

namespace engine {
class Engine;
}

namespace app {

class Console;

// Every career level in turn, from level index 0, going on with Next.
std::vector<DriveResult> AutoplayCareer(Console& console, const AutoplayOptions& options = {});

// `--autoplay career` or `--autoplay location A B`: prints the lines and
// returns the exit status (0 only if every drive was completed, 2 for bad words).
int RunAutoplay(engine::Engine& engine, const std::vector<std::string>& words, std::ostream& out);

}  // namespace app
