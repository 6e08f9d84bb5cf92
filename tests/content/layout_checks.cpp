#include "layout_checks.h"

#include <algorithm>

#include "engine/ui.h"
#include "text_metrics.h"

namespace contenttest {

namespace {

using engine::CanvasRect;
using engine::Layout;
using engine::SceneObject;

const SceneObject* ScreenOf(const SceneObject* o) {
    for (; o; o = o->Parent())
        if (o->Get<engine::Screen>()) return o;
    return nullptr;
}

bool Pressable(const SceneObject& o) {
    if (!Layout::TakesTaps(o)) return false;
    if (auto* b = o.Get<engine::Button>()) return b->interactable;
    return o.Get<engine::Slider>() || o.Get<engine::TextField>() || o.Get<engine::Dropdown>();
}

// Rounding of the window's glyph metrics.
constexpr float kSlack = 1.0f;

bool Inside(const CanvasRect& r, const CanvasRect& area) {
    return r.x >= area.x - kSlack && r.y >= area.y - kSlack &&
           r.x + r.w <= area.x + area.w + kSlack && r.y + r.h <= area.y + area.h + kSlack;
}

}  // namespace

std::vector<std::string> ShapeProblems(const engine::Engine& engine, Shape shape,
                                       const std::set<std::string>& front) {
    std::vector<std::string> out;
    engine::Vec2 canvas;
    Layout::CanvasFor(shape.width, shape.height, canvas);
    const CanvasRect safe = Layout::SafeArea(canvas);
    // Canvas pixels to window pixels on a screen of the same shape whose
    // short side is 720 pixels.
    const float smallScale = 720.0f / std::min(canvas.x, canvas.y);

    std::vector<SceneObject*> pressable;
    for (SceneObject* o : Layout::DrawOrder(engine)) {
        const SceneObject* screen = ScreenOf(o);
        if (!screen || !front.count(screen->name)) continue;
        const CanvasRect r = Layout::VisibleRectOf(*o, canvas);
        if (r.w <= 0.0f || r.h <= 0.0f) continue;  // scrolled out of its view
        if (auto* l = o->Get<engine::Label>(); l && !l->text.empty()) {
            const float px = static_cast<float>(l->fontSize);
            if (px * smallScale < kMinTextPixels - 0.01f)
                out.push_back(o->Path() + ": text of " + std::to_string(px * smallScale) + " px");
            const CanvasRect full = Layout::RectOf(*o, canvas);
            const bool bold = o->Get<engine::Button>() != nullptr;
            const float h = WrappedHeight(l->text, px, full.w + kSlack, bold);
            if (h < 0.0f || h > full.h + px * 0.25f)
                out.push_back(o->Path() + ": \"" + l->text + "\" runs out of its rect");
        }
        if (!Pressable(*o)) continue;
        if (!Inside(r, safe)) out.push_back(o->Path() + ": outside the safe area");
        SceneObject* hit = Layout::HitTest(engine, r.Center(), canvas);
        if (hit != o) out.push_back(o->Path() + ": covered by " + (hit ? hit->Path() : "nothing"));
        for (SceneObject* p : pressable)
            if (!IsAncestor(p, o) && !IsAncestor(o, p) &&
                r.Overlaps(Layout::VisibleRectOf(*p, canvas)))
                out.push_back(o->Path() + ": overlaps " + p->Path());
        pressable.push_back(o);
    }
    return out;
}

}  // namespace contenttest
