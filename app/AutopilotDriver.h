// app: the autopilot at the wheel of the driving scene. The kit's Autopilot
// knows how to drive a path; this decides where to, from what the scene
// shows a player: the zone the level shows next, a trailer waiting at it,
// and when the game has the word (a panel, a cutscene, a held truck).
#pragma once

namespace engine {
class Engine;
}
namespace kits {
class Autopilot;
}

namespace app {

// Puts the autopilot at the wheel (it stays through scene loads) or takes
// it off. Returns the autopilot, null when switched off.
kits::Autopilot* SetAutopilot(engine::Engine& engine, bool on);
kits::Autopilot* FindAutopilot(engine::Engine& engine);

}  // namespace app
