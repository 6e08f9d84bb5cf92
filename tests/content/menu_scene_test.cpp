// The front end as built from the shipped data: the splash leads to the menu,
// every panel and popup is laid out so each button can be pressed where it is
// drawn, the profile takes any text, and the loading screen leads to the drive.
#include <string>
#include <vector>

#include "content/MenuBuild.h"
#include "content/MenuScene.h"
#include "content_fixture.h"
#include "engine/edge_smoothing.h"
#include "engine/layout.h"
#include "engine/sound.h"
#include "engine/view_scale.h"
#include "game/frontend/MainMenuControllerStack.h"
#include "game/frontend/MenuSoundController.h"
#include "game/frontend/RewardedVideo.h"
#include "kits/vehicle/TruckController.h"
#include "layout_checks.h"

using contenttest::IsAncestor;
using contenttest::SceneTest;
using engine::Layout;
using engine::SceneObject;

namespace {

struct MenuSceneTest : SceneTest {
    void LoadMenu() {
        engine.LoadSceneNow("MainMenu");
        engine.Frame();
    }
    MainMenuControllerStack& Stack() { return *MainMenuControllerStack::Instance(); }
    int Top() { return Stack().IndexOf(Stack().TopPanel()); }
    // A tap as a player makes it: at the button's centre, through the hit-test.
    bool Press(const std::string& path) {
        SceneObject* o = engine.Find(path);
        if (!o || !o->ActiveInHierarchy() || !Layout::IsLaidOut(*o)) return false;
        engine::Vec2 at = Layout::RectOf(*o).Center();
        return Layout::PressAt(engine, at) == o;
    }
};

// Takes presses for itself (a backdrop picture only swallows them).
bool Interactable(const SceneObject& o) {
    return Layout::TakesTaps(o) &&
           (o.Get<engine::Button>() || o.Get<engine::Slider>() || o.Get<engine::TextField>() ||
            o.Get<engine::Dropdown>() || o.Get<engine::ScrollView>());
}

SceneObject* ScreenOf(SceneObject* o) {
    for (SceneObject* p = o; p; p = p->Parent())
        if (p->Get<engine::Screen>()) return p;
    return nullptr;
}

engine::ScrollView* ScrollViewOf(SceneObject* o) {
    for (SceneObject* p = o->Parent(); p; p = p->Parent())
        if (auto* v = p->Get<engine::ScrollView>()) return v;
    return nullptr;
}

bool SameRect(const engine::CanvasRect& a, const engine::CanvasRect& b) {
    auto near = [](float x, float y) { return x - y < 0.5f && y - x < 0.5f; };
    return near(a.x, b.x) && near(a.y, b.y) && near(a.w, b.w) && near(a.h, b.h);
}

// Scrolls the button's list until the whole button shows; false if it never does.
bool ScrollIntoView(engine::ScrollView& view, const SceneObject& button) {
    for (int step = 0; step <= 100; ++step) {
        view.SetHorizontalPosition(static_cast<float>(step) / 100.0f);
        if (SameRect(Layout::VisibleRectOf(button), Layout::RectOf(button))) return true;
    }
    return false;
}

// The ad banners on screen now (each takes the taps over its rect).
std::vector<SceneObject*> ShownBanners(engine::Engine& engine) {
    std::vector<SceneObject*> out;
    for (const char* name : {"AdBanner", "AdBigBanner"})
        if (SceneObject* o = engine.Find(name); o && o->ActiveInHierarchy()) out.push_back(o);
    return out;
}

// What a player could not press in the current state: a shown button whose
// centre hits another widget (a button in a scrolling list once the list
// shows it whole), a button that a shown ad banner overlaps, or two
// interactable widgets of one screen sharing visible area (a widget inside
// another, like a list in its scroll view, is meant to).
// Only the buttons under `scope` (all, when null) are checked for reach.
std::vector<std::string> LayoutFaults(engine::Engine& engine, const std::string& state,
                                      SceneObject* scope = nullptr) {
    std::vector<std::string> faults;
    std::vector<SceneObject*> widgets;
    for (SceneObject* o : Layout::DrawOrder(engine))
        if (Interactable(*o)) widgets.push_back(o);
    for (SceneObject* w : widgets) {
        if (!w->Get<engine::Button>() || (scope && !IsAncestor(scope, w))) continue;
        engine::ScrollView* view = ScrollViewOf(w);
        const float before = view ? view->HorizontalPosition() : 0.0f;
        if (view && !ScrollIntoView(*view, *w)) {
            faults.push_back(state + ": " + w->Path() + " never scrolls fully into view");
            view->SetHorizontalPosition(before);
            continue;
        }
        SceneObject* hit = Layout::HitTest(engine, Layout::RectOf(*w).Center());
        if (hit != w)
            faults.push_back(state + ": " + w->Path() + " is covered by " +
                             (hit ? hit->Path() : std::string("nothing")));
        for (SceneObject* banner : ShownBanners(engine))
            if (banner != ScreenOf(w) &&
                Layout::VisibleRectOf(*w).Overlaps(Layout::RectOf(*banner)))
                faults.push_back(state + ": " + w->Path() + " lies under " + banner->name);
        if (view) view->SetHorizontalPosition(before);
    }
    for (size_t i = 0; i < widgets.size(); ++i)
        for (size_t j = i + 1; j < widgets.size(); ++j) {
            SceneObject* a = widgets[i];
            SceneObject* b = widgets[j];
            if (ScreenOf(a) != ScreenOf(b) || IsAncestor(a, b) || IsAncestor(b, a)) continue;
            if (Layout::VisibleRectOf(*a).Overlaps(Layout::VisibleRectOf(*b)))
                faults.push_back(state + ": " + a->Path() + " overlaps " + b->Path());
        }
    return faults;
}

}  // namespace

