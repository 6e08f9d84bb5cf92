// engine/edge_smoothing: the player's choice of smoothed (anti-aliased)
// edges, one stored key that the window reads every frame and the settings
// panel writes, so a change shows at once.
#pragma once

namespace engine {

// Stored int key: 0 leaves the edges as drawn, any other value smooths them.
inline constexpr const char* kAntiAliasingKey = "AntiAliasing";

// What the key means while the player has not chosen. The window sets it when
// its renderer starts: off on a software rasteriser, where smoothing costs
// about a third of a frame, on with a graphics card. Until then, and headless,
// it is on, as on a phone.
void SetAntiAliasingByDefault(bool on);
bool AntiAliasingByDefault();

// The choice in force: the stored key when there is one, else the default.
bool AntiAliasingOn();

}  // namespace engine
