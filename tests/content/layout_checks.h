// Helpers the screen-layout tests share.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/layout.h"
#include "engine/scene_object.h"
#include "engine/ui.h"

namespace contenttest {

// True when `a` stands above `b` in the hierarchy.
inline bool IsAncestor(const engine::SceneObject* a, const engine::SceneObject* b) {
    for (const engine::SceneObject* p = b->Parent(); p; p = p->Parent())
        if (p == a) return true;
    return false;
}

// The shown widgets that take or block presses, back to front.
inline std::vector<engine::SceneObject*> TapTakers(const engine::Engine& engine) {
    std::vector<engine::SceneObject*> out;
    for (engine::SceneObject* o : engine::Layout::DrawOrder(engine))
        if (engine::Layout::TakesTaps(*o)) out.push_back(o);
    return out;
}

// A window shape a player may hold: its size in pixels and a name for traces.
struct Shape {
    int width;
    int height;
    const char* name;
};
inline constexpr Shape kShapes[] = {
    {1280, 720, "1280x720"},
    {1920, 1080, "1920x1080"},
    {720, 1280, "720x1280"},
    {1080, 2340, "1080x2340"},
};

// The smallest text a player can read, in window pixels on a screen whose
// short side is 720 pixels.
inline constexpr float kMinTextPixels = 14.0f;

// The size the window draws a label at in `room`, the part of its rect its
// caption has (`bold` for a button's caption): one line of a text too wide
// wraps at its own size when the room has the height; else, and always for a
// caption, it shrinks to fit, to no less than 60%, and wraps only what is
// still too wide.
float DrawnTextPixels(const engine::Label& l, const engine::CanvasRect& room, bool bold);

// What keeps the shown screens from being read or used on a window of the
// given shape: pressable widgets sharing area, a pressable widget outside the
// safe area, covered at its centre (by a widget or a banner) or sharing area
// with a shown banner, two banners over each other, text too
// small, running out of the part of its rect an icon leaves it, or lying
// under a screen that is not among `front` (a banner). Only the widgets on `front` screens (by
// name) are checked for reach; the others may lie under a panel on purpose.
std::vector<std::string> ShapeProblems(const engine::Engine& engine, Shape shape,
                                       const std::set<std::string>& front);

}  // namespace contenttest
