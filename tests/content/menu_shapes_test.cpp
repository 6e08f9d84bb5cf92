// The front end's screens on the window shapes players hold: every shown
// control sits apart from the others, inside the safe area and answers at its
// centre, and every text is big enough to read and fits its rect. The splash,
// loading and main menu hold upright too; the other panels are laid out
// sideways only.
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

namespace {

struct MenuShapesTest : SceneTest {
    void Check(const std::set<std::string>& front, bool upright) {
        for (const Shape& shape : kShapes) {
            if (!upright && shape.height > shape.width) continue;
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
        Check({"Splash"}, true);
    }
    engine.LoadSceneNow("Loading");
    engine.Frame();
    SCOPED_TRACE("loading");
    Check({"Loading"}, true);
}

TEST_F(MenuShapesTest, EveryPanelAndPopupHoldsSideways) {
    engine.LoadSceneNow("MainMenu");
    engine.Frame();
    {
        SCOPED_TRACE("daily reward");
        ASSERT_TRUE(Shown("MenuPopups/DailyReward"));
        Check({"MenuPopups"}, false);
    }
    Find("MenuPopups/DailyReward")->Hide();
    auto& stack = *MainMenuControllerStack::Instance();
    for (int i = 0; i < content::panel::kCount; ++i) {
        SCOPED_TRACE("panel " + std::to_string(i));
        stack.AddPanelToStackAndLoad(i);
        engine.RunFrames(2);
        // The main panel is laid out upright as well.
        Check({"MenuCanvas"}, i == content::panel::kMainMenu);
        stack.RemoveLastPanelFormStack();
        engine.RunFrames(1);
    }
}

}  // namespace
