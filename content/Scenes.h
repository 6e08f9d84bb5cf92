// content: the scenes of the game, built by code from the data files in content/data/.
#pragma once

#include <filesystem>

namespace engine {
class Engine;
}

namespace content {

// Where the data files are: the folder set by SetDataFolder (truckgame's
// --content-dir), else the environment variable TRUCK_CONTENT_DIR if set,
// else an installed game's share/truckgame/, else the build's source copy.
std::filesystem::path DataFolder();
// An empty path goes back to the default.
void SetDataFolder(std::filesystem::path folder);

// Registers every scene builder of the game with the engine.
void RegisterScenes(engine::Engine& engine);

}  // namespace content
