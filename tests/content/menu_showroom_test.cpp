// The menu's showroom and cards as a player meets them: the stored truck
// stands on the turntable behind the main menu and turns with it, the level
// cards mark the levels already finished, and the garage's truck list and
// brakes bar follow the store and the truck shown.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/GameData.h"
#include "content/Scenes.h"
#include "content_fixture.h"
#include "engine/ui.h"
#include "game/frontend/MainMenuControllerStack.h"
#include "game/frontend/PlayerSelectionController.h"

using contenttest::SceneTest;
using engine::SceneObject;

namespace {

constexpr int kPanelLevels = 3;
constexpr int kPanelGarage = 4;

struct MenuShowroomTest : SceneTest {
    void OpenMenu() {
        store.SetInt("Reward", 1);  // a returning player: no daily-reward popup
        engine.LoadSceneNow("MainMenu");
        engine.RunFrames(2);
    }
    void Open(int panel) {
        MainMenuControllerStack::Instance()->AddPanelToStackAndLoad(panel);
        engine.RunFrames(2);
    }
    std::vector<int> ShownTrucks() {
        std::vector<int> shown;
        for (int i = 0; SceneObject* t = engine.Find(TruckPath(i)); ++i)
            if (t->ActiveInHierarchy()) shown.push_back(i);
        return shown;
    }
    static std::string TruckPath(int i) {
        return "MenuWorld/Garage/Turntable/Truck" + std::to_string(i);
    }
    std::string Text(const std::string& path) {
        SceneObject* o = Find(path);
        return o ? o->Get<engine::Label>()->text : std::string();
    }
};

TEST_F(MenuShowroomTest, TheMainMenuShowsTheStoredTruckTurningOnTheTurntable) {
    const struct {
        int stored;
        int shown;
    } kCases[] = {{0, 0}, {2, 2}, {-1, 0}, {99, 0}};
    for (const auto& c : kCases) {
        store.SetInt("CurrentPlayer", c.stored);
        OpenMenu();
        EXPECT_EQ(ShownTrucks(), std::vector<int>{c.shown}) << "stored " << c.stored;
    }
    SceneObject* truck = Find(TruckPath(0));
    const engine::Vec3 before = truck->Forward();
    engine.RunFrames(60);
    const engine::Vec3 after = truck->Forward();
    EXPECT_LT(before.x * after.x + before.z * after.z, 0.9999f) << "the turntable stands still";
    EXPECT_NEAR(after.y, 0.0f, 1e-4f) << "the truck tips as it turns";
}

TEST_F(MenuShowroomTest, LevelCardsMarkFinishedLevelsAndCarryTheirTitles) {
    const int count = content::kLevelCount;
    const struct {
        const char* name;
        std::vector<int> unlocked;
        int finishedCount;  // "UnlockedLevels"
        std::set<int> done;
    } kCases[] = {
        {"fresh", {}, 0, {}},
        {"first five open", {0, 1, 2, 3, 4}, 4, {0, 1, 2, 3}},
        {"a gap", {0, 6}, 1, {5}},
        {"all open, last not won",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         12,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"all won",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         13,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    };
    for (const auto& c : kCases) {
        for (int i = 0; i < count; ++i)
            store.SetInt("Mode0Level" + std::to_string(i) + "Unlocked",
                         std::count(c.unlocked.begin(), c.unlocked.end(), i) > 0 ? 1 : 0);
        store.SetInt("UnlockedLevels", c.finishedCount);
        OpenMenu();
        Open(kPanelLevels);
        std::set<int> done;
        for (int i = 0; i < count; ++i)
            if (Shown("MenuCanvas/LevelSelectionPanel/LevelStrip/Content/Level" +
                      std::to_string(i + 1) + "/Done"))
                done.insert(i);
        EXPECT_EQ(done, c.done) << c.name;
    }
    const content::GameData* data = content::SharedGameData();
    ASSERT_NE(data, nullptr);
    std::set<std::string> titles;
    for (int i = 0; i < count; ++i) {
        const std::string title = Text("MenuCanvas/LevelSelectionPanel/LevelStrip/Content/Level" +
                                       std::to_string(i + 1) + "/Title");
        EXPECT_EQ(title, data->levels[static_cast<size_t>(i)].title);
        // Two short lines on a card at most.
        EXPECT_TRUE(!title.empty() && title.size() <= 18) << title;
        titles.insert(title);
    }
    EXPECT_EQ(titles.size(), static_cast<size_t>(count)) << "two cards share a title";
    // The strip scrolls under the same pair of arrows the garage steps with.
    for (const auto& [arrow, icon] :
         {std::pair{"LeftArrow", "button_back"}, std::pair{"RightArrow", "button_forward"}})
        EXPECT_EQ(Find(std::string("MenuCanvas/LevelSelectionPanel/") + arrow)
                      ->Get<engine::Picture>()
                      ->sprite,
                  icon);
}

TEST_F(MenuShowroomTest, TheTruckListShowsOwnedOrPriceAndTheBrakesBarFollowsTheTruckShown) {
    const content::GameData* data = content::SharedGameData();
    ASSERT_NE(data, nullptr);
    ASSERT_GE(data->trucks.size(), 2u);
    const int price = data->trucks[1].price;
    store.SetInt("TotalCoins", price);
    OpenMenu();
    Open(kPanelGarage);
    const std::string garage = "MenuCanvas/GaragePanel/";
    EXPECT_EQ(Text(garage + "TruckButton1/Price"), "OWNED");
    EXPECT_EQ(Text(garage + "TruckButton2/Price"), std::to_string(price) + " COINS");
    EXPECT_EQ(Text(garage + "TruckButton2/Name"), data->trucks[1].name);
    // Stepping through the trucks either way: a pair of arrows.
    auto icon = [&](const char* button) {
        return Find(garage + button)->Get<engine::Picture>()->sprite;
    };
    EXPECT_EQ(icon("PrevButton"), "button_back");
    EXPECT_EQ(icon("NextButton"), "button_forward");

    auto brakes = [&] {
        return Find(garage + "SpecsPanel/BrakesBar")->Get<engine::Picture>()->fillAmount;
    };
    engine.RunFrames(40);
    EXPECT_NEAR(brakes(), data->trucks[0].brakeBar, 1e-5f);
    ASSERT_TRUE(Tap(garage + "TruckButton2"));
    engine.RunFrames(2);
    EXPECT_LT(brakes(), data->trucks[1].brakeBar) << "the bar restarts from empty";
    engine.RunFrames(40);
    EXPECT_NEAR(brakes(), data->trucks[1].brakeBar, 1e-5f);
    ASSERT_TRUE(Tap(garage + "BuyButton"));
    engine.RunFrames(1);
    EXPECT_EQ(Text(garage + "TruckButton2/Price"), "OWNED");
}

}  // namespace
