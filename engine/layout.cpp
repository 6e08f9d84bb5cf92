#include "engine/layout.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/scene_object.h"
#include "engine/ui.h"

namespace engine {

void RectLayout::Place(Vec2 anchor, Vec2 widgetSize, Vec2 at, Vec2 widgetPivot) {
    anchorMin = anchorMax = anchor;
    pivot = widgetPivot;
    size = widgetSize;
    offset = at;
}

void RectLayout::Fill(float margin) {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    pivot = {0.5f, 0.5f};
    size = {-2.0f * margin, -2.0f * margin};
    offset = {};
}

void RectLayout::PlacePortrait(Vec2 anchor, Vec2 widgetSize, Vec2 at, Vec2 widgetPivot) {
    hasPortrait = true;
    portrait = {anchor, anchor, widgetPivot, widgetSize, at};
}

Placement RectLayout::For(Orientation o) const {
    if (o == Orientation::kPortrait && hasPortrait) return portrait;
    return {anchorMin, anchorMax, pivot, size, offset};
}

float Layout::CanvasFor(int windowWidth, int windowHeight, Vec2& canvasSize) {
    const float w = static_cast<float>(std::max(windowWidth, 1));
    const float h = static_cast<float>(std::max(windowHeight, 1));
    const bool portrait = h > w;
    const float refW = portrait ? kCanvasHeight : kCanvasWidth;
    const float refH = portrait ? kCanvasWidth : kCanvasHeight;
    const float scale = std::min(w / refW, h / refH);
    canvasSize = {w / scale, h / scale};
    return scale;
}

Vec2 Layout::ScreenCanvas(const Engine& engine) {
    Vec2 canvas;
    CanvasFor(engine.screenWidth, engine.screenHeight, canvas);
    return canvas;
}

Orientation Layout::OrientationOf(Vec2 canvasSize) {
    return canvasSize.y > canvasSize.x ? Orientation::kPortrait : Orientation::kLandscape;
}

CanvasRect Layout::SafeArea(Vec2 canvasSize) {
    const float longSide = std::max(canvasSize.x, canvasSize.y);
    const float shortSide = std::max(std::min(canvasSize.x, canvasSize.y), 1.0f);
    // A hair over 16:9, so a 1920x1080 or 1280x720 screen keeps its edges.
    if (longSide / shortSide <= 1.8f) return {0.0f, 0.0f, canvasSize.x, canvasSize.y};
    const float inset = 0.03f * longSide;
    if (canvasSize.y > canvasSize.x)
        return {0.0f, inset, canvasSize.x, canvasSize.y - 2.0f * inset};
    return {inset, 0.0f, canvasSize.x - 2.0f * inset, canvasSize.y};
}

namespace {

const SceneObject* RectParent(const SceneObject& o) {
    for (const SceneObject* p = o.Parent(); p; p = p->Parent())
        if (p->Get<RectLayout>()) return p;
    return nullptr;
}

const SceneObject* ScreenRoot(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->Parent())
        if (p->Get<Screen>()) return p;
    return nullptr;
}

}  // namespace

CanvasRect Layout::RectOf(const SceneObject& o, Vec2 canvasSize) {
    CanvasRect parent{0.0f, 0.0f, canvasSize.x, canvasSize.y};
    if (const SceneObject* p = RectParent(o)) parent = RectOf(*p, canvasSize);
    const RectLayout* rect = o.Get<RectLayout>();
    if (!rect) return parent;
    const Placement r = rect->For(OrientationOf(canvasSize));
    // A parent reaching past the canvas (a scroll view's content) keeps its
    // whole span, or its children would bunch up in the part that shows.
    const bool parentOnCanvas = parent.x >= -0.5f && parent.y >= -0.5f &&
                                parent.x + parent.w <= canvasSize.x + 0.5f &&
                                parent.y + parent.h <= canvasSize.y + 0.5f;
    if (r.anchorMin == r.anchorMax && parentOnCanvas) {
        const CanvasRect safe = SafeArea(canvasSize);
        const float x0 = std::max(parent.x, safe.x), y0 = std::max(parent.y, safe.y);
        const float x1 = std::min(parent.x + parent.w, safe.x + safe.w);
        const float y1 = std::min(parent.y + parent.h, safe.y + safe.h);
        if (x1 > x0 && y1 > y0) parent = {x0, y0, x1 - x0, y1 - y0};
    }
    const float ax = parent.x + r.anchorMin.x * parent.w;
    const float ay = parent.y + r.anchorMin.y * parent.h;
    const float aw = (r.anchorMax.x - r.anchorMin.x) * parent.w;
    const float ah = (r.anchorMax.y - r.anchorMin.y) * parent.h;
    CanvasRect out;
    out.w = std::max(0.0f, aw + r.size.x);
    out.h = std::max(0.0f, ah + r.size.y);
    const float px = ax + r.pivot.x * aw + r.offset.x;
    const float py = ay + r.pivot.y * ah + r.offset.y;
    out.x = px - r.pivot.x * out.w;
    out.y = py - r.pivot.y * out.h;
    return out;
}

