// content/scenery: the words on the road signs, baked into the sign's own
// mesh as flat strokes, so a sign's text costs no draw of its own, is hidden
// by whatever stands in front of it and fades with the fog like the sign.
#pragma once

#include <string>

#include "engine/math.h"
#include "engine/mesh.h"

namespace content {

// The face a text is fitted into: a rectangle of the plane z = `z`, facing +z.
struct SignFace {
    float left = 0, right = 1, bottom = 0, top = 1, z = 0;
};

// Writes `text` (lines split by '\n', letters shown as capitals) centred on
// `face`, as large as fits, in `color`. Characters the lettering has no
// strokes for are left as spaces.
void LetterSign(engine::MeshData& mesh, const std::string& text, const SignFace& face,
                engine::Color color);

// The number of strokes `c` is drawn with (0 for a space or an unknown character).
int StrokesOf(char c);

}  // namespace content
