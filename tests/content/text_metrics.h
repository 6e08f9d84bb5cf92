// Text widths measured headless with the font the window draws with, so the
// layout tests can tell whether a caption fits its rect.
#pragma once

#include <string>

namespace contenttest {

// False when the DejaVu font files cannot be read.
bool FontsReady();

// The width of one line of text at `px` pixels, as the window draws it.
float TextWidth(const std::string& text, float px, bool bold);

// The height the text takes when wrapped to `width` the way the window wraps
// (at spaces and line breaks); a word wider than `width` gives a negative
// result, as it would stick out of its rect.
float WrappedHeight(const std::string& text, float px, float width, bool bold);

}  // namespace contenttest
