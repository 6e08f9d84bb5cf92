// content: where an installed game keeps its data files.
#pragma once

#include <filesystem>

namespace content {

// The data folder of an installed game, found from the running executable the
// way the install lays it out (bin/truckgame beside share/truckgame/), so a
// package works under any prefix. Empty when there is none there, as for a
// program run from the build tree.
std::filesystem::path InstalledDataFolder();

}  // namespace content
