// content: where the driving scene's screens sit on the 1920x1080 canvas. The
// scene builder makes the widgets; this file gives each its rect and each
// canvas root its Screen, so that a window can draw them and a press (a mouse
// click or the console's tap) lands on the widget a player sees there.
#pragma once

namespace engine {
class Engine;
}

namespace content {

// Draw order of the driving scene's screens: the HUD under the on-screen
// controls, the banners over both, the modal panels over everything they
// pause, the level-end black on top.
inline constexpr int kHudSortOrder = 0;
inline constexpr int kControlsSortOrder = 1;
inline constexpr int kBannerSortOrder = 2;
inline constexpr int kPanelSortOrder = 10;
inline constexpr int kPromptSortOrder = 11;
inline constexpr int kOverlaySortOrder = 20;

// Lays out the driving scene's screens by object path (see
// docs/driving-scene.md). A path the scene lacks is logged and skipped, so a
// scene that drops a widget still loads.
void LayOutDrivingScreens(engine::Engine& engine);

}  // namespace content