TEST_F(MenuSceneTest, TheSplashLeadsToTheMenuAndTheMenuStartsOnItsMainPanel) {
    engine.LoadSceneNow(content::kSplashScene);
    engine.RunGameSeconds(5.5);
    EXPECT_EQ(engine.SceneName(), content::kSplashScene);
    EXPECT_GT(Find("Splash/LoadingBar")->Get<engine::Slider>()->Value(), 0.7f);
    engine.RunGameSeconds(0.6);
    engine.Frame();
    EXPECT_EQ(engine.SceneName(), "MainMenu");
    EXPECT_EQ(store.GetInt("TotalCoins", -1), 0);
    EXPECT_TRUE(Shown("MenuCanvas/MainMenuPanel"));
    EXPECT_TRUE(Shown("MenuPopups/DailyReward"));
    EXPECT_TRUE(Shown("MenuWorld/MenuCamera"));
    EXPECT_FALSE(Shown("MenuWorld/GarageCamera"));
    EXPECT_EQ(Top(), 0);
    // The table's panels, and the ones only buttons open, are all there.
    for (int i = 0; i < content::panel::kCount; ++i) {
        if (i != 3 && i != 4 && i != 6 && i != 7 && i != 8) {
            EXPECT_NE(Stack().panels[static_cast<size_t>(i)], nullptr) << "panel " << i;
        }
    }
}

