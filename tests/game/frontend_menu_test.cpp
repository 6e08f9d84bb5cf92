// The menu's panel stack, coins, cameras, profile and garage gate, the older
// panel switcher, and the free coins of a rewarded video.
#include "frontend_menu.h"

#include <functional>
#include <string>
#include <vector>

#include "game/ads/MainGameManager.h"
#include "game/frontend/MainMenuController.h"
#include "game/frontend/RewardedVideo.h"
#include "game/frontend/ShopController.h"
#include "game/state/CoinPayout.h"
#include "game/state/MyPrefsController.h"

using frontendtest::MenuTest;
using ::testing::ElementsAre;

TEST_F(MenuTest, FirstStartShowsTheDailyRewardOnceAndOpensTheMainMenuWithOneClick) {
    BuildMenu();
    EXPECT_TRUE(Shown(stack->DailyReward));
    EXPECT_EQ(store.GetInt("Reward", 0), 1);
    EXPECT_EQ(MyPrefsController::GetFirstTimeLoad(), 1);
    EXPECT_EQ(stack->totalCoinsText->text, "0");
    EXPECT_THAT(StackIndices(), ElementsAre(0));
    EXPECT_THAT(ShownPanels(), ElementsAre(0));
    EXPECT_TRUE(Shown(stack->cameras[0]));
    EXPECT_FALSE(Shown(stack->cameras[1]));
    EXPECT_EQ(click->PlayCount(), 1);
}

TEST_F(MenuTest, LaterStartsHideTheDailyRewardAndShowTheSavedProfile) {
    store.SetInt("Reward", 1);
    store.SetString("Name", "Ana");
    store.SetString("Age", "forty");
    store.SetString("Gender", "Not Prefer");
    BuildMenu();
    EXPECT_FALSE(Shown(stack->DailyReward));
    EXPECT_EQ(stack->ShowNameText->text, "Ana");
    EXPECT_EQ(stack->ShowAgeText->text, "forty");
    EXPECT_EQ(stack->ShowGender->text, "Not Prefer");
}

TEST_F(MenuTest, StackPushesPopsAndKeepsTheLastPanel) {
    BuildMenu();
    stack->AddPanelToStackAndLoad(1);
    stack->AddPanelToStackAndLoad(1);  // the same panel may stand on it twice
    EXPECT_THAT(StackIndices(), ElementsAre(0, 1, 1));
    EXPECT_THAT(ShownPanels(), ElementsAre(1));
    stack->RemoveLastPanelFormStack();
    stack->RemoveLastPanelFormStack();
    EXPECT_THAT(ShownPanels(), ElementsAre(0));
    const int clicks = click->PlayCount();
    // Back with one panel does nothing: the menu never goes blank.
    stack->RemoveLastPanelFormStack();
    EXPECT_THAT(StackIndices(), ElementsAre(0));
    EXPECT_THAT(ShownPanels(), ElementsAre(0));
    EXPECT_EQ(click->PlayCount(), clicks);
    // A panel number outside the list is a logged no-op.
    for (int bad : {-1, 13, 1000}) stack->AddPanelToStackAndLoad(bad);
    EXPECT_THAT(StackIndices(), ElementsAre(0));
    EXPECT_TRUE(log.Contains("no menu panel 13"));
}

TEST_F(MenuTest, CoinsAndCameras) {
    BuildMenu();
    store.SetInt("TotalCoins", 200);
    stack->UpdateCoins(-300);
    EXPECT_EQ(stack->totalCoinsText->text, "-100");
    EXPECT_EQ(store.GetInt("TotalCoins"), -100);
    stack->EnableCamera(EnumClass::CameraType::GarageCamera);
    EXPECT_FALSE(Shown(stack->cameras[0]));
    EXPECT_TRUE(Shown(stack->cameras[1]));
    stack->EnableCameraIndex(7);  // not a camera: nothing changes
    EXPECT_TRUE(Shown(stack->cameras[1]));
    stack->EnableCameraIndex(0);
    EXPECT_TRUE(Shown(stack->cameras[0]));
    EXPECT_FALSE(Shown(stack->cameras[1]));
}

