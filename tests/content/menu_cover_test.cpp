// What a menu page shows besides its own widgets: the garage's 3D name board
// and spawn effect stay with the garage, and the settings' toggles say their
// state on the toggle itself, with no loose text beside it.
#include <string>

#include "content_fixture.h"
#include "engine/layout.h"

using contenttest::SceneTest;
using engine::Layout;
using engine::SceneObject;

namespace {

struct MenuCoverTest : SceneTest {
    void LoadMenuWithProfile() {
        store.SetString("Name", "Sam");
        store.SetInt("checkprofile", 3);
        engine.LoadSceneNow("MainMenu");
        engine.Frame();
        Find("MenuPopups/DailyReward")->Hide();
    }
    // A tap as a player makes it: at the button's centre, through the hit-test.
    bool Press(const std::string& path) {
        SceneObject* o = engine.Find(path);
        if (!o || !o->ActiveInHierarchy() || !Layout::IsLaidOut(*o)) return false;
        return Layout::PressAt(engine, Layout::RectOf(*o).Center()) == o;
    }
    // The garage's own things standing in the 3D set.
    bool GarageExtrasShown() {
        return Shown("MenuWorld/Garage/TruckName") || Shown("MenuWorld/Garage/SpawnEffect");
    }
};

}  // namespace

TEST_F(MenuCoverTest, TheGaragesNameBoardAndSpawnEffectShowOnlyWithTheGarage) {
    LoadMenuWithProfile();
    EXPECT_FALSE(GarageExtrasShown());  // the main menu
    ASSERT_TRUE(Press("MenuCanvas/MainMenuPanel/PlayButton"));
    EXPECT_TRUE(Shown("MenuWorld/Garage/TruckName"));
    EXPECT_TRUE(Shown("MenuWorld/Garage/SpawnEffect"));

    // Each panel of the way on covers the garage.
    const char* const forward[] = {"MenuCanvas/GaragePanel/PlayButton",
                                   "MenuCanvas/ModeSelectionPanel/CareerButton",
                                   "MenuCanvas/LevelSelectionPanel/PlayButton"};
    for (const char* button : forward) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(Press(button));
        engine.Frame();
        EXPECT_FALSE(GarageExtrasShown());
    }
    EXPECT_TRUE(Shown("MenuCanvas/WeatherSelectionPanel"));

    // Back down the stack to the garage, which shows its name again.
    for (const char* panel : {"WeatherSelectionPanel", "LevelSelectionPanel"}) {
        ASSERT_TRUE(Press(std::string("MenuCanvas/") + panel + "/BackButton"));
        EXPECT_FALSE(GarageExtrasShown());
    }
    ASSERT_TRUE(Press("MenuCanvas/ModeSelectionPanel/BackButton"));
    EXPECT_TRUE(Shown("MenuCanvas/GaragePanel"));
    EXPECT_TRUE(Shown("MenuWorld/Garage/TruckName"));
}

TEST_F(MenuCoverTest, EachSoundToggleMarksItsStateUnderTheButtonThatSetIt) {
    LoadMenuWithProfile();
    ASSERT_TRUE(Press("MenuCanvas/MainMenuPanel/SettingsButton"));
    const std::string panel = "MenuCanvas/SettingsPanel/";
    for (const std::string what : {"Music", "Sounds"}) {
        SCOPED_TRACE(what);
        for (const std::string state : {"Off", "On"}) {
            ASSERT_TRUE(Press(panel + what + state + "Button"));
            const std::string other = state == "On" ? "Off" : "On";
            ASSERT_TRUE(Shown(panel + what + state + "Selected"));
            EXPECT_FALSE(Shown(panel + what + other + "Selected"));
            // The mark sits right under its button, across the button's width.
            const engine::CanvasRect button =
                Layout::RectOf(*Find(panel + what + state + "Button"));
            const engine::CanvasRect mark =
                Layout::RectOf(*Find(panel + what + state + "Selected"));
            EXPECT_NEAR(mark.x, button.x, 1.0f);
            EXPECT_NEAR(mark.w, button.w, 1.0f);
            EXPECT_GE(mark.y, button.y + button.h);
            EXPECT_LT(mark.y, button.y + button.h + 20.0f);
        }
    }
    // No text on the panel speaks of a state apart from its toggle.
    for (SceneObject* o : Layout::DrawOrder(engine)) {
        auto* label = o->Get<engine::Label>();
        if (!label || o->Get<engine::Button>() || o->Path().rfind(panel, 0) != 0) continue;
        EXPECT_EQ(label->text.find(" on"), std::string::npos) << o->Path() << ": " << label->text;
        EXPECT_EQ(label->text.find(" off"), std::string::npos) << o->Path() << ": " << label->text;
    }
}