class MenuReach : public MenuSceneTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MenuReach, EveryButtonOfEveryPanelAndPopupCanBePressedWhereItIsDrawn) {
    if (GetParam()) {
        // A player well on the way: the first milestone, coins, a profile.
        store.SetInt("UnlockedLevels", 3);
        store.SetInt("TotalCoins", 5000);
        store.SetString("Name", "Driver");
        store.SetInt("checkprofile", 6);
        store.SetInt("Reward", 1);
        for (int level = 0; level < 5; ++level)
            store.SetInt("Mode0Level" + std::to_string(level) + "Unlocked", 1);
    }
    // With the ads on: each panel shows the banners its placement asks for.
    StartAds();
    LoadMenu();
    std::vector<std::string> faults;
    int withBigBanner = 0;
    SceneObject* popups = Find("MenuPopups");
    for (SceneObject* popup : popups->Children()) popup->Hide();
    MainMenuControllerStack& stack = Stack();
    int walked = 0;
    for (size_t i = 0; i < stack.panels.size(); ++i) {
        if (!stack.panels[i]) continue;
        // Shown as the game does: pushed on top of the main menu.
        while (stack.panelsStack.size() > 1) stack.RemoveLastPanelFormStack();
        if (i != 0) stack.AddPanelToStackAndLoad(static_cast<int>(i));
        engine.RunFrames(2);
        ASSERT_EQ(Top(), static_cast<int>(i));
        ASSERT_FALSE(Shown("AdFullScreen"));
        SceneObject* title = stack.panels[i]->FindChild("Title");
        for (SceneObject* banner : ShownBanners(engine)) {
            withBigBanner += banner->name == "AdBigBanner" ? 1 : 0;
            if (title && Layout::RectOf(*title).Overlaps(Layout::RectOf(*banner)))
                faults.push_back(stack.panels[i]->name + ": its title lies under " + banner->name);
        }
        std::vector<std::string> f = LayoutFaults(engine, stack.panels[i]->name);
        faults.insert(faults.end(), f.begin(), f.end());
        ++walked;
    }
    EXPECT_GE(walked, 8);
    EXPECT_GE(withBigBanner, 2) << "the settings and exit panels open the big banner";
    while (stack.panelsStack.size() > 1) stack.RemoveLastPanelFormStack();
    // Each popup over the main menu: its own buttons work, the menu's are blocked.
    for (SceneObject* popup : popups->Children()) {
        popup->Show();
        engine.Frame();
        std::vector<std::string> f = LayoutFaults(engine, popup->name, popup);
        faults.insert(faults.end(), f.begin(), f.end());
        SceneObject* under = Find("MenuCanvas/MainMenuPanel/PlayButton");
        EXPECT_NE(Layout::HitTest(engine, Layout::RectOf(*under).Center()), under) << popup->name;
        popup->Hide();
    }
    for (const std::string& f : faults) ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(Stores, MenuReach, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "WithProgress" : "Fresh"; });

struct BadText {
    const char* name;
    std::string text;
    // Read by CTest's test names, which otherwise carry the case's raw bytes.
    friend void PrintTo(const BadText& c, std::ostream* os) { *os << c.name; }
};
class ProfileText : public MenuSceneTest, public ::testing::WithParamInterface<BadText> {};

