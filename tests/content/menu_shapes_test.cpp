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

}  // namespace
