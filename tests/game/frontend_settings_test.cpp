// Settings and menu sound, achievements, the daily-reward panel, and the
// splash and loading screens' timed bars.
#include <functional>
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
#include "tests/game/recording_store.h"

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
    // Bit i set: entry i shows its claimable look.
    int Claimable() const {
        int found = 0;
        for (size_t i = 0; i < achievements->Array.size(); ++i)
            if (achievements->Array[i].Claim->Shown() && !achievements->Array[i].UnClaim->Shown())
                found |= 1 << i;
        return found;
    }
    int Marked() const {
        int found = 0;
        for (size_t i = 0; i < achievements->Array.size(); ++i)
            if (achievements->Array[i].Mark->Shown()) found |= 1 << i;
        return found;
    }
};

struct MilestoneCase {
    const char* name;
    int unlockedLevels;
    int reached;  // bit i: entry i's milestone is reached
    // Read by CTest's test names, which otherwise carry the case's raw bytes.
    friend void PrintTo(const MilestoneCase& c, std::ostream* os) { *os << c.name; }
};
class Milestones : public AchievementsTest, public ::testing::WithParamInterface<MilestoneCase> {};

}  // namespace

// A milestone passed stays claimable until it is claimed; each claim pays the
// first one waiting, and each milestone pays once.
TEST_P(Milestones, EveryMilestoneReachedIsClaimableAndEachPaysOnce) {
    const MilestoneCase& c = GetParam();
    store.SetInt("UnlockedLevels", c.unlockedLevels);
    store.SetInt("TotalCoins", 10);
    BuildPanel();
    EXPECT_EQ(Claimable(), c.reached);
    int claims = 0;
    for (int bit = 1; bit < 16; bit <<= 1) claims += (c.reached & bit) != 0;
    for (int i = 0; i < claims + 2; ++i) achievements->Claim1();  // two taps too many
    EXPECT_EQ(store.GetInt("TotalCoins"), 10 + 50 * claims);
    EXPECT_EQ(Marked(), c.reached);
    EXPECT_EQ(Claimable(), 0);  // claimed entries lose their button
    for (size_t i = 0; i < 4; ++i)
        if (c.reached & (1 << i)) {
            EXPECT_FALSE(achievements->Array[i].Claim->Shown()) << i;
            EXPECT_FALSE(achievements->Array[i].UnClaim->Shown()) << i;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Counts, Milestones,
    ::testing::Values(MilestoneCase{"Zero", 0, 0}, MilestoneCase{"Two", 2, 0},
                      MilestoneCase{"Three", 3, 0b0001}, MilestoneCase{"Five", 5, 0b0001},
                      MilestoneCase{"Nine", 9, 0b0111}, MilestoneCase{"Twelve", 12, 0b1111},
                      MilestoneCase{"Thirteen", 13, 0b1111}, MilestoneCase{"Negative", -4, 0}),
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

    // The next visit starts with the mark shown, the milestone not yet
    // claimed still waiting, and pays only that one.
    engine.Destroy(&achievements->Object());
    engine.Frame();
    BuildPanel();
    EXPECT_EQ(Marked(), 0b01);
    EXPECT_EQ(Claimable(), 0b10);
    achievements->Claim1();
    achievements->Claim1();
    EXPECT_EQ(store.GetInt("TotalCoins"), 100);
    EXPECT_EQ(Marked(), 0b11);
}

// A claim's mark and coins land together; a refused one pays nothing and
// leaves the milestone claimable.
TEST_F(AchievementsTest, AClaimIsOneTransactionAndARefusedOneChangesNothing) {
    storetest::RecordingStore recording;
    engine::InstallStore(&recording);
    recording.SetInt("UnlockedLevels", 3);
    BuildPanel();
    recording.looseWrites.clear();
    recording.refuseCommits = true;
    achievements->Claim1();
    EXPECT_EQ(recording.GetInt("TotalCoins"), 0);
    EXPECT_FALSE(recording.HasKey(Achivements::ClaimedKey(0)));
    EXPECT_EQ(Marked(), 0);
    EXPECT_EQ(Claimable(), 0b1);
    recording.refuseCommits = false;
    achievements->Claim1();
    EXPECT_EQ(recording.commits, 1);
    EXPECT_TRUE(recording.looseWrites.empty());
    EXPECT_EQ(recording.GetInt("TotalCoins"), 50);
    EXPECT_EQ(Marked(), 0b1);
}

namespace {

struct DailyTest : MenuTest {
    int64_t day = 20000;
    kits::DailyRewards* rewards = nullptr;
    void BuildPanel() {
        engine::SceneObject* panel = engine.CreateObject("Daily");
        panel->Hide();
        rewards = panel->Add<kits::DailyRewards>();
        rewards->today = [this] { return day; };
        rewards->payPrize = [](int coins) { MyPrefsController::AddCoins(coins); };
        rewards->claimButton = engine.CreateObject("Claim", panel)->Add<engine::Button>();
        rewards->statusText = engine.CreateObject("Status", panel)->Add<engine::Label>();
        for (int d = 0; d < kits::DailyRewards::kCycle; ++d) {
            rewards->dayTaken.push_back(engine.CreateObject("Day" + std::to_string(d), panel));
            rewards->dayToday.push_back(engine.CreateObject("Today" + std::to_string(d), panel));
            rewards->dayPrize.push_back(
                engine.CreateObject("Prize" + std::to_string(d), panel)->Add<engine::Label>());
        }
        panel->Show();  // the panel reads the store as it opens
        engine.Frame();
    }
    // Coins one claim on `on` paid.
    int ClaimOn(int64_t on) {
        day = on;
        const int before = engine::Store().GetInt("TotalCoins");
        rewards->Claim();
        return engine::Store().GetInt("TotalCoins") - before;
    }
    int Taken() const {
        int n = 0;
        for (engine::SceneObject* t : rewards->dayTaken) n += t->Shown() ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(DailyTest, PrizesArePaidIntoTheBalanceAndCountedUnderTheirOwnKey) {
    store.SetInt("TotalCoins", 5);
    BuildPanel();
    for (int d = 0; d < kits::DailyRewards::kCycle; ++d)
        EXPECT_EQ(rewards->dayPrize[static_cast<size_t>(d)]->text,
                  std::to_string(50 + 25 * d) + " COINS");
    EXPECT_EQ(rewards->statusText->text, "Today's prize: 50 coins");
    EXPECT_TRUE(rewards->claimButton->interactable);
    EXPECT_EQ(ClaimOn(day), 50);
    EXPECT_EQ(ClaimOn(day), 0);
    EXPECT_EQ(store.GetInt("TotalCoins"), 55);
    EXPECT_EQ(store.GetInt("MY_REWARD_KEY"), 1);
    EXPECT_FALSE(rewards->claimButton->interactable);
    EXPECT_EQ(rewards->statusText->text, "Claimed today. Tomorrow: 75 coins");
    EXPECT_EQ(Taken(), 1);
    EXPECT_TRUE(rewards->dayTaken[0]->Shown());
}

// Today's tile, and it alone, is marked: the prize to take, then the one
// taken, then tomorrow's; a broken streak starts again from the first.
TEST_F(DailyTest, TodaysTileIsMarkedInEveryState) {
    BuildPanel();
    auto marked = [&] {
        std::vector<int> out;
        for (int d = 0; d < kits::DailyRewards::kCycle; ++d)
            if (rewards->dayToday[static_cast<size_t>(d)]->Shown()) out.push_back(d);
        return out;
    };
    EXPECT_EQ(marked(), std::vector<int>{0});
    ClaimOn(day);
    EXPECT_EQ(marked(), std::vector<int>{0});
    day += 1;
    rewards->Object().Hide();
    rewards->Object().Show();
    EXPECT_EQ(marked(), std::vector<int>{1});
    ClaimOn(day);
    day += 3;
    rewards->Object().Hide();
    rewards->Object().Show();
    EXPECT_EQ(marked(), std::vector<int>{0});
}

// The day, the streak, the count and the coins land together.
TEST_F(DailyTest, AClaimIsOneTransactionAndARefusedOneChangesNothing) {
    storetest::RecordingStore recording;
    engine::InstallStore(&recording);
    BuildPanel();
    recording.refuseCommits = true;
    EXPECT_EQ(ClaimOn(day), 0);
    EXPECT_FALSE(recording.HasKey("MY_REWARD_KEY"));
    EXPECT_TRUE(rewards->CanClaim());
    EXPECT_TRUE(rewards->claimButton->interactable);
    recording.refuseCommits = false;
    EXPECT_EQ(ClaimOn(day), 50);
    EXPECT_EQ(recording.commits, 1);
    EXPECT_TRUE(recording.looseWrites.empty());
    EXPECT_EQ(recording.GetInt("MY_REWARD_KEY"), 1);
}

// Claim days in order and the coins each claim paid.
TEST_F(DailyTest, TheScheduleGrowsOverAStreakAndStartsOverAfterAMissedDay) {
    struct Case {
        const char* name;
        std::vector<std::pair<int64_t, int>> claims;  // day, coins paid
    };
    const std::vector<Case> cases = {
        {"nine days in a row: capped from the seventh",
         {{0, 50}, {1, 75}, {2, 100}, {3, 125}, {4, 150}, {5, 175}, {6, 200}, {7, 200}, {8, 200}}},
        {"a missed day starts over", {{0, 50}, {1, 75}, {2, 100}, {4, 50}, {5, 75}}},
        {"the same day twice", {{0, 50}, {0, 0}, {1, 75}, {1, 0}}},
        {"a clock set back pays nothing until the claimed day has passed",
         {{10, 50}, {9, 0}, {3, 0}, {10, 0}, {11, 75}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::MemoryStore fresh;
        engine::InstallStore(&fresh);
        BuildPanel();
        for (const auto& [on, coins] : c.claims) EXPECT_EQ(ClaimOn(on), coins) << "day " << on;
        engine.Destroy(&rewards->Object());
        engine.Frame();
    }
}

// Stored values the game never writes: each panel opens without a crash,
// pays at most one prize today, and leaves sane values behind.
TEST_F(DailyTest, DamagedStoredValuesNeverCrashThePanelNorPayTwice) {
    struct Case {
        const char* name;
        std::function<void(engine::MemoryStore&)> store;
        int paid;                // by two claims today
        int count;               // MY_REWARD_KEY afterwards
        int64_t nextPaidIn = 1;  // days until a claim pays again
    };
    const std::string yesterday = std::to_string(day - 1);
    const std::vector<Case> cases = {
        {"streak negative",
         [&](auto& s) {
             s.SetString("MY_REWARD_KEY_Day", yesterday);
             s.SetInt("MY_REWARD_KEY_Streak", -5);
         },
         50, 1},
        {"streak at the int limit",
         [&](auto& s) {
             s.SetString("MY_REWARD_KEY_Day", yesterday);
             s.SetInt("MY_REWARD_KEY_Streak", std::numeric_limits<int>::max());
         },
         200, 1},
        {"streak as text", [&](auto& s) { s.SetString("MY_REWARD_KEY_Streak", "many"); }, 50, 1},
        {"last day in the future: the clock was set back",
         [&](auto& s) { s.SetString("MY_REWARD_KEY_Day", std::to_string(day + 3)); }, 0, 0, 4},
        {"last day centuries ahead",
         [&](auto& s) { s.SetString("MY_REWARD_KEY_Day", "99999999999"); }, 50, 1},
        {"last day beyond 64 bits",
         [&](auto& s) { s.SetString("MY_REWARD_KEY_Day", "999999999999999999999999"); }, 50, 1},
        {"last day garbage", [&](auto& s) { s.SetString("MY_REWARD_KEY_Day", "yesterday-ish"); },
         50, 1},
        {"last day empty", [&](auto& s) { s.SetString("MY_REWARD_KEY_Day", ""); }, 50, 1},
        {"last day negative", [&](auto& s) { s.SetString("MY_REWARD_KEY_Day", "-40"); }, 50, 1},
        {"last day the lowest 64-bit number",
         [&](auto& s) { s.SetString("MY_REWARD_KEY_Day", "-9223372036854775808"); }, 50, 1},
        {"last day an int", [&](auto& s) { s.SetInt("MY_REWARD_KEY_Day", 3); }, 50, 1},
        {"count as text", [&](auto& s) { s.SetString("MY_REWARD_KEY", "lots"); }, 50, 1},
        {"count negative", [&](auto& s) { s.SetInt("MY_REWARD_KEY", -7); }, 50, 1},
        {"count at the int limit",
         [&](auto& s) { s.SetInt("MY_REWARD_KEY", std::numeric_limits<int>::max()); }, 50,
         std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::MemoryStore fresh;
        engine::InstallStore(&fresh);
        c.store(fresh);
        BuildPanel();
        EXPECT_EQ(rewards->claimButton->interactable, c.paid > 0);
        EXPECT_EQ(ClaimOn(day) + ClaimOn(day), c.paid);
        EXPECT_EQ(fresh.GetInt("MY_REWARD_KEY"), c.count);
        EXPECT_FALSE(rewards->CanClaim());
        EXPECT_FALSE(rewards->claimButton->interactable);
        // A later day pays once more, whatever was stored before.
        const int64_t next = day + c.nextPaidIn;
        EXPECT_EQ(ClaimOn(next - 1), 0);
        EXPECT_GT(ClaimOn(next), 0);
        EXPECT_EQ(ClaimOn(next), 0);
        engine.Destroy(&rewards->Object());
        engine.Frame();
        day = 20000;
    }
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
