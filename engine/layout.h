// engine/layout: where every screen widget sits. Screens are laid on a
// reference canvas of 1920x1080 when the window is wider than tall and of
// 1080x1920 when it is taller; a window scales the canvas to its size, draws
// the widgets in draw order and sends a press to the topmost widget under it.
// The console's taps go through the same hit-test, so a panel laid over a
// button blocks it, as on a touchscreen.
//
// Canvas coordinates: origin at the top-left corner, x to the right, y down,
// in reference pixels. Anchors and pivots are fractions of the parent rect and
// of the widget's own rect, (0,0) top-left and (1,1) bottom-right.
#pragma once

#include <vector>

#include "engine/component.h"

namespace engine {

class Engine;
class SceneObject;

inline constexpr float kCanvasWidth = 1920.0f;
inline constexpr float kCanvasHeight = 1080.0f;

// Which way the screen is held. A canvas taller than wide is portrait.
enum class Orientation { kLandscape, kPortrait };

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const Vec2&) const = default;
};

struct CanvasRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    // True when the two rects share area (touching edges do not count).
    bool Overlaps(const CanvasRect& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
};

// The root of one screen (a menu, a panel group, the driving HUD). Screens are
// drawn in rising sort order, then in the order of their root objects.
class Screen : public Component {
    ENGINE_COMPONENT(Screen)
public:
    int sortOrder = 0;
    // A screen that takes every input while it is shown (a full-screen ad):
    // no key, press or hold reaches the screens below it.
    bool takesAllInput = false;
};

// Where a widget sits in one orientation; see RectLayout.
struct Placement {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100.0f, 100.0f};
    Vec2 offset{0.0f, 0.0f};
};

// A widget's rect relative to its parent's rect (the nearest ancestor with a
// RectLayout, else the whole canvas). With both anchors equal, `size` is the
// widget's size; with stretched anchors it is added to the anchored span.
// `offset` moves the pivot from its anchored point.
//
// A fixed-size widget (both anchors equal) is anchored within the part of its
// parent that lies inside the canvas's safe area, so nothing a player must
// read or press sits under a notch or a rounded corner; stretched widgets
// (backdrops, fills) cover their whole parent, and so do the children of a
// parent reaching past the canvas (a scroll view's content).
//
// The fields hold the landscape placement; a widget given a portrait one
// (PlacePortrait) takes that on a portrait canvas.
class RectLayout : public Component {
    ENGINE_COMPONENT(RectLayout)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100.0f, 100.0f};
    Vec2 offset{0.0f, 0.0f};
    bool hasPortrait = false;
    Placement portrait;
    // A widget that takes part in the hit-test: a button, slider, text field,
    // drop-down or scroll view takes the press; a picture (a panel's
    // background) swallows it. Off for pure decoration.
    bool blocksTaps = true;

    // Sets a fixed-size rect anchored at one point of the parent.
    void Place(Vec2 anchor, Vec2 widgetSize, Vec2 at = {}, Vec2 widgetPivot = {0.5f, 0.5f});
    // Stretches over the whole parent, inset by `margin` on every side.
    void Fill(float margin = 0.0f);
    // The portrait placement, as Place gives the landscape one.
    void PlacePortrait(Vec2 anchor, Vec2 widgetSize, Vec2 at = {}, Vec2 widgetPivot = {0.5f, 0.5f});

    // The placement in force for the orientation.
    Placement For(Orientation o) const;
};

class Layout {
public:
    // The logical canvas of a window: the reference canvas of its orientation
    // (1920x1080 or 1080x1920) scaled to fit, the spare room added to the
    // longer side. Returns the scale (window pixels per canvas pixel) and
    // writes the canvas size.
    static float CanvasFor(int windowWidth, int windowHeight, Vec2& canvasSize);
    // The canvas of the engine's screen (Engine::screenWidth, screenHeight).
    static Vec2 ScreenCanvas(const Engine& engine);
    static Orientation OrientationOf(Vec2 canvasSize);

    // The part of the canvas clear of notches and rounded corners: on a
    // screen longer than 16:9 (a tall phone) 3% of the long side is kept free
    // at both of its ends; other screens are safe to their edges.
    static CanvasRect SafeArea(Vec2 canvasSize);

    // The rect of an object in canvas coordinates.
    static CanvasRect RectOf(const SceneObject& o, Vec2 canvasSize = {kCanvasWidth, kCanvasHeight});

    // The part of the object's rect that shows: a widget scrolled out of a
    // scroll view (an ancestor with a ScrollView) is cut to the view.
    static CanvasRect VisibleRectOf(const SceneObject& o,
                                    Vec2 canvasSize = {kCanvasWidth, kCanvasHeight});

    // The shown screen roots in draw order.
    static std::vector<SceneObject*> Screens(const Engine& engine);
    // Every shown object with a RectLayout under a shown screen, back to front.
    static std::vector<SceneObject*> DrawOrder(const Engine& engine);

    // The topmost shown widget under the point that takes or blocks taps, or
    // nullptr when the press falls on nothing. Only a widget's visible part
    // (VisibleRectOf) takes presses.
    static SceneObject* HitTest(const Engine& engine, Vec2 point,
                                Vec2 canvasSize = {kCanvasWidth, kCanvasHeight});

    // A press at a canvas point: the widget the hit-test finds takes it (a
    // button clicks when interactable; a slider jumps to the point). Returns the
    // widget that was hit, or nullptr.
    static SceneObject* PressAt(Engine& engine, Vec2 point,
                                Vec2 canvasSize = {kCanvasWidth, kCanvasHeight});

    // True while a shown screen takes every input (Screen::takesAllInput):
    // keys and presses are then for it alone.
    static bool InputTaken(const Engine& engine);

    // True when the object sits on a shown screen with a rect of its own.
    static bool IsLaidOut(const SceneObject& o);
    // Takes part in the hit-test (see RectLayout::blocksTaps).
    static bool TakesTaps(const SceneObject& o);
};

}  // namespace engine
