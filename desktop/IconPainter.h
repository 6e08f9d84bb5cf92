// desktop: what a desktop needs to offer the game: its menu entry
// (truckgame.desktop) and its icon, a truck drawn in code on a coloured
// rounded square, written out at build time by make_icons.
#pragma once

#include <cstdint>
#include <vector>

namespace desktop {

// The icon at `size` x `size` pixels: RGBA, 8 bits a channel, rows from the
// top. Outside the rounded square it is fully transparent. Sizes below 1
// give no pixels.
std::vector<uint8_t> PaintIcon(int size);

}  // namespace desktop
