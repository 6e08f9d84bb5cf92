// content: where the game's data files (content/data/*.json) are read from.
#pragma once

#include <filesystem>

namespace content {

// Where the data files are: the folder set by SetDataFolder (truckgame's
// --content-dir), else the environment variable TRUCK_CONTENT_DIR if set,
// else an installed game's share/truckgame/, else the build's source copy.
std::filesystem::path DataFolder();
// An empty path goes back to the default.
void SetDataFolder(std::filesystem::path folder);

}  // namespace content