std::vector<SceneObject*> Layout::Screens(const Engine& engine) {
    std::vector<SceneObject*> screens;
    for (SceneObject* root : engine.Roots())
        for (SceneObject* o : root->Hierarchy(false))
            if (o->Get<Screen>()) screens.push_back(o);
    std::stable_sort(screens.begin(), screens.end(), [](SceneObject* a, SceneObject* b) {
        return a->Get<Screen>()->sortOrder < b->Get<Screen>()->sortOrder;
    });
    return screens;
}

bool Layout::InputTaken(const Engine& engine) {
    for (SceneObject* screen : Screens(engine))
        if (screen->Get<Screen>()->takesAllInput && screen->ActiveInHierarchy()) return true;
    return false;
}

std::vector<SceneObject*> Layout::DrawOrder(const Engine& engine) {
    std::vector<SceneObject*> out;
    for (SceneObject* screen : Screens(engine))
        for (SceneObject* o : screen->Hierarchy(false)) {
            // A screen nested in another is drawn in its own turn.
            if (o != screen && o->Get<Screen>()) continue;
            if (ScreenRoot(*o) != screen) continue;
            if (o->Get<RectLayout>()) out.push_back(o);
        }
    return out;
}

bool Layout::IsLaidOut(const SceneObject& o) {
    return o.ActiveInHierarchy() && o.Get<RectLayout>() && ScreenRoot(o);
}

bool Layout::TakesTaps(const SceneObject& o) {
    const RectLayout* r = o.Get<RectLayout>();
    if (!r || !r->blocksTaps) return false;
    return o.Get<Button>() || o.Get<Slider>() || o.Get<TextField>() || o.Get<Dropdown>() ||
           o.Get<ScrollView>() || o.Get<Picture>();
}

CanvasRect Layout::VisibleRectOf(const SceneObject& o, Vec2 canvasSize) {
    CanvasRect r = RectOf(o, canvasSize);
    for (const SceneObject* p = o.Parent(); p; p = p->Parent()) {
        if (!p->Get<ScrollView>() || !p->Get<RectLayout>()) continue;
        const CanvasRect view = RectOf(*p, canvasSize);
        const float x0 = std::max(r.x, view.x), y0 = std::max(r.y, view.y);
        const float x1 = std::min(r.x + r.w, view.x + view.w);
        const float y1 = std::min(r.y + r.h, view.y + view.h);
        r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    return r;
}

SceneObject* Layout::HitTest(const Engine& engine, Vec2 point, Vec2 canvasSize) {
    std::vector<SceneObject*> order = DrawOrder(engine);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (TakesTaps(**it) && VisibleRectOf(**it, canvasSize).Contains(point)) return *it;
    return nullptr;
}

SceneObject* Layout::PressAt(Engine& engine, Vec2 point, Vec2 canvasSize) {
    SceneObject* hit = HitTest(engine, point, canvasSize);
    if (!hit) return nullptr;
    if (auto* b = hit->Get<Button>()) {
        b->Click();
    } else if (auto* s = hit->Get<Slider>()) {
        const CanvasRect r = RectOf(*hit, canvasSize);
        const float t = r.w > 0.0f ? std::clamp((point.x - r.x) / r.w, 0.0f, 1.0f) : 0.0f;
        s->SetValue(s->minValue + t * (s->maxValue - s->minValue));
    }
    return hit;
}

}  // namespace engine
