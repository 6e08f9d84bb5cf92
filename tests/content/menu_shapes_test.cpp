// The front end's screens on the window shapes players hold: every shown
// control sits apart from the others, inside the safe area and answers at its
// centre, and every text is big enough to read and fits its rect, sideways
// and upright, with the banners the panels bring.
#include <set>
#include <string>
#include <vector>

#include "content/MenuBuild.h"
#include "content/MenuScene.h"
#include "content_fixture.h"
#include "game/ads/MainGameManager.h"
#include "game/ads/MonetizationManager.h"
#include "game/frontend/MainMenuControllerStack.h"
#include "layout_checks.h"

using contenttest::kShapes;
using contenttest::SceneTest;
using contenttest::Shape;
using contenttest::ShapeProblems;
using engine::SceneObject;

namespace {

struct MenuShapesTest : SceneTest {
    void Check(const std::set<std::string>& front) {
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(shape.name);
            EXPECT_EQ(ShapeProblems(engine, shape, front), std::vector<std::string>{});
        }
    }
};

TEST_F(MenuShapesTest, SplashAndLoadingHoldOnEveryShape) {
    engine.LoadSceneNow(content::kSplashScene);
    engine.Frame();
    {
        SCOPED_TRACE("splash");
        Check({"Splash"});
    }
    engine.LoadSceneNow("Loading");
    engine.Frame();
    SCOPED_TRACE("loading");
    Check({"Loading"});
}

TEST_F(MenuShapesTest, EveryPanelAndPopupHoldsOnEveryShape) {
    StartAds();
    engine.LoadSceneNow("MainMenu");
    engine.RunFrames(2);
    for (const char* popup : {"DailyReward", "ViewProfilePanel", "RewardedVideo"}) {
        SCOPED_TRACE(popup);
        for (SceneObject* p : Find("MenuPopups")->Children()) p->SetShown(p->name == popup);
        engine.RunFrames(2);
        Check({"MenuPopups"});
    }
    for (SceneObject* p : Find("MenuPopups")->Children()) p->Hide();
    auto& stack = *MainMenuControllerStack::Instance();
    for (int i = 0; i < content::panel::kCount; ++i) {
        SCOPED_TRACE("panel " + std::to_string(i));
        stack.AddPanelToStackAndLoad(i);
        engine.RunFrames(2);
        Check({"MenuCanvas"});
        stack.RemoveLastPanelFormStack();
        engine.RunFrames(1);
    }
}

// A full-screen ad reads and answers on every shape, as an ad made for
// phones held either way does.
TEST_F(MenuShapesTest, AFullScreenAdHoldsOnEveryShape) {
    StartAds();
    engine.LoadSceneNow("MainMenu");
    engine.RunFrames(2);
    auto* ads = MonetizationVelkora::MonetizationManager::instance;
    ads->MData->PI1 = 1;
    ads->LoadInterstitialMediation(1, true);
    // The networks take a moment to fill an interstitial.
    for (int i = 0; i < 20 && !Shown("AdFullScreen"); ++i) {
        MainGameManager::instance->ShowInterstitial();
        engine.RunFrames(30);
    }
    ASSERT_TRUE(Shown("AdFullScreen"));
    Check({"AdFullScreen"});
}

// Long lines of help wrap in their rects rather than shrink, so upright
// they read at the size of the rest.
TEST_F(MenuShapesTest, TheInfoPageWrapsItsLongLinesAtTheirOwnSize) {
    engine.LoadSceneNow("MainMenu");
    engine.RunFrames(2);
    MainMenuControllerStack::Instance()->AddPanelToStackAndLoad(content::panel::kInfo);
    engine.RunFrames(2);
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        engine::Vec2 canvas;
        engine::Layout::CanvasFor(shape.width, shape.height, canvas);
        for (int i = 1; i <= 6; ++i) {
            SceneObject* line = Find("MenuCanvas/InfoPanel/Line" + std::to_string(i));
            ASSERT_NE(line, nullptr);
            const auto& label = *line->Get<engine::Label>();
            EXPECT_EQ(
                contenttest::DrawnTextPixels(label, engine::Layout::RectOf(*line, canvas), false),
                static_cast<float>(label.fontSize))
                << label.text;
        }
    }
}

}  // namespace
