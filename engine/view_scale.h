// engine/view_scale: the player's choice of the 3D view's resolution, as a
// share of the window's pixels, one stored key that the window reads every
// frame and the settings panel writes. The screens (HUD, text, the small
// views) stay at the window's own resolution whatever it is.
#pragma once

namespace engine {

// Stored int key: the 3D view's width and height in percent of the window's.
inline constexpr const char* kViewScaleKey = "ViewScale";
// The choices the settings panel offers, full first.
inline constexpr int kViewScales[] = {100, 75, 50};

// The window offers the choice where the 3D view's pixels are what a frame
// costs (a software rasteriser), with the scale it starts at until the
// player picks; a graphics card draws at full resolution and offers none.
// Until the window says, and headless, nothing is offered.
void OfferViewScale(bool offered, int byDefault = 100);
bool ViewScaleOffered();

// Until the player picks, a window may step the scale to follow its frame
// rate: the scale it drew the last frame at, one of kViewScales (anything
// else is taken as the default). A new offer forgets it.
void FollowViewScale(int percent);

// The scale in force, in percent: 100 when not offered, else the stored key
// when it holds one of kViewScales, else the one the window follows, else
// the default.
int ViewScalePercent();
// Whether the player has picked a scale (the stored key holds one of
// kViewScales) and it is offered.
bool ViewScaleChosen();

}  // namespace engine
