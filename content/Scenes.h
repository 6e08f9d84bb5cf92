// content: the scenes of the game, built by code from the data files in content/data/.
#pragma once

namespace engine {
class Engine;
}

namespace content {

// Registers every scene builder of the game with the engine.
void RegisterScenes(engine::Engine& engine);

}  // namespace content
