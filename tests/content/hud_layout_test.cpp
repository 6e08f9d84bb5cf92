// The driving scene's screens as a player meets them: in each state (driving,
// paused, level complete, level failed, objective shown, cargo-exchange
// prompt) every shown control sits clear of the others, takes a press at its
// centre, a panel over the HUD keeps presses away from the HUD, and no control
// lies under an ad banner that the state shows.
#include <string>
#include <vector>

#include "content/HudLayout.h"
#include "content_fixture.h"
#include "engine/layout.h"
#include "layout_checks.h"

using contenttest::IsAncestor;
using contenttest::SceneTest;
using contenttest::TapTakers;
using engine::Layout;
using engine::SceneObject;
using engine::Vec2;

namespace {

const char* const kPanels[] = {"ObjectivesPanel", "PausePanel", "CompletePanel", "FailPanel",
                               "CargoExchangePanel"};
const char* const kHudScreens[] = {"HUD", "RCCCanvas", "MainCanvas"};

// Window shapes the layout must hold on: the reference canvas, a 4:3 tablet
// and a 21:9 phone held sideways.
const Vec2 kCanvases[] = {{1920, 1080}, {1920, 1440}, {2520, 1080}};

const SceneObject* ScreenOf(const SceneObject* o) {
    for (; o; o = o->Parent())
        if (o->Get<engine::Screen>()) return o;
    return nullptr;
}

bool IsAd(const SceneObject* screen) { return screen->name.rfind("Ad", 0) == 0; }

bool Pressable(const SceneObject* o) {
    return o->Get<engine::Button>() || o->Get<engine::Slider>();
}

struct HudLayoutTest : SceneTest {
    // Level 1 with only the given panel (or none) shown over the HUD.
    // The ads run as in a player's game, so each panel brings its banners.
    void Enter(const char* panel) {
        if (!adsStarted) StartAds();
        LoadLevel(0);
        for (const char* p : kPanels) Find(p)->Hide();
        if (panel) Find(panel)->Show();
        engine.RunFrames(2);
    }
    std::vector<SceneObject*> ShownBanners() {
        std::vector<SceneObject*> out;
        for (const char* name : {"AdBanner", "AdBigBanner"})
            if (SceneObject* o = engine.Find(name); o && o->ActiveInHierarchy()) out.push_back(o);
        return out;
    }
    // Pairs of shown tap takers sharing area where neither a parent-child
    // frame nor a modal backdrop over a lower screen explains it.
    std::vector<std::string> Clashes(Vec2 canvas) {
        std::vector<std::string> out;
        std::vector<SceneObject*> takers = TapTakers(engine);
        for (size_t i = 0; i < takers.size(); ++i)
            for (size_t j = i + 1; j < takers.size(); ++j) {
                SceneObject* a = takers[i];
                SceneObject* b = takers[j];  // drawn over a
                if (!Layout::RectOf(*a, canvas).Overlaps(Layout::RectOf(*b, canvas))) continue;
                if (IsAncestor(a, b)) continue;
                if (b->Get<engine::Screen>() && ScreenOf(a) != b) continue;
                out.push_back(a->Path() + " / " + b->Path());
            }
        return out;
    }
};

TEST_F(HudLayoutTest, EveryStateKeepsItsControlsApartAndReachable) {
    const char* states[] = {nullptr,         "ObjectivesPanel", "PausePanel",
                            "CompletePanel", "FailPanel",       "CargoExchangePanel"};
    int withBigBanner = 0;
    for (const char* state : states) {
        SCOPED_TRACE(state ? state : "HUD only");
        Enter(state);
        ASSERT_FALSE(TapTakers(engine).empty());
        ASSERT_FALSE(Shown("AdFullScreen"));
        for (SceneObject* banner : ShownBanners())
            withBigBanner += banner->name == "AdBigBanner" ? 1 : 0;
        for (Vec2 canvas : kCanvases) {
            SCOPED_TRACE(std::to_string(int(canvas.x)) + "x" + std::to_string(int(canvas.y)));
            EXPECT_EQ(Clashes(canvas), std::vector<std::string>{});
            for (SceneObject* o : Layout::DrawOrder(engine)) {
                engine::CanvasRect r = Layout::RectOf(*o, canvas);
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= canvas.x && r.y + r.h <= canvas.y)
                    << o->Path() << " leaves the canvas";
                if (!Pressable(o) || IsAd(ScreenOf(o))) continue;
                for (SceneObject* banner : ShownBanners())
                    EXPECT_FALSE(r.Overlaps(Layout::RectOf(*banner, canvas)))
                        << o->Path() << " lies under " << banner->name;
                // The state's own controls answer at their centre; the
                // HUD's are covered whenever a panel is up.
                const std::string screen = ScreenOf(o)->name;
                SceneObject* hit = Layout::HitTest(engine, r.Center(), canvas);
                if (!state || screen == state)
                    EXPECT_EQ(hit, o)
                        << o->Path() << " is covered by " << (hit ? hit->Path() : "nothing");
                else
                    EXPECT_EQ(hit, Find(state)) << o->Path() << " is not blocked";
            }
        }
    }
    EXPECT_GE(withBigBanner, 3) << "pause, complete and fail open the big banner";
}

TEST_F(HudLayoutTest, EveryButtonOfTheSceneHasAPlaceOnAScreen) {
    Enter(nullptr);
    for (const char* p : kPanels) Find(p)->Show();
    for (engine::Button* b : engine.FindComponents<engine::Button>(true)) {
        SceneObject& o = b->Object();
        if (!o.ActiveInHierarchy()) continue;  // a hidden alternative, e.g. lights on/off
        EXPECT_TRUE(Layout::IsLaidOut(o)) << o.Path();
    }
    // Both headlight buttons share a spot: only one is ever shown.
    SceneObject* on = Find("HUD/HeadlightOnButton");
    SceneObject* off = Find("HUD/HeadlightOffButton");
    EXPECT_NE(on->ActiveInHierarchy(), off->ActiveInHierarchy());
    EXPECT_TRUE(on->Get<engine::RectLayout>() && off->Get<engine::RectLayout>());
}

TEST_F(HudLayoutTest, TapsDriveThePedalsAndThePanelsTheWayAPlayerWould) {
    Enter(nullptr);
    // Gas pedal: a press near its top is a full pedal.
    engine::CanvasRect gas = Layout::RectOf(*Find("RCCCanvas/Gas"));
    EXPECT_EQ(Layout::PressAt(engine, {gas.x + gas.w - 1, gas.Center().y}), Find("RCCCanvas/Gas"));
    // The steering bar: a press on its left half steers left.
    engine::CanvasRect steer = Layout::RectOf(*Find("RCCCanvas/Steering"));
    Layout::PressAt(engine, {steer.x + steer.w * 0.1f, steer.Center().y});
    EXPECT_LT(Find("RCCCanvas/Steering")->Get<engine::Slider>()->Value(), 0.0f);
    // Pause opens the pause panel; the pause button is then out of reach.
    engine::CanvasRect pause = Layout::RectOf(*Find("HUD/PauseButton"));
    Layout::PressAt(engine, pause.Center());
    EXPECT_TRUE(Shown("PausePanel"));
    EXPECT_EQ(Layout::HitTest(engine, pause.Center()), Find("PausePanel"));
    Layout::PressAt(engine, Layout::RectOf(*Find("PausePanel/ResumeButton")).Center());
    EXPECT_FALSE(Shown("PausePanel"));
}

}  // namespace
