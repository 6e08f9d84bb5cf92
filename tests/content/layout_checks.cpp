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

// The part of a widget's rect its caption has, as the window draws an icon
// beside it: an icon with a word or two of its own takes the whole of a
// button (nothing is left), stands over the caption on a square widget and
// before it on a wide one. Without an icon the caption has the whole rect.
CanvasRect CaptionRect(const SceneObject& o, const engine::Label& l, CanvasRect r) {
    const auto* picture = o.Get<engine::Picture>();
    if (!picture) return r;
    const std::string& sprite = picture->sprite;
    if (!sprite.starts_with("button_") && !sprite.starts_with("icon_")) return r;
    if (o.Get<engine::Button>() && l.text.size() <= 2) return {r.x, r.y, 0.0f, 0.0f};
    if (r.w < r.h * 1.5f) return {r.x, r.y + r.h * 0.62f, r.w, r.h * 0.38f};
    return {r.x + r.h * 0.92f, r.y, std::max(0.0f, r.w - r.h * 0.92f), r.h};
}

}  // namespace

float DrawnTextPixels(const engine::Label& l, const CanvasRect& room, bool bold) {
    float px = static_cast<float>(l.fontSize);
    if (l.text.find('\n') != std::string::npos) return px;
    const float width = room.w + kSlack;
    const float w = TextWidth(l.text, px, bold);
    if (w <= width || w <= 0.0f) return px;
    // A button's caption (bold) shrinks; a text wraps first.
    const float wrapped = bold ? -1.0f : WrappedHeight(l.text, px, width, bold);
    if (wrapped >= 0.0f && wrapped <= room.h) return px;
    return std::max(px * width / w, px * 0.6f);
}

std::vector<std::string> ShapeProblems(const engine::Engine& engine, Shape shape,
                                       const std::set<std::string>& front) {
    std::vector<std::string> out;
    engine::Vec2 canvas;
    Layout::CanvasFor(shape.width, shape.height, canvas);
    const CanvasRect safe = Layout::SafeArea(canvas);
    // Canvas pixels to window pixels on a screen of the same shape whose
    // short side is 720 pixels.
    const float smallScale = 720.0f / std::min(canvas.x, canvas.y);

    // Ad views own their rects: nothing a player reads or presses may share
    // area with one, and two of them must not cover each other.
    std::vector<const SceneObject*> banners;
    for (const char* name : {"AdBanner", "AdBigBanner"})
        if (const SceneObject* b = engine.Find(name); b && b->ActiveInHierarchy()) {
            const CanvasRect r = Layout::RectOf(*b, canvas);
            for (const SceneObject* other : banners)
                if (r.Overlaps(Layout::RectOf(*other, canvas)))
                    out.push_back(b->Path() + ": overlaps " + other->Path());
            banners.push_back(b);
        }
    auto underBanner = [&](const SceneObject& o, const CanvasRect& r) {
        const SceneObject* screen = ScreenOf(&o);
        const int order = screen ? screen->Get<engine::Screen>()->sortOrder : 0;
        for (const SceneObject* b : banners)
            if (order <= b->Get<engine::Screen>()->sortOrder &&  // else drawn over it
                r.Overlaps(Layout::RectOf(*b, canvas)))
                out.push_back(o.Path() + ": shares area with " + b->Path());
    };

    std::vector<SceneObject*> pressable;
    for (SceneObject* o : Layout::DrawOrder(engine)) {
        const SceneObject* screen = ScreenOf(o);
        if (!screen || !front.count(screen->name)) continue;
        const CanvasRect r = Layout::VisibleRectOf(*o, canvas);
        if (r.w <= 0.0f || r.h <= 0.0f) continue;  // scrolled out of its view
        const auto* l = o->Get<engine::Label>();
        const CanvasRect room = l ? CaptionRect(*o, *l, Layout::RectOf(*o, canvas)) : CanvasRect{};
        if ((l && !l->text.empty()) || Pressable(*o)) underBanner(*o, r);
        // A caption its icon stands for is not drawn.
        if (l && !l->text.empty() && (room.w > 0.0f || room.h > 0.0f)) {
            const bool bold = o->Get<engine::Button>() != nullptr;
            const float px = DrawnTextPixels(*l, room, bold);
            if (px * smallScale < kMinTextPixels - 0.01f)
                out.push_back(o->Path() + ": text of " + std::to_string(px * smallScale) + " px");
            const float h = WrappedHeight(l->text, px, room.w + kSlack, bold);
            if (h < 0.0f || h > room.h + px * 0.25f)
                out.push_back(o->Path() + ": \"" + l->text + "\" runs out of its rect");
            if (!Inside(r, safe)) out.push_back(o->Path() + ": text outside the safe area");
            // A text under a screen drawn over it (a banner) cannot be read.
            SceneObject* over = Layout::HitTest(engine, r.Center(), canvas);
            if (const SceneObject* overScreen = over ? ScreenOf(over) : nullptr;
                overScreen && overScreen != screen && !front.count(overScreen->name))
                out.push_back(o->Path() + ": text under " + over->Path());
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
