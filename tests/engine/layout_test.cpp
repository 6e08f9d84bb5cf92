// Screen layout: rects on the reference canvas, draw order and the hit-test.
#include "engine/layout.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/ui.h"

using namespace engine;

namespace {

struct LayoutFixture : ::testing::Test {
    Engine engine;
    SceneObject* screen = nullptr;

    void SetUp() override {
        screen = engine.CreateObject("Menu");
        screen->Add<Screen>();
    }
    SceneObject* Widget(const char* name, SceneObject* parent, Vec2 anchor, Vec2 size,
                        Vec2 at = {}) {
        SceneObject* o = engine.CreateObject(name, parent);
        o->Add<RectLayout>()->Place(anchor, size, at);
        return o;
    }
};

TEST_F(LayoutFixture, RectsFollowAnchorsPivotAndParent) {
    SceneObject* panel = engine.CreateObject("Panel", screen);
    panel->Add<RectLayout>()->Fill(100);
    SceneObject* corner = Widget("Corner", panel, {1, 1}, {200, 80}, {-10, -10});
    corner->Get<RectLayout>()->pivot = {1, 1};
    CanvasRect p = Layout::RectOf(*panel);
    EXPECT_FLOAT_EQ(p.x, 100);
    EXPECT_FLOAT_EQ(p.w, 1720);
    EXPECT_FLOAT_EQ(p.h, 880);
    CanvasRect c = Layout::RectOf(*corner);
    EXPECT_FLOAT_EQ(c.x, 1820 - 10 - 200);
    EXPECT_FLOAT_EQ(c.y, 980 - 10 - 80);
    // A wider window widens the canvas; the corner stays at the corner.
    Vec2 canvas;
    float scale = Layout::CanvasFor(2560, 1080, canvas);
    EXPECT_FLOAT_EQ(scale, 1.0f);
    EXPECT_FLOAT_EQ(canvas.x, 2560);
    EXPECT_FLOAT_EQ(Layout::RectOf(*corner, canvas).x, 2560 - 100 - 10 - 200);
    scale = Layout::CanvasFor(960, 540, canvas);
    EXPECT_FLOAT_EQ(scale, 0.5f);
    EXPECT_FLOAT_EQ(canvas.y, 1080);
}

TEST_F(LayoutFixture, TopmostShownWidgetTakesThePress) {
    int clicks = 0;
    SceneObject* play = Widget("Play", screen, {0.5f, 0.5f}, {300, 100});
    play->Add<Button>()->AddListener([&] { ++clicks; });
    EXPECT_EQ(Layout::PressAt(engine, {960, 540}), play);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Layout::PressAt(engine, {10, 10}), nullptr);

    // A panel drawn later over the button swallows the press.
    SceneObject* overlay = engine.CreateObject("Overlay");
    overlay->Add<Screen>()->sortOrder = 1;
    SceneObject* panel = Widget("Panel", overlay, {0.5f, 0.5f}, {800, 600});
    panel->Add<Picture>();
    EXPECT_EQ(Layout::PressAt(engine, {960, 540}), panel);
    EXPECT_EQ(clicks, 1);
    // Decoration does not block, and a hidden screen is not there at all.
    panel->Get<RectLayout>()->blocksTaps = false;
    EXPECT_EQ(Layout::HitTest(engine, {960, 540}), play);
    panel->Get<RectLayout>()->blocksTaps = true;
    overlay->Hide();
    EXPECT_EQ(Layout::PressAt(engine, {960, 540}), play);
    EXPECT_EQ(clicks, 2);
    // A non-interactable button still takes the press, and does nothing.
    play->Get<Button>()->interactable = false;
    EXPECT_EQ(Layout::PressAt(engine, {960, 540}), play);
    EXPECT_EQ(clicks, 2);
}

TEST_F(LayoutFixture, SliderJumpsToThePressedPoint) {
    SceneObject* o = Widget("Volume", screen, {0, 0}, {400, 40}, {300, 100});
    auto* s = o->Add<Slider>();
    Layout::PressAt(engine, {100 + 300, 100});
    EXPECT_FLOAT_EQ(s->Value(), 0.75f);
}

}  // namespace

// Upright, a widget takes its portrait placement when it has one; on a tall
// phone fixed-size widgets keep out of the notch ends while a backdrop and a
// scroll view's wide content keep their full span.
TEST_F(LayoutFixture, PortraitPlacementAndSafeArea) {
    const Vec2 phone{1080, 2340};  // 0.03 * 2340 = 70.2 kept free at top and bottom
    SceneObject* button = Widget("Button", screen, {0, 0}, {200, 100});
    button->Get<RectLayout>()->pivot = {0, 0};
    SceneObject* moved = Widget("Moved", screen, {0.5f, 0.5f}, {400, 100});
    moved->Get<RectLayout>()->PlacePortrait({1, 1}, {300, 90}, {-10, -10}, {1, 1});
    SceneObject* back = engine.CreateObject("Back", screen);
    back->Add<RectLayout>()->Fill();
    SceneObject* strip = Widget("Strip", screen, {0, 0.5f}, {4000, 200});
    strip->Get<RectLayout>()->pivot = {0, 0.5f};
    SceneObject* card = Widget("Card", strip, {1, 0.5f}, {100, 100}, {-50, 0});

    CanvasRect b = Layout::RectOf(*button, phone);
    EXPECT_FLOAT_EQ(b.x, 0);
    EXPECT_NEAR(b.y, 70.2f, 1e-3f);
    CanvasRect m = Layout::RectOf(*moved, phone);
    EXPECT_FLOAT_EQ(m.w, 300);
    EXPECT_FLOAT_EQ(m.x + m.w, 1070);
    EXPECT_NEAR(m.y + m.h, 2340 - 70.2f - 10, 1e-3f);
    // Sideways the landscape fields hold; a 16:9 canvas has no inset.
    EXPECT_FLOAT_EQ(Layout::RectOf(*moved).w, 400);
    EXPECT_FLOAT_EQ(Layout::RectOf(*button).y, 0);
    CanvasRect f = Layout::RectOf(*back, phone);
    EXPECT_FLOAT_EQ(f.y, 0);
    EXPECT_FLOAT_EQ(f.h, 2340);
    EXPECT_FLOAT_EQ(Layout::RectOf(*card, phone).x, 3900);
}
