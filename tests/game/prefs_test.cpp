#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/sqlite_store.h"
#include "game/state/MyPrefsController.h"
#include "game/state/StoreKeys.h"
#include "tests/temp_dir.h"

namespace {
namespace fs = std::filesystem;
using P = MyPrefsController;

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

// Gives each case a fresh, empty store and takes it away again.
class FreshStore {
public:
    FreshStore() { engine::InstallStore(&store_); }
    ~FreshStore() { engine::InstallStore(nullptr); }
    FreshStore(const FreshStore&) = delete;
    FreshStore& operator=(const FreshStore&) = delete;

private:
    engine::MemoryStore store_;
};

struct PrefsCase {
    const char* what;
    std::function<void()> act;  // runs on a fresh store
    std::function<double()> read;
    double expected;
};

int Raw(const char* key) { return engine::Store().GetInt(key, -99); }

const std::vector<PrefsCase> kCases = {
    // A fresh installation reads every default.
    {"coins default", [] {}, [] { return P::GetCoins(); }, 0},
    {"level default", [] {}, [] { return P::GetCurrentLevel(); }, 0},
    {"mode default", [] {}, [] { return P::GetCurrentMode(); }, 0},
    {"truck default", [] {}, [] { return P::GetCurrentPlayer(); }, 0},
    {"truck 0 flag default", [] {}, [] { return P::CheckIfPlayerUnlocked(0); }, 0},
    {"level 0 flag default", [] {}, [] { return P::CheckIfLevelUnlocked(0, 0); }, 0},
    {"last unlocked default", [] {}, [] { return P::GetLastUnlockedLevel(0); }, 0},
    {"music volume default", [] {}, [] { return P::GetMusicVolume(); }, 1.0},
    {"sounds volume default", [] {}, [] { return P::GetSoundsVolume(); }, 1.0},
    {"controls default", [] {}, [] { return P::GetSelectedControls(); }, 0},
    {"weather default", [] {}, [] { return P::GetCurrentWeather(); }, 0},
    {"start place default", [] {}, [] { return P::GetLocation1(); }, 0},
    {"destination default is a different place", [] {}, [] { return P::GetLocation2(); }, 1},
    {"first load default", [] {}, [] { return P::GetFirstTimeLoad(); }, 0},

    // Level flags: the level after the one named, per mode.
    {"unlock after 4 opens 5", [] { P::SetNextLevelUnlocked(0, 4); },
     [] { return P::CheckIfLevelUnlocked(0, 5); }, 1},
    {"unlock after 4 leaves 4", [] { P::SetNextLevelUnlocked(0, 4); },
     [] { return P::CheckIfLevelUnlocked(0, 4); }, 0},
    {"unlock after -1 opens level 0", [] { P::SetNextLevelUnlocked(0, -1); },
     [] { return P::CheckIfLevelUnlocked(0, 0); }, 1},
    {"modes are independent", [] { P::SetNextLevelUnlocked(0, 0); },
     [] { return P::CheckIfLevelUnlocked(1, 1); }, 0},
    {"unlock after the last int does not overflow", [] { P::SetNextLevelUnlocked(0, kIntMax); },
     [] { return engine::Store().GetInt("Mode0Level2147483648Unlocked"); }, 1},
    {"last unlocked ignores flags",
     [] {
         P::SetNextLevelUnlocked(1, -1);
         P::SetNextLevelUnlocked(1, 3);
     },
     [] { return P::GetLastUnlockedLevel(1); }, 0},
    {"last unlocked per mode", [] { P::SetLastUnlockedLevel(0, 6); },
     [] { return P::GetLastUnlockedLevel(1); }, 0},

    // Coins: read, then write the new balance; not clamped at zero.
    {"subtract below zero",
     [] {
         P::AddCoins(200);
         P::SubtractCoins(300);
     },
     [] { return P::GetCoins(); }, -100},
    {"negative add subtracts",
     [] {
         P::AddCoins(50);
         P::AddCoins(-80);
     },
     [] { return P::GetCoins(); }, -30},
    {"add stops at the int maximum",
     [] {
         P::AddCoins(kIntMax);
         P::AddCoins(1);
     },
     [] { return P::GetCoins(); }, kIntMax},
    {"subtract stops at the int minimum",
     [] {
         P::SubtractCoins(kIntMax);
         P::SubtractCoins(2);
     },
     [] { return P::GetCoins(); }, kIntMin},
    {"subtracting the int minimum", [] { P::SubtractCoins(kIntMin); }, [] { return P::GetCoins(); },
     kIntMax},

    // Composed keys are spelled as plain decimal concatenations.
    {"level flag key", [] { P::SetNextLevelUnlocked(0, 2); },
     [] { return Raw("Mode0Level3Unlocked"); }, 1},
    {"truck flag key", [] { P::UnlockPlayer(2); }, [] { return Raw("PlayerUnlocked2"); }, 1},
    {"last unlocked key", [] { P::SetLastUnlockedLevel(1, 4); },
     [] { return Raw("Mode1LastLevelUnlocked"); }, 4},
    {"flag read from its key", [] { engine::Store().SetInt("Mode1Level12Unlocked", 1); },
     [] { return P::CheckIfLevelUnlocked(1, 12); }, 1},
    {"truck flag read from its key", [] { engine::Store().SetInt("PlayerUnlocked10", 1); },
     [] { return P::CheckIfPlayerUnlocked(10); }, 1},
    {"negative indices compose too", [] { P::UnlockPlayer(-3); },
     [] { return Raw("PlayerUnlocked-3"); }, 1},
    {"first load writes 1", [] { P::SetFirstTimeLoad(); }, [] { return Raw("FirstTimeLoad"); }, 1},
};

TEST(MyPrefsController, EdgeCases) {
    for (const PrefsCase& c : kCases) {
        SCOPED_TRACE(c.what);
        FreshStore fresh;
        c.act();
        EXPECT_EQ(c.read(), c.expected);
    }
}

// Every plain key, spelled and typed as the other screens read it: each setter
// must land on the key, and each getter must read it.
TEST(MyPrefsController, PlainKeysAreSpelledExactly) {
    struct IntKey {
        const char* key;
        std::function<void(int)> set;
        std::function<int()> get;
    };
    const std::vector<IntKey> intKeys = {
        {storekeys::kTotalCoins, [](int v) { P::AddCoins(v); }, P::GetCoins},
        {storekeys::kCurrentLevel, P::SetCurrentLevel, P::GetCurrentLevel},
        {"CurrentMode", P::SetCurrentMode, P::GetCurrentMode},
        {storekeys::kCurrentPlayer, P::SetCurrentPlayer, P::GetCurrentPlayer},
        {"CurrentControls", P::SetSelectedControls, P::GetSelectedControls},
        {"CurrentWeather", P::SetCurrentWeather, P::GetCurrentWeather},
        {"Location1", P::SetLocation1, P::GetLocation1},
        {"Location2", P::SetLocation2, P::GetLocation2},
    };
    for (const IntKey& k : intKeys) {
        SCOPED_TRACE(k.key);
        FreshStore fresh;
        k.set(7);
        EXPECT_EQ(engine::Store().GetInt(k.key, -1), 7);
        engine::Store().SetInt(k.key, 11);
        EXPECT_EQ(k.get(), 11);
    }

    struct FloatKey {
        const char* key;
        std::function<void(float)> set;
        std::function<float()> get;
    };
    const std::vector<FloatKey> floatKeys = {
        {"MusicVolume", P::SetMusicVolume, P::GetMusicVolume},
        {"SoundsVolume", P::SetSoundsVolume, P::GetSoundsVolume},
    };
    for (const FloatKey& k : floatKeys) {
        SCOPED_TRACE(k.key);
        FreshStore fresh;
        k.set(0.25f);
        EXPECT_EQ(engine::Store().GetFloat(k.key, -1.0f), 0.25f);
        engine::Store().SetFloat(k.key, 0.0f);
        EXPECT_EQ(k.get(), 0.0f);
    }
}

TEST(MyPrefsController, ProgressSurvivesClosingAndReopeningTheFile) {
    const testutil::TempDir folder("truck-prefs-test");
    const fs::path file = folder / "progress.db";
    {
        engine::SqliteStore store(file);
        engine::InstallStore(&store);
        P::AddCoins(1200);
        P::SubtractCoins(200);
        P::SetCurrentMode(1);
        P::SetCurrentLevel(5);
        P::SetNextLevelUnlocked(0, 5);
        P::UnlockPlayer(3);
        P::SetMusicVolume(0.3f);
        P::SetLocation2(4);
        engine::Store().SetString(storekeys::kName, "Jürgen");
        engine::InstallStore(nullptr);
    }
    {
        engine::SqliteStore store(file);
        engine::InstallStore(&store);
        EXPECT_EQ(P::GetCoins(), 1000);
        EXPECT_EQ(P::GetCurrentMode(), 1);
        EXPECT_EQ(P::GetCurrentLevel(), 5);
        EXPECT_EQ(P::CheckIfLevelUnlocked(0, 6), 1);
        EXPECT_EQ(P::CheckIfPlayerUnlocked(3), 1);
        EXPECT_EQ(P::GetMusicVolume(), 0.3f);
        EXPECT_EQ(P::GetSoundsVolume(), 1.0f);
        EXPECT_EQ(P::GetLocation2(), 4);
        EXPECT_EQ(engine::Store().GetString(storekeys::kName), "Jürgen");
        engine::InstallStore(nullptr);
    }
}

TEST(MyPrefsController, ItsObjectSurvivesSceneChangesOnceStarted) {
    engine::Engine e;
    e.RegisterScene("A",
                    [](engine::Engine& en) { en.CreateObject("Prefs")->Add<MyPrefsController>(); });
    e.RegisterScene("B", [](engine::Engine& en) { en.CreateObject("Other"); });
    e.LoadSceneNow("A");
    e.Frame();  // its start step marks the object
    e.LoadSceneNow("B");
    EXPECT_NE(e.Find("Prefs"), nullptr);
    EXPECT_NE(e.Find("Other"), nullptr);
}

}  // namespace
