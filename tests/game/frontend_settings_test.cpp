// Settings and menu sound, achievements, the daily-reward panel, and the
// splash and loading screens' timed bars.
#include <limits>
#include <string>
#include <vector>

#include "frontend_menu.h"
#include "game/frontend/Achivements.h"
#include "game/frontend/SettingsController.h"
#include "game/frontend/SplashController.h"
#include "game/state/MyPrefsController.h"
#include "kits/extras/DailyRewards.h"
#include "kits/vehicle/TruckController.h"

using frontendtest::MenuTest;

namespace {

struct SettingsTest : MenuTest {
    SettingsController* settings = nullptr;
    std::vector<engine::SceneObject*> highlights;

    void BuildSettings() {
        BuildMenu(false);
        settings = system->Add<SettingsController>();
        settings->musicOn = engine.CreateObject("MusicOn");
        settings->musicOff = engine.CreateObject("MusicOff");
        settings->soundOn = engine.CreateObject("SoundOn");
        settings->soundOff = engine.CreateObject("SoundOff");
        for (int i = 0; i < 4; ++i)
            highlights.push_back(engine.CreateObject("Scheme" + std::to_string(i)));
        settings->controlsSelectedObjects = highlights;
        engine.Frame();
    }
    int Highlighted() const {
        int shown = -1, count = 0;
        for (size_t i = 0; i < highlights.size(); ++i)
            if (highlights[i]->Shown()) shown = static_cast<int>(i), ++count;
        return count == 1 ? shown : -2;
    }
};

kits::MobileControlMode Mode() { return kits::VehicleSettings::Instance().mobileController; }

}  // namespace

TEST_F(SettingsTest, FreshStartSelectsTouchButtonsAndSwitchesMusicAndSoundsOn) {
    kits::VehicleSettings::Instance().mobileController = kits::MobileControlMode::Joystick;
    MenuSoundController::isSound = false;
    BuildSettings();
    EXPECT_EQ(Highlighted(), 0);
    EXPECT_TRUE(store.HasKey("CurrentControls"));
    EXPECT_EQ(store.GetInt("CurrentControls"), 0);
    EXPECT_EQ(Mode(), kits::MobileControlMode::Buttons);
    EXPECT_TRUE(MenuSoundController::isMusic);
    EXPECT_TRUE(MenuSoundController::isSound);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(settings->musicOn->Shown());
    EXPECT_FALSE(settings->musicOff->Shown());
    EXPECT_TRUE(settings->soundOn->Shown());
    EXPECT_TRUE(log.Contains("Music on"));
}

struct SchemeCase {
    const char* name;
    int scheme;
    kits::MobileControlMode expected;
    // Read by CTest's test names, which otherwise carry the case's raw bytes.
    friend void PrintTo(const SchemeCase& c, std::ostream* os) { *os << c.name; }
};
class ControlSchemes : public SettingsTest, public ::testing::WithParamInterface<SchemeCase> {};

