// window: the menu's drawn pictures. No image ships with the game, so the
// title logo, the lock and finished marks of the level cards, the place
// icons and the truck emblem are drawn here from a picture's sprite name
// ("art_<kind>"), tinted by the picture's colour where the kind has a tint.
#pragma once

#include <imgui.h>

#include <string_view>

#include "engine/math.h"

namespace window {

// Draws the art of `kind` into the rect a..b (window pixels). `bold` is the
// lettering's font (the logo); an unknown kind draws nothing.
void DrawMenuArt(ImDrawList* dl, ImFont* bold, ImVec2 a, ImVec2 b, std::string_view kind,
                 engine::Color tint);

}  // namespace window
