// content: the driving scene ("GamePlay", also loaded as "Gameplay") and the
// placeholder main menu. The object paths are listed in docs/driving-scene.md.
#pragma once

namespace engine {
class Engine;
}

namespace content {

// Builds the driving scene for the stored mode, level and truck, inside the
// engine's scene build: the world, every career level and place, the HUD and
// panels, the cameras and every driving controller with its fields filled.
void BuildDrivingScene(engine::Engine& engine);

// The menu the driving scene's home and next controls return to; the real
// menus come later.
void BuildMainMenuScene(engine::Engine& engine);

}  // namespace content