TEST_P(ControlSchemes, StoreHighlightAndWriteThePackageMode) {
    const SchemeCase& c = GetParam();
    BuildSettings();
    kits::VehicleSettings::Instance().mobileController = kits::MobileControlMode::Joystick;
    settings->EnableControls(c.scheme);
    EXPECT_EQ(store.GetInt("CurrentControls"), c.scheme);
    EXPECT_EQ(Mode(), c.expected);
    if (c.scheme >= 0 && c.scheme < 4)
        EXPECT_EQ(Highlighted(), c.scheme);
    else
        for (engine::SceneObject* h : highlights) EXPECT_FALSE(h->Shown());
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, ControlSchemes,
    ::testing::Values(SchemeCase{"Buttons", 0, kits::MobileControlMode::Buttons},
                      SchemeCase{"SteeringWheel", 1, kits::MobileControlMode::SteeringWheel},
                      SchemeCase{"Tilt", 2, kits::MobileControlMode::Tilt},
                      SchemeCase{"UnknownLeavesThePackageAlone", 3,
                                 kits::MobileControlMode::Joystick},
                      SchemeCase{"NoHighlightForIt", 42, kits::MobileControlMode::Joystick},
                      SchemeCase{"Negative", -5, kits::MobileControlMode::Joystick}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SettingsTest, MusicOffStopsItAndSoundsOffSilenceTheClick) {
    BuildSettings();
    settings->MusicEnable(false);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_TRUE(settings->musicOff->Shown());
    EXPECT_FALSE(settings->musicOn->Shown());
    EXPECT_TRUE(log.Contains("Music off"));

    settings->SoundEnable(false);
    EXPECT_TRUE(settings->soundOff->Shown());
    const int clicks = click->PlayCount();
    stack->AddPanelToStackAndLoad(1);
    stack->RemoveLastPanelFormStack();
    EXPECT_EQ(click->PlayCount(), clicks);
    settings->SoundEnable(true);
    EXPECT_EQ(click->PlayCount(), clicks + 1);
}

TEST_F(SettingsTest, VolumesAreStoredThenReadBackAndRestoredAtTheNextStart) {
    BuildMenu(false);
    auto* musicSlider = engine.CreateObject("MusicSlider")->Add<engine::Slider>();
    auto* soundSlider = engine.CreateObject("SoundSlider")->Add<engine::Slider>();
    sound->musicVolumeSlider = musicSlider;
    sound->soundVolumeSlider = soundSlider;
    auto* horn = engine.CreateObject("Horn")->Add<engine::SoundSource>();
    sound->soundsAudios.push_back(horn);
    store.SetFloat("MusicVolume", 0.3f);
    store.SetFloat("SoundsVolume", 0.6f);
    engine.Frame();  // the start applies the stored volumes
    EXPECT_FLOAT_EQ(musicSlider->Value(), 0.3f);
    EXPECT_FLOAT_EQ(soundSlider->Value(), 0.6f);
    EXPECT_FLOAT_EQ(music->volume, 0.3f);
    EXPECT_FLOAT_EQ(horn->volume, 0.6f);

    sound->AdjustSoundsVolumeCustom(0.5f);
    EXPECT_FLOAT_EQ(soundSlider->Value(), 0.5f);
    EXPECT_FLOAT_EQ(store.GetFloat("SoundsVolume"), 0.5f);
    EXPECT_FLOAT_EQ(click->volume, 0.5f);
    EXPECT_FLOAT_EQ(horn->volume, 0.5f);
    sound->AdjustMusicVolumeCustom(0.0f);
    EXPECT_FLOAT_EQ(store.GetFloat("MusicVolume"), 0.0f);
    EXPECT_FLOAT_EQ(music->volume, 0.0f);
}

TEST_F(SettingsTest, StoredValuesOutOfRangeDoNotBreakTheStart) {
    store.SetInt("CurrentControls", 99);
    store.SetFloat("MusicVolume", 7.5f);
    store.SetFloat("SoundsVolume", -3.0f);
    BuildSettings();
    EXPECT_EQ(store.GetInt("CurrentControls"), 99);
    for (engine::SceneObject* h : highlights) EXPECT_FALSE(h->Shown());
}

namespace {

struct AchievementsTest : MenuTest {
    Achivements* achievements = nullptr;
    void BuildPanel() {
        engine::SceneObject* panel = engine.CreateObject("Achievements");
        achievements = panel->Add<Achivements>();
        for (int i = 0; i < 4; ++i) {
            Torvik t;
            t.Claim = engine.CreateObject("Claim" + std::to_string(i), panel);
            t.UnClaim = engine.CreateObject("UnClaim" + std::to_string(i), panel);
            t.Mark = engine.CreateObject("Mark" + std::to_string(i), panel);
            t.Claim->Hide();
            t.Mark->Hide();
            achievements->Array.push_back(t);
        }
        engine.Frame();
    }
    int Claimable() const {
        int found = -1;
        for (size_t i = 0; i < achievements->Array.size(); ++i)
            if (achievements->Array[i].Claim->Shown() && !achievements->Array[i].UnClaim->Shown())
                found = static_cast<int>(i);
        return found;
    }
};

struct MilestoneCase {
    const char* name;
    int unlockedLevels;
    int entry;  // -1: none
    // Read by CTest's test names, which otherwise carry the case's raw bytes.
    friend void PrintTo(const MilestoneCase& c, std::ostream* os) { *os << c.name; }
};
class Milestones : public AchievementsTest, public ::testing::WithParamInterface<MilestoneCase> {};

}  // namespace

TEST_P(Milestones, OnlyAnExactCountIsClaimableAndEachPaysOnce) {
    const MilestoneCase& c = GetParam();
    store.SetInt("UnlockedLevels", c.unlockedLevels);
    store.SetInt("TotalCoins", 10);
    BuildPanel();
    EXPECT_EQ(Claimable(), c.entry);
    achievements->Claim1();
    achievements->Claim1();  // a second claim in the same visit
    const int paid = c.entry < 0 ? 0 : 50;
    EXPECT_EQ(store.GetInt("TotalCoins"), 10 + paid);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(achievements->Array[static_cast<size_t>(i)].Mark->Shown(), i == c.entry);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, Milestones,
    ::testing::Values(MilestoneCase{"Zero", 0, -1}, MilestoneCase{"Three", 3, 0},
                      MilestoneCase{"Four", 4, -1}, MilestoneCase{"Five", 5, -1},
                      MilestoneCase{"Nine", 9, 2}, MilestoneCase{"Twelve", 12, 3},
                      MilestoneCase{"Thirteen", 13, -1}),
    [](const auto& p) { return std::string(p.param.name); });

// A balance another tool stored at the top of the range reads as the
// largest int; a claim on it must not wrap the purse round to a debt.
TEST_F(AchievementsTest, AClaimOnAFullPurseLeavesItFull) {
    store.SetInt("UnlockedLevels", 3);
    store.SetInt("TotalCoins", std::numeric_limits<int>::max());
    BuildPanel();
    achievements->Claim1();
    EXPECT_EQ(store.GetInt("TotalCoins"), std::numeric_limits<int>::max());
    EXPECT_EQ(store.GetInt(Achivements::ClaimedKey(0)), 1);
}

TEST_F(AchievementsTest, AClaimHoldsAfterARestartAndTheBalanceTextWaitsForARefresh) {
    store.SetInt("UnlockedLevels", 6);
    BuildMenu();
    BuildPanel();
    achievements->Claim1();
    EXPECT_EQ(store.GetInt("TotalCoins"), 50);
    EXPECT_EQ(stack->totalCoinsText->text, "0");
    stack->UpdateCoins(0);
    EXPECT_EQ(stack->totalCoinsText->text, "50");

    // The next visit starts with the mark shown and pays nothing more.
    engine.Destroy(&achievements->Object());
    engine.Frame();
    BuildPanel();
    EXPECT_TRUE(achievements->Array[1].Mark->Shown());
    achievements->Claim1();
    EXPECT_EQ(store.GetInt("TotalCoins"), 50);
}

TEST_F(MenuTest, DailyRewardsHandOutOnePrizeADayUnderTheirOwnKey) {
    int64_t day = 20000;
    engine::SceneObject* panel = engine.CreateObject("Daily");
    auto* rewards = panel->Add<kits::DailyRewards>();
    rewards->today = [&day] { return day; };
    rewards->claimButton = engine.CreateObject("Claim", panel)->Add<engine::Button>();
    for (int d = 0; d < 7; ++d)
        rewards->dayTaken.push_back(engine.CreateObject("Day" + std::to_string(d), panel));
    store.SetInt("TotalCoins", 5);
    EXPECT_TRUE(rewards->CanClaim());
    rewards->Claim();
    rewards->Claim();
    EXPECT_EQ(store.GetInt("MY_REWARD_KEY"), 1);
    EXPECT_FALSE(rewards->claimButton->interactable);
    EXPECT_TRUE(rewards->dayTaken[0]->Shown());
    EXPECT_FALSE(rewards->dayTaken[1]->Shown());
    ++day;
    rewards->Claim();
    EXPECT_EQ(store.GetInt("MY_REWARD_KEY"), 2);
    EXPECT_EQ(store.GetInt("TotalCoins"), 5);  // prizes are not coins
    // A damaged day reads as "not claimed today", never as a crash.
    store.SetString("MY_REWARD_KEY_Day", "yesterday-ish");
    EXPECT_TRUE(rewards->CanClaim());
    store.SetInt("MY_REWARD_KEY_Day", 3);
    EXPECT_TRUE(rewards->CanClaim());
}

namespace {

struct BarCase {
    const char* name;
    bool splash;
    float lerpDuration, startValue, endValue;
    double frameTime;
    double loadsAfter;  // seconds of game time, within one frame
    // Read by CTest's test names, which otherwise carry the case's raw bytes.
    friend void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }
};

class TimedBars : public ::testing::TestWithParam<BarCase> {};

}  // namespace

