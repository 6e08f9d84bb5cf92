// content: the driving scene ("GamePlay", also loaded as "Gameplay"). The
// object paths are listed in docs/driving-scene.md.
#pragma once

namespace engine {
class Engine;
}

namespace content {

// Builds the driving scene for the stored mode, level and truck, inside the
// engine's scene build: the world, every career level and place, the HUD and
// panels, the cameras and every driving controller with its fields filled.
void BuildDrivingScene(engine::Engine& engine);

}  // namespace content