struct GateCase {
    const char* name;
    bool hasName;
    const char* storedName;
    int checkprofile;
    int expectedPanel;
    // Read by CTest's test names, which otherwise carry the case's raw bytes.
    friend void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }
};
class GarageGate : public MenuTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(GarageGate, OpensTheGarageOnlyForASavedNameOfThreeCharacters) {
    const GateCase& c = GetParam();
    if (c.hasName) store.SetString("Name", c.storedName);
    store.SetInt("checkprofile", c.checkprofile);
    BuildMenu();
    stack->GarageClicked();
    EXPECT_THAT(StackIndices(), ElementsAre(0, c.expectedPanel));
    EXPECT_THAT(ShownPanels(), ElementsAre(c.expectedPanel));
    const bool garage = c.expectedPanel == 4;
    EXPECT_EQ(Shown(stack->cameras[1]), garage);
    EXPECT_EQ(Shown(stack->cameras[0]), !garage);
}

INSTANTIATE_TEST_SUITE_P(Profiles, GarageGate,
                         ::testing::Values(GateCase{"NoNameWhateverTheCount", false, "", 9, 12},
                                           GateCase{"TwoCharacters", true, "ab", 2, 12},
                                           GateCase{"ThreeWithASpace", true, "a b", 3, 4},
                                           GateCase{"StoredCountDecides", true, "abcdef", 1, 12}),
                         [](const auto& p) { return std::string(p.param.name); });

