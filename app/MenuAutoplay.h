// app: the autoplay's way into each drive through the menus, with taps as a
// player makes them: from the splash (or a drive's end panel) to the main
// menu, a profile when there is none, the garage (buying a truck as soon as
// the coins allow and driving the best one owned), the mode, the level strip
// or the place list, and a weather; then the loading screen.
#pragma once

#include <iosfwd>
#include <vector>

#include "app/AutoplayDrive.h"

namespace app {

class Console;

// Begins one drive through the menus (an AutoplayOptions::begin). A career
// level still locked in the strip (the level before it failed) is begun from
// the store instead, so one failure does not stop the run.
void BeginThroughMenus(Console& console, int mode, int level, int from, int to);

// The career from the splash: level 0 through the menus, each next level by
// the complete panel's Next, or through the menus again when a truck has
// become affordable; then, from the menu the last Next leads to, one
// location drive from place `from` to place `to` chosen in the place list.
std::vector<DriveResult> AutoplayCareerThroughMenus(Console& console, int from, int to,
                                                    const AutoplayOptions& options = {});

// Whether the coins buy a truck not yet owned.
bool CanBuyATruck();

}  // namespace app