TEST_P(ProfileText, IsSavedAndShownAsTypedAcrossAReload) {
    const std::string& typed = GetParam().text;
    LoadMenu();
    Find("MenuPopups/DailyReward")->Hide();
    ASSERT_TRUE(Press("MenuCanvas/MainMenuPanel/PlayButton"));
    EXPECT_EQ(Top(), content::panel::kProfileRequired);
    ASSERT_TRUE(Press("MenuCanvas/ProfileRequiredPanel/CreateProfileButton"));
    const std::string form = "MenuCanvas/ProfilePanel/EditProfilePanel/";
    ASSERT_TRUE(Find(form + "NameField")->Get<engine::TextField>()->Type(typed));
    ASSERT_TRUE(Find(form + "AgeField")->Get<engine::TextField>()->Type(typed));
    ASSERT_TRUE(Press(form + "SaveButton"));
    EXPECT_EQ(store.GetString("Name"), typed);
    EXPECT_EQ(store.GetString("Age"), typed);
    EXPECT_EQ(Find("MenuPopups/ViewProfilePanel/Box/ShowName")->Get<engine::Label>()->text, typed);

    LoadMenu();
    EXPECT_EQ(Find("MenuPopups/ViewProfilePanel/Box/ShowName")->Get<engine::Label>()->text, typed);
    EXPECT_EQ(Find("MenuPopups/ViewProfilePanel/Box/ShowAge")->Get<engine::Label>()->text, typed);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ProfileText,
    ::testing::Values(BadText{"Empty", ""}, BadText{"Quotes", "Robert'); DROP TABLE kv;--"},
                      BadText{"RightToLeft", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
                      BadText{"Emoji", "\xF0\x9F\x9A\x9A\xF0\x9F\x92\xA8"},
                      BadText{"Combining", "e\xCC\x81\xCC\x81\xCC\x81"},
                      BadText{"ControlAndNul", std::string("a\0b\n\tc", 6)},
                      BadText{"BrokenUtf8", "\xC3\x28\xFF"},
                      BadText{"Megabyte", std::string(1 << 20, 'k')}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MenuSceneTest, TheProfileOpensTheGarageAndClosingItReturnsToTheMenu) {
    LoadMenu();
    Find("MenuPopups/DailyReward")->Hide();
    ASSERT_TRUE(Press("MenuCanvas/MainMenuPanel/PlayButton"));
    ASSERT_TRUE(Press("MenuCanvas/ProfileRequiredPanel/CreateProfileButton"));
    const std::string form = "MenuCanvas/ProfilePanel/EditProfilePanel/";
    Find(form + "NameField")->Get<engine::TextField>()->Type("Al");
    ASSERT_TRUE(Press(form + "SaveButton"));
    // Too short: saved, but the form stays open and the garage stays shut.
    EXPECT_TRUE(Shown(form + "SaveButton"));
    EXPECT_FALSE(Shown("MenuPopups/ViewProfilePanel"));
    Find(form + "NameField")->Get<engine::TextField>()->Type("Al B");
    ASSERT_TRUE(Press(form + "SaveButton"));
    EXPECT_TRUE(Shown("MenuPopups/ViewProfilePanel"));
    ASSERT_TRUE(Press("MenuPopups/ViewProfilePanel/Box/CloseButton"));
    EXPECT_EQ(Top(), 0);
    ASSERT_TRUE(Press("MenuCanvas/MainMenuPanel/PlayButton"));
    EXPECT_TRUE(Shown("MenuWorld/GarageCamera"));
    EXPECT_FALSE(Shown("MenuCanvas/MainMenuPanel"));
}

TEST_F(MenuSceneTest, SettingsHoldAcrossRunsAndStrayStoredValuesAreHarmless) {
    kits::VehicleSettings::Instance().mobileController = kits::MobileControlMode::Joystick;
    store.SetInt("CurrentControls", 2);
    store.SetFloat("MusicVolume", 0.25f);
    LoadMenu();
    EXPECT_EQ(kits::VehicleSettings::Instance().mobileController, kits::MobileControlMode::Tilt);
    EXPECT_FLOAT_EQ(
        Find("MenuCanvas/SettingsPanel/MusicVolumeSlider")->Get<engine::Slider>()->Value(), 0.25f);
    EXPECT_FLOAT_EQ(Find("MenuSystem/MenuMusic")->Get<engine::SoundSource>()->volume, 0.25f);
    EXPECT_TRUE(Find("MenuSystem/MenuMusic")->Get<engine::SoundSource>()->IsPlaying());

    // The driving scene starts with the same scheme and volumes.
    kits::VehicleSettings::Instance().mobileController = kits::MobileControlMode::Joystick;
    store.SetFloat("SoundsVolume", 0.4f);
    LoadLevel(0);
    EXPECT_EQ(kits::VehicleSettings::Instance().mobileController, kits::MobileControlMode::Tilt);
    EXPECT_FLOAT_EQ(Find("GameplaySoundController/Music")->Get<engine::SoundSource>()->volume,
                    0.25f);
    EXPECT_FLOAT_EQ(Find("GameplaySoundController/Click")->Get<engine::SoundSource>()->volume,
                    0.4f);

    store.SetInt("CurrentControls", -7);
    store.SetFloat("MusicVolume", 40.0f);
    store.SetFloat("SoundsVolume", -1.0f);
    LoadMenu();
    engine.RunFrames(3);
    EXPECT_EQ(Top(), 0);
    EXPECT_FLOAT_EQ(
        Find("MenuCanvas/SettingsPanel/MusicVolumeSlider")->Get<engine::Slider>()->Value(), 1.0f);
}

// The edge smoothing row marks the choice in force: the machine's default
// until the player picks, then the stored key, which a tap writes at once.
TEST_F(MenuSceneTest, TheSmoothingRowShowsAndStoresTheChoice) {
    const std::string row = "MenuCanvas/SettingsPanel/AntiAliasing";
    struct Case {
        bool byDefault;
        int stored;  // -1: no key
        bool shownOn;
    };
    for (const Case c : {Case{true, -1, true}, Case{false, -1, false}, Case{false, 1, true},
                         Case{true, 0, false}, Case{true, 7, true}}) {
        SCOPED_TRACE(std::to_string(c.byDefault) + " " + std::to_string(c.stored));
        engine::SetAntiAliasingByDefault(c.byDefault);
        if (c.stored >= 0) store.SetInt(engine::kAntiAliasingKey, c.stored);
        LoadMenu();
        Stack().AddPanelToStackAndLoad(content::panel::kSettings);
        engine.RunFrames(2);
        EXPECT_EQ(Shown(row + "OnSelected"), c.shownOn);
        EXPECT_EQ(Shown(row + "OffSelected"), !c.shownOn);
    }
    ASSERT_TRUE(Press(row + "OffButton"));
    EXPECT_EQ(store.GetInt(engine::kAntiAliasingKey, 1), 0);
    EXPECT_TRUE(Shown(row + "OffSelected"));
    EXPECT_FALSE(engine::AntiAliasingOn());
    ASSERT_TRUE(Press(row + "OnButton"));
    EXPECT_EQ(store.GetInt(engine::kAntiAliasingKey, 0), 1);
    EXPECT_TRUE(Shown(row + "OnSelected"));
    EXPECT_FALSE(Shown(row + "OffSelected"));
    engine::SetAntiAliasingByDefault(true);
}

// The 3D view's resolution row is there only where the window offers the
// choice; it marks the scale in force (a stored value that is not one of the
// choices reads as the default) and a tap stores the new one at once.
TEST_F(MenuSceneTest, TheResolutionRowShowsOnlyWhereOfferedAndStoresTheChoice) {
    const std::string row = "MenuCanvas/SettingsPanel/ViewScale";
    struct Case {
        bool offered;
        int stored;          // -1: no key
        const char* marked;  // nullptr: the row is not shown
    };
    // In order: a case's stored key stays for the next.
    for (const Case c :
         {Case{false, -1, nullptr}, Case{true, -1, "ThreeQuarters"}, Case{true, 100, "Full"},
          Case{true, 33, "ThreeQuarters"}, Case{false, 50, nullptr}, Case{true, 50, "Half"}}) {
        SCOPED_TRACE(std::to_string(c.offered) + " " + std::to_string(c.stored));
        engine::OfferViewScale(c.offered, 75);
        if (c.stored >= 0) store.SetInt(engine::kViewScaleKey, c.stored);
        LoadMenu();
        Stack().AddPanelToStackAndLoad(content::panel::kSettings);
        engine.RunFrames(2);
        EXPECT_EQ(Shown(row + "Label"), c.marked != nullptr);
        EXPECT_EQ(Shown(row + "HalfButton"), c.marked != nullptr);
        for (const char* s : {"Full", "ThreeQuarters", "Half"})
            EXPECT_EQ(Shown(row + s + "Selected"), c.marked && std::string(c.marked) == s) << s;
        EXPECT_EQ(engine::ViewScalePercent(), c.marked ? (c.stored == 33 ? 75
                                                          : c.stored < 0 ? 75
                                                                         : c.stored)
                                                       : 100);
    }
    // Until a pick, the window's followed scale is the one marked, and the
    // bar moves with it while the panel is open; a pick outweighs it.
    store.SetInt(engine::kViewScaleKey, 0);  // no pick
    engine::FollowViewScale(50);
    engine.RunFrames(1);
    EXPECT_TRUE(Shown(row + "HalfSelected"));
    EXPECT_FALSE(Shown(row + "ThreeQuartersSelected"));
    engine::FollowViewScale(75);
    engine.RunFrames(1);
    EXPECT_TRUE(Shown(row + "ThreeQuartersSelected"));
    EXPECT_FALSE(Shown(row + "HalfSelected"));
    engine::FollowViewScale(50);
    ASSERT_TRUE(Press(row + "FullButton"));
    EXPECT_EQ(store.GetInt(engine::kViewScaleKey, 0), 100);
    EXPECT_EQ(engine::ViewScalePercent(), 100);
    EXPECT_TRUE(Shown(row + "FullSelected"));
    EXPECT_FALSE(Shown(row + "HalfSelected"));
    engine::OfferViewScale(false);
}

TEST_F(MenuSceneTest, FreeCoinsComeWithAWatchedVideoAndAchievementsPayOnce) {
    store.SetInt("Reward", 1);
    store.SetInt("UnlockedLevels", 3);
    LoadMenu();
    ASSERT_TRUE(Press("MenuCanvas/MainMenuPanel/FreeCoinsButton"));
    EXPECT_TRUE(Shown("MenuPopups/RewardedVideo"));
    ASSERT_TRUE(Press("MenuPopups/RewardedVideo/Box/SkipButton"));
    EXPECT_EQ(store.GetInt("TotalCoins"), 0);
    ASSERT_TRUE(Press("MenuCanvas/MainMenuPanel/FreeCoinsButton"));
    ASSERT_TRUE(Press("MenuPopups/RewardedVideo/Box/WatchedButton"));
    EXPECT_FALSE(Shown("MenuPopups/RewardedVideo"));
    EXPECT_EQ(Find("MenuCanvas/CoinsBar/CoinsText")->Get<engine::Label>()->text, "100");

    ASSERT_TRUE(Press("MenuCanvas/MainMenuPanel/AchievementsButton"));
    engine.Frame();
    const std::string row = "MenuCanvas/AchievementsPanel/Achievement1/";
    ASSERT_TRUE(Press(row + "ClaimButton"));
    EXPECT_TRUE(Shown(row + "Claimed"));
    EXPECT_FALSE(Press(row + "ClaimButton"));  // claimed: its button is gone
    EXPECT_EQ(store.GetInt("TotalCoins"), 150);
    LoadMenu();
    ASSERT_TRUE(Press("MenuCanvas/MainMenuPanel/AchievementsButton"));
    engine.Frame();
    EXPECT_TRUE(Shown(row + "Claimed"));
    EXPECT_FALSE(Press(row + "ClaimButton"));
    EXPECT_EQ(store.GetInt("TotalCoins"), 150);
}

TEST_F(MenuSceneTest, ExitAsksFirstAndNoReturnsToThePanelBelow) {
    store.SetInt("Reward", 1);
    LoadMenu();
    ASSERT_TRUE(Press("MenuCanvas/MainMenuPanel/ExitButton"));
    EXPECT_EQ(Top(), content::panel::kExit);
    ASSERT_TRUE(Press("MenuCanvas/ExitPanel/NoButton"));
    EXPECT_EQ(Top(), 0);
    EXPECT_FALSE(engine.GetPlatform().QuitRequested());
    ASSERT_TRUE(Press("MenuCanvas/MainMenuPanel/ExitButton"));
    ASSERT_TRUE(Press("MenuCanvas/ExitPanel/YesButton"));
    EXPECT_TRUE(engine.GetPlatform().QuitRequested());
}

TEST_F(MenuSceneTest, TheLoadingScreenLeadsToTheDrive) {
    engine.LoadSceneNow("Loading");
    engine.RunGameSeconds(5.5);
    EXPECT_EQ(engine.SceneName(), "Loading");
    EXPECT_FLOAT_EQ(Find("Loading/LoadingBar")->Get<engine::Slider>()->Value(), 1.0f);
    engine.RunGameSeconds(0.7);
    EXPECT_EQ(engine.SceneName(), "GamePlay");
}

TEST_F(MenuSceneTest, ATapOnABannerIsAnAdClickAndNeverReachesTheMenuBeneath) {
    StartAds();
    LoadMenu();
    for (SceneObject* popup : Find("MenuPopups")->Children()) popup->Hide();
    Stack().AddPanelToStackAndLoad(content::panel::kSettings);
    engine.RunFrames(2);
    adsdk::Simulator& sim = adsdk::Simulator::Get();
    for (const char* name : {"AdBanner", "AdBigBanner"}) {
        SCOPED_TRACE(name);
        SceneObject* banner = Find(name);
        ASSERT_TRUE(banner && banner->ActiveInHierarchy());
        const engine::CanvasRect r = Layout::RectOf(*banner);
        // Corners and centre: each is the banner's, whatever the panel draws there.
        for (engine::Vec2 at : {r.Center(), engine::Vec2{r.x + 2, r.y + 2},
                                engine::Vec2{r.x + r.w - 2, r.y + r.h - 2}})
            EXPECT_EQ(Layout::PressAt(engine, at), banner);
        engine.RunFrames(1);
    }
    EXPECT_EQ(sim.CountRequests(adsdk::Network::AdMob, "click banner"), 3u);
    EXPECT_EQ(sim.CountRequests(adsdk::Network::AdMob, "click big-banner"), 3u);
    EXPECT_EQ(Top(), content::panel::kSettings);
    // Back on the main menu the big banner is hidden: its rect is the menu's again.
    ASSERT_TRUE(Press("MenuCanvas/SettingsPanel/BackButton"));
    engine.RunFrames(2);
    EXPECT_FALSE(Shown("AdBigBanner"));
    EXPECT_FALSE(sim.ClickBanner(9999));
}
