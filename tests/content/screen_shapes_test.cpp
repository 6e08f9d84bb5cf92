// The driving scene's screens on the window shapes players hold, sideways and
// upright: in each state the shown controls sit apart, inside the safe area,
// clear of banners and answer at their centre, and every text is big enough
// to read and fits its rect.
#include <set>
#include <string>
#include <vector>

#include "content_fixture.h"
#include "engine/layout.h"
#include "layout_checks.h"
#include "text_metrics.h"

using contenttest::kShapes;
using contenttest::SceneTest;
using contenttest::Shape;
using contenttest::ShapeProblems;
using engine::Layout;
using engine::SceneObject;
using engine::Vec2;

namespace {

struct DrivingShapesTest : SceneTest {
    void Enter(const char* panel) {
        if (!adsStarted) StartAds();
        LoadLevel(0);
        for (const char* p :
             {"ObjectivesPanel", "PausePanel", "CompletePanel", "FailPanel", "CargoExchangePanel"})
            Find(p)->Hide();
        if (panel) Find(panel)->Show();
        engine.RunFrames(2);
    }
};

TEST(TextMetrics, MeasuresWithTheWindowsFont) {
    ASSERT_TRUE(contenttest::FontsReady());
    const float one = contenttest::TextWidth("PAUSE", 32, false);
    EXPECT_GT(one, 80.0f);
    EXPECT_LT(one, 140.0f);
    EXPECT_NEAR(contenttest::TextWidth("PAUSE", 64, false), 2 * one, 1.0f);
    EXPECT_GT(contenttest::TextWidth("PAUSE", 32, true), one);
    // Wrapping: a line break and a narrow rect add lines; a word wider than
    // the rect sticks out.
    EXPECT_FLOAT_EQ(contenttest::WrappedHeight("A B", 20, 500, false), 20);
    EXPECT_FLOAT_EQ(contenttest::WrappedHeight("A\nB", 20, 500, false), 40);
    EXPECT_FLOAT_EQ(contenttest::WrappedHeight("AAAA BBBB", 20, 60, false), 40);
    EXPECT_LT(contenttest::WrappedHeight("WWWWWWWW", 20, 60, false), 0);
}

TEST(ScreenShapes, CanvasAndSafeAreaFollowTheWindow) {
    struct Case {
        Shape shape;
        Vec2 canvas;
        float inset;  // at each end of the long side
    };
    const Case cases[] = {
        {{1280, 720, ""}, {1920, 1080}, 0},
        {{1920, 1080, ""}, {1920, 1080}, 0},
        {{720, 1280, ""}, {1080, 1920}, 0},
        {{1080, 2340, ""}, {1080, 2340}, 0.03f * 2340},
        {{2340, 1080, ""}, {2340, 1080}, 0.03f * 2340},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.shape.width) + "x" + std::to_string(c.shape.height));
        Vec2 canvas;
        Layout::CanvasFor(c.shape.width, c.shape.height, canvas);
        EXPECT_NEAR(canvas.x, c.canvas.x, 0.5f);
        EXPECT_NEAR(canvas.y, c.canvas.y, 0.5f);
        const engine::CanvasRect safe = Layout::SafeArea(canvas);
        const bool tall = canvas.y > canvas.x;
        EXPECT_NEAR(tall ? safe.y : safe.x, c.inset, 0.5f);
        EXPECT_NEAR(tall ? safe.h : safe.w, (tall ? canvas.y : canvas.x) - 2 * c.inset, 0.5f);
    }
}

TEST_F(DrivingShapesTest, EveryStateIsUsableOnEveryShape) {
    struct State {
        const char* panel;
        std::set<std::string> front;
    };
    const State states[] = {
        {nullptr, {"HUD", "RCCCanvas", "MainCanvas"}},
        {"PausePanel", {"PausePanel"}},
        {"CompletePanel", {"CompletePanel"}},
        {"FailPanel", {"FailPanel"}},
        {"ObjectivesPanel", {"ObjectivesPanel"}},
        {"CargoExchangePanel", {"CargoExchangePanel"}},
    };
    for (const State& s : states) {
        SCOPED_TRACE(s.panel ? s.panel : "driving");
        Enter(s.panel);
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(shape.name);
            EXPECT_EQ(ShapeProblems(engine, shape, s.front), std::vector<std::string>{});
        }
    }
}

// Upright, the thumbs rest on the bottom corners: the pedals sit bottom right,
// the steering bottom left, and every driving button in the lower half.
TEST_F(DrivingShapesTest, UprightTheDrivingControlsAreWithinThumbReach) {
    Enter(nullptr);
    for (const Shape& shape : kShapes) {
        if (shape.height <= shape.width) continue;
        SCOPED_TRACE(shape.name);
        Vec2 canvas;
        Layout::CanvasFor(shape.width, shape.height, canvas);
        const engine::CanvasRect gas = Layout::RectOf(*Find("RCCCanvas/Gas"), canvas);
        const engine::CanvasRect brake = Layout::RectOf(*Find("RCCCanvas/Brake"), canvas);
        const engine::CanvasRect steer = Layout::RectOf(*Find("RCCCanvas/Steering"), canvas);
        EXPECT_GT(gas.Center().x, canvas.x * 0.5f);
        EXPECT_GT(brake.Center().x, canvas.x * 0.5f);
        EXPECT_LT(steer.Center().x, canvas.x * 0.5f);
        for (const engine::CanvasRect& r : {gas, brake, steer})
            EXPECT_GT(r.y + r.h, canvas.y * 0.85f);
        for (const char* b : {"HUD/HornButton", "HUD/HeadlightOnButton", "HUD/MirrorButton",
                              "HUD/ResetButton", "RCCCanvas/StartEngineButton",
                              "RCCCanvas/GearButton", "RCCCanvas/ChangeCameraButton"})
            EXPECT_GT(Layout::RectOf(*Find(b), canvas).y, canvas.y * 0.5f) << b;
    }
}

}  // namespace
