// The menu's choice panels and the garage as a player meets them: each shown
// panel keeps its controls apart, inside the canvas and pressable at their
// centre; the level strip's cards come into reach by its arrows; the garage
// and the place list follow the shared truck and place lists.
#include <algorithm>
#include <string>
#include <vector>

#include "content/GameData.h"
#include "content_fixture.h"
#include "engine/layout.h"
#include "game/frontend/MainMenuControllerStack.h"
#include "game/frontend/PlayerSelectionController.h"
#include "kits/extras/Text3D.h"
#include "layout_checks.h"

using contenttest::IsAncestor;
using contenttest::SceneTest;
using contenttest::TapTakers;
using engine::CanvasRect;
using engine::Layout;
using engine::SceneObject;
using engine::Vec2;

namespace {

const Vec2 kCanvases[] = {{1920, 1080}, {1920, 1440}, {2520, 1080}};

struct ChoicePanel {
    int index;
    const char* path;
};
const ChoicePanel kPanels[] = {{3, "MenuCanvas/LevelSelectionPanel"},
                               {4, "MenuCanvas/GaragePanel"},
                               {6, "MenuCanvas/ModeSelectionPanel"},
                               {7, "MenuCanvas/LocationSelectionPanel"},
                               {8, "MenuCanvas/WeatherSelectionPanel"}};

struct MenuLayoutTest : SceneTest {
    MenuLayoutTest() {
        // A returning player: the daily reward has shown once already.
        store.SetInt("Reward", 1);
        engine.LoadSceneNow("MainMenu");
        engine.RunFrames(2);
        stack = MainMenuControllerStack::Instance();
    }
    void Open(int index) {
        stack->AddPanelToStackAndLoad(index);
        engine.RunFrames(2);
    }
    // Shown tap takers that share visible area, apart from a widget and its
    // own children and a panel's full-size backdrop behind its controls.
    std::vector<std::string> Clashes(Vec2 canvas) {
        std::vector<std::string> out;
        std::vector<SceneObject*> takers = TapTakers(engine);
        for (size_t i = 0; i < takers.size(); ++i)
            for (size_t j = i + 1; j < takers.size(); ++j) {
                SceneObject* a = takers[i];
                SceneObject* b = takers[j];
                if (a->name == "Backdrop" || IsAncestor(a, b)) continue;
                if (Layout::VisibleRectOf(*a, canvas).Overlaps(Layout::VisibleRectOf(*b, canvas)))
                    out.push_back(a->Path() + " / " + b->Path());
            }
        return out;
    }
    MainMenuControllerStack* stack = nullptr;
};

TEST_F(MenuLayoutTest, EveryChoicePanelKeepsItsControlsApartInsideTheCanvasAndReachable) {
    for (const ChoicePanel& p : kPanels) {
        SCOPED_TRACE(p.path);
        Open(p.index);
        ASSERT_TRUE(Shown(p.path));
        // The place list shows Play only once two places are picked.
        if (p.index == 7) {
            ASSERT_TRUE(Tap(std::string(p.path) + "/Place1"));
            ASSERT_TRUE(Tap(std::string(p.path) + "/Place2"));
        }
        for (Vec2 canvas : kCanvases) {
            SCOPED_TRACE(std::to_string(int(canvas.x)) + "x" + std::to_string(int(canvas.y)));
            EXPECT_EQ(Clashes(canvas), std::vector<std::string>{});
            int buttons = 0;
            for (SceneObject* o : Layout::DrawOrder(engine)) {
                const CanvasRect r = Layout::VisibleRectOf(*o, canvas);
                if (r.w <= 0 || r.h <= 0) continue;  // scrolled out of the level strip
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= canvas.x && r.y + r.h <= canvas.y)
                    << o->Path() << " leaves the canvas";
                if (!o->Get<engine::Button>()) continue;
                ++buttons;
                SceneObject* hit = Layout::HitTest(engine, r.Center(), canvas);
                EXPECT_EQ(hit, o) << o->Path() << " is covered by "
                                  << (hit ? hit->Path() : "nothing");
            }
            EXPECT_GE(buttons, 3);
        }
        stack->RemoveLastPanelFormStack();
    }
}

TEST_F(MenuLayoutTest, TheArrowsBringEveryLevelCardIntoReach) {
    Open(3);
    const std::string strip = "MenuCanvas/LevelSelectionPanel/LevelStrip/Content/Level";
    SceneObject* right = Find("MenuCanvas/LevelSelectionPanel/RightArrow");
    SceneObject* left = Find("MenuCanvas/LevelSelectionPanel/LeftArrow");
    auto fullyVisible = [&](SceneObject* card) {
        return Layout::VisibleRectOf(*card).w >= Layout::RectOf(*card).w - 0.5f;
    };
    EXPECT_FALSE(fullyVisible(Find(strip + "13"))) << "the strip is wider than the screen";
    for (int level = 1; level <= content::kLevelCount; ++level) {
        SceneObject* card = Find(strip + std::to_string(level));
        for (int taps = 0; taps < 20 && !fullyVisible(card); ++taps) {
            ASSERT_EQ(Layout::PressAt(engine, Layout::RectOf(*right).Center()), right);
            engine.RunGameSeconds(0.5);
        }
        ASSERT_TRUE(fullyVisible(card)) << "level " << level;
        EXPECT_EQ(Layout::HitTest(engine, Layout::RectOf(*card).Center()), card);
    }
    // And back to the first.
    for (int taps = 0; taps < 20 && !fullyVisible(Find(strip + "1")); ++taps) {
        Layout::PressAt(engine, Layout::RectOf(*left).Center());
        engine.RunGameSeconds(0.5);
    }
    EXPECT_TRUE(fullyVisible(Find(strip + "1")));
}

TEST_F(MenuLayoutTest, GarageAndPlaceListFollowTheSharedData) {
    ASSERT_NE(content::SharedGameData(), nullptr);
    const auto& trucks = content::SharedGameData()->trucks;
    const auto& places = content::SharedGameData()->places;
    Open(4);
    auto* garage = PlayerSelectionController::Instance();
    ASSERT_NE(garage, nullptr);
    ASSERT_EQ(garage->players.size(), trucks.size());
    EXPECT_EQ(trucks[0].price, 0);
    for (size_t i = 0; i < trucks.size(); ++i) {
        EXPECT_EQ(garage->playerPrices[i], trucks[i].price);
        EXPECT_EQ(garage->carSpecs[i].truckName, trucks[i].name);
        EXPECT_EQ(garage->carSpecs[i].speed, trucks[i].speedBar);
    }
    // A player can buy a truck after a few levels: the cheapest one for sale
    // costs no more than the first four levels pay.
    int cheapest = 1 << 30;
    for (size_t i = 1; i < trucks.size(); ++i) cheapest = std::min(cheapest, trucks[i].price);
    EXPECT_LE(cheapest, 1000 + 1500 + 3000 + 3500);
    EXPECT_GT(cheapest, 0);
    EXPECT_EQ(garage->truckNameText->text, trucks[0].name);

    Open(7);
    for (size_t i = 0; i < places.places.size(); ++i)
        EXPECT_EQ(Find("MenuCanvas/LocationSelectionPanel/Place" + std::to_string(i + 1))
                      ->Get<engine::Label>()
                      ->text,
                  places.places[i].name);
}

}  // namespace