TEST_P(TimedBars, FillThenLoadTheNextSceneOnTime) {
    const BarCase& c = GetParam();
    engine::EngineOptions options;
    options.frameTime = c.frameTime;
    engine::Engine engine(options);
    for (const char* name : {"Start", "MainMenu", "GamePlay"})
        engine.RegisterScene(name, [](engine::Engine&) {});
    engine.LoadSceneNow("Start");
    engine::SceneObject* barObject = engine.CreateObject("Bar");
    barObject->SurviveSceneChanges();  // read after the load
    engine::Slider* bar = barObject->Add<engine::Slider>();
    bar->SetValueWithoutNotify(0.5f);
    const char* next = c.splash ? "MainMenu" : "GamePlay";
    std::vector<float> values;
    {
        engine::Engine::BuildScope scope(engine);
        engine::SceneObject* o = engine.CreateObject("Screen");
        if (c.splash) {
            auto* s = o->Add<SplashController>();
            s->lerpDuration = c.lerpDuration, s->startValue = c.startValue,
            s->endValue = c.endValue;
            s->loadingSlider = bar;
        } else {
            auto* s = o->Add<LoadingHandler>();
            s->lerpDuration = c.lerpDuration, s->startValue = c.startValue,
            s->endValue = c.endValue;
            s->loadingSlider = bar;
        }
    }
    double loadedAt = -1;
    float last = 0;
    while (engine.Time() < 20 && loadedAt < 0) {
        engine.Frame();
        last = bar->Value();
        values.push_back(last);
        if (engine.SceneName() == next) loadedAt = engine.Time();
        // The splash leaves its bar alone through its first wait.
        if (c.splash && engine.Time() < 3 - 1e-6) {
            ASSERT_FLOAT_EQ(bar->Value(), 0.5f) << "at " << engine.Time();
        }
    }
    // Within the frame that starts it and the frame that crosses the time.
    EXPECT_NEAR(loadedAt, c.loadsAfter, 2 * c.frameTime + 1e-6) << "last bar " << last;
    EXPECT_FLOAT_EQ(last, c.endValue);
    // Values move one way only, from start to end.
    for (size_t i = 1; i < values.size(); ++i) {
        if (c.splash && values[i - 1] == 0.5f) continue;
        if (c.endValue >= c.startValue)
            EXPECT_GE(values[i], values[i - 1] - 1e-6f);
        else
            EXPECT_LE(values[i], values[i - 1] + 1e-6f);
    }
}

INSTANTIATE_TEST_SUITE_P(Bars, TimedBars,
                         ::testing::Values(BarCase{"SplashDefaults", true, 3, 0, 1, 1.0 / 60, 6},
                                           BarCase{"SplashNoFill", true, 0, 0, 1, 1.0 / 60, 3},
                                           BarCase{"SplashEmpties", true, 3, 1, 0, 1.0 / 60, 6},
                                           BarCase{"SplashLongFrames", true, 3, 0, 1, 4.0, 8},
                                           BarCase{"LoadingDefaults", false, 3, 0, 1, 1.0 / 60, 6},
                                           BarCase{"LoadingNoFill", false, -1, 0, 1, 1.0 / 60, 3},
                                           BarCase{"LoadingLongFrame", false, 3, 0, 1, 5.0, 10}),
                         [](const auto& p) { return std::string(p.param.name); });