struct ProfileCase {
    const char* name;
    std::string typedName;
    int gender;
    const char* expectedGender;
    int expectedLength;
    // Read by CTest's test names, which otherwise carry the case's raw bytes.
    friend void PrintTo(const ProfileCase& c, std::ostream* os) { *os << c.name; }
};
class ProfileForm : public MenuTest, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(ProfileForm, SavesAsTypedAndCountsTextUnits) {
    const ProfileCase& c = GetParam();
    BuildMenu();
    stack->NameText->Type(c.typedName);
    stack->AgeText->Type("not a number");
    stack->Gender->SetValue(c.gender);
    stack->Enter_Data();
    EXPECT_EQ(store.GetString("Name"), c.typedName);
    EXPECT_EQ(stack->ShowNameText->text, c.typedName);
    EXPECT_EQ(store.GetString("Age"), "not a number");
    EXPECT_EQ(store.GetString("Gender"), c.expectedGender);
    EXPECT_EQ(stack->ShowGender->text, c.expectedGender);
    EXPECT_EQ(store.GetInt("checkprofile"), c.expectedLength);
    EXPECT_EQ(stack->Checkprofile(), c.expectedLength);
    // The form closes on the saved profile only for a usable name.
    const bool saved = c.expectedLength >= 3;
    EXPECT_EQ(Shown(stack->EditProfilePanel), !saved);
    EXPECT_EQ(Shown(stack->ViewProfilePanel), saved);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ProfileForm,
    ::testing::Values(ProfileCase{"Empty", "", 0, "Male", 0},
                      ProfileCase{"TwoLetters", "Jo", 1, "Female", 2},
                      ProfileCase{"Accented", "Zoë", 2, "Not Prefer", 3},
                      // Outside the basic plane a character is two units.
                      ProfileCase{"OneTruckEmojiIsTwoUnits", "\xF0\x9F\x9A\x9A", 0, "Male", 2},
                      ProfileCase{"Cjk", "\xE5\xA4\xAA\xE9\x83\x8E", 0, "Male", 2},
                      ProfileCase{"MalformedBytesCountOneEach", "\xFF\xFE\x80", 0, "Male", 3},
                      ProfileCase{"VeryLong", std::string(100000, 'x'), 0, "Male", 100000}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MenuTest, ProfileViewAndReEdit) {
    BuildMenu();
    stack->Profilebtn();  // nothing saved yet: empty texts
    EXPECT_TRUE(Shown(stack->ViewProfilePanel));
    EXPECT_EQ(stack->ShowNameText->text, "");
    stack->EditProfilePanel->Hide();
    stack->Close_Profile();
    EXPECT_TRUE(Shown(stack->EditProfilePanel));
    EXPECT_THAT(StackIndices(), ElementsAre(0, 10));
}

TEST_F(MenuTest, OutsidePagesOpenTheBuildsAddresses) {
    BuildMenu(false);
    stack->privacyPolicyAddress = "https://example.org/privacy";
    stack->storePageAddress = "https://example.org/store";
    stack->developerPageAddress = "https://example.org/dev";
    engine.Frame();
    stack->Privacy();
    stack->RateUs();
    stack->More();
    EXPECT_THAT(engine.GetPlatform().OpenedAddresses(),
                ElementsAre("https://example.org/privacy", "https://example.org/store",
                            "https://example.org/dev"));
}

TEST_F(MenuTest, FreeCoinsArePaidOnlyForAWatchedVideo) {
    BuildMenu(false);
    engine::SceneObject* ads = engine.CreateObject("Ads");
    auto* video = ads->Add<StandInRewardedVideo>();
    ads->Add<ShopController>()->freeCoinsonRewarded = 75;
    engine.Frame();
    ASSERT_EQ(RewardedVideoService::Current(), video);

    stack->FreeCoinsClicked();
    EXPECT_TRUE(stack->giveFreeCoins);
    EXPECT_TRUE(video->Showing());
    video->Skip();
    EXPECT_EQ(store.GetInt("TotalCoins"), 0);

    stack->FreeCoinsClicked();
    video->Finish();
    video->Finish();  // a finished video pays once
    EXPECT_EQ(store.GetInt("TotalCoins"), 75);
    EXPECT_EQ(stack->totalCoinsText->text, "75");
    EXPECT_EQ(video->Requests(), 2);

    engine.Destroy(ads);
    engine.Frame();
    EXPECT_EQ(RewardedVideoService::Current(), nullptr);
    stack->FreeCoinsClicked();  // no ads to ask: only the flag and the click
    EXPECT_EQ(store.GetInt("TotalCoins"), 75);
}

// The ads report a watched video without knowing the menu: the shop pays it
// through the one payout, and the balance label follows any payout while the
// menu is there, and none after it is gone.
TEST_F(MenuTest, TheBalanceFollowsEveryPayoutFromAnyRoom) {
    BuildMenu(false);
    engine::SceneObject* shop = engine.CreateObject("Shop");
    shop->Add<ShopController>()->freeCoinsonRewarded = 40;
    engine.Frame();
    MainGameManager::RewardEarned().Announce();
    EXPECT_EQ(store.GetInt("TotalCoins"), 40);
    EXPECT_EQ(stack->totalCoinsText->text, "40");
    CoinPayout::Pay(5);
    EXPECT_EQ(stack->totalCoinsText->text, "45");
    engine.Destroy(shop);
    engine.Frame();
    MainGameManager::RewardEarned().Announce();  // no shop: nothing to pay
    EXPECT_EQ(store.GetInt("TotalCoins"), 45);
    engine.Destroy(&stack->Object());
    engine.Frame();
    EXPECT_EQ(CoinPayout::CoinsChanged().ListenerCount(), 0u);
    CoinPayout::Pay(1);
    EXPECT_EQ(store.GetInt("TotalCoins"), 46);
}

TEST(Notice, AListenerCancelledDuringAnAnnouncementIsNotCalled) {
    Notice notice;
    std::vector<int> heard;
    Notice::Subscription second;
    Notice::Subscription first = notice.Listen([&] {
        heard.push_back(1);
        second.Cancel();
    });
    second = notice.Listen([&] { heard.push_back(2); });
    {
        Notice::Subscription third = notice.Listen([&] { heard.push_back(3); });
        notice.Announce();
    }
    notice.Announce();
    EXPECT_THAT(heard, ElementsAre(1, 3, 1));
    first = Notice::Subscription();
    EXPECT_EQ(notice.ListenerCount(), 0u);
}

struct LevelButtonsCase {
    const char* name;
    int unlocked;
    int expectedEnabled;
    // Read by CTest's test names, which otherwise carry the case's raw bytes.
    friend void PrintTo(const LevelButtonsCase& c, std::ostream* os) { *os << c.name; }
};
class OlderSwitcher : public MenuTest, public ::testing::WithParamInterface<LevelButtonsCase> {};

TEST_P(OlderSwitcher, EnablesLevelButtonsByTheFinishedCount) {
    const LevelButtonsCase& c = GetParam();
    store.SetInt("UnlockedLevels", c.unlocked);
    auto* menu = engine.CreateObject("OldMenu")->Add<MainMenuController>();
    for (int i = 0; i < 13; ++i)
        menu->levelButtons.push_back(
            engine.CreateObject("L" + std::to_string(i))->Add<engine::Button>());
    menu->LoadLevels();
    int enabled = 0;
    for (size_t i = 0; i < menu->levelButtons.size(); ++i) {
        const bool on = menu->levelButtons[i]->interactable;
        enabled += on;
        EXPECT_EQ(on, static_cast<int>(i) < c.expectedEnabled) << "button " << i;
    }
    EXPECT_EQ(enabled, c.expectedEnabled);
}

INSTANTIATE_TEST_SUITE_P(Counts, OlderSwitcher,
                         ::testing::Values(LevelButtonsCase{"None", 0, 1},
                                           LevelButtonsCase{"Negative", -1, 0},
                                           LevelButtonsCase{"Four", 4, 5},
                                           LevelButtonsCase{"MoreThanButtons", 20, 13}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(MenuTest, OlderSwitcherPicksPanelsByExactNameAndRecordsTheLevel) {
    auto* menu = engine.CreateObject("OldMenu")->Add<MainMenuController>();
    engine::SceneObject* main = engine.CreateObject("MainMenuPanel");
    engine::SceneObject* levels = engine.CreateObject("LevelsPanel");
    menu->panels = {main, levels};
    engine.Frame();  // its start opens "MainMenuPanel"
    EXPECT_TRUE(main->Shown());
    EXPECT_FALSE(levels->Shown());
    menu->LoadPanel("levelspanel");  // case matters: nothing matches, all hidden
    EXPECT_FALSE(main->Shown());
    EXPECT_FALSE(levels->Shown());
    menu->LoadGamePlay(7);
    EXPECT_EQ(store.GetInt("CurrentLevel"), 7);
    EXPECT_EQ(engine.SceneName(), "Menu");
}

TEST_F(MenuTest, TheStandInVideoStepsAsideForARealService) {
    struct Network : RewardedVideoService {
        int asked = 0;
        void ShowRewardedVideo(std::function<void()> onEarned) override {
            ++asked;
            onEarned();
        }
    } network;
    RewardedVideoService::Install(&network);
    BuildMenu(false);
    engine::SceneObject* ads = engine.CreateObject("Ads");
    auto* standIn = ads->Add<StandInRewardedVideo>();
    ads->Add<ShopController>()->freeCoinsonRewarded = 30;
    engine.Frame();
    EXPECT_EQ(RewardedVideoService::Current(), &network);
    stack->FreeCoinsClicked();
    EXPECT_EQ(network.asked, 1);
    EXPECT_FALSE(standIn->Showing());
    EXPECT_EQ(stack->totalCoinsText->text, "30");
}
