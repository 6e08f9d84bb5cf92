#include "game/state/MyPrefsController.h"

#include <cstdint>
#include <limits>
#include <string>

#include "engine/scene_object.h"
#include "engine/store.h"
#include "game/state/StoreKeys.h"

static_assert(sizeof(int) == sizeof(int32_t), "stored ints are 32-bit");

namespace {

constexpr const char* kCurrentMode = "CurrentMode";
constexpr const char* kMusicVolume = storekeys::kMusicVolume;
constexpr const char* kSoundsVolume = storekeys::kSoundsVolume;
constexpr const char* kCurrentControls = "CurrentControls";
constexpr const char* kCurrentWeather = "CurrentWeather";
constexpr const char* kLocation1 = "Location1";
constexpr const char* kLocation2 = "Location2";
constexpr const char* kFirstTimeLoad = "FirstTimeLoad";

// Composed keys are plain decimal concatenations ("PlayerUnlocked2",
// "Mode0Level3Unlocked", "Mode1LastLevelUnlocked"). Indices are taken as
// 64-bit so "level + 1" cannot overflow for any int.
std::string PlayerUnlockedKey(int64_t playerIndex) {
    return "PlayerUnlocked" + std::to_string(playerIndex);
}
std::string LevelUnlockedKey(int64_t modeIndex, int64_t levelIndex) {
    return "Mode" + std::to_string(modeIndex) + "Level" + std::to_string(levelIndex) + "Unlocked";
}
std::string LastLevelUnlockedKey(int64_t modeIndex) {
    return "Mode" + std::to_string(modeIndex) + "LastLevelUnlocked";
}

// The balance is not clamped at zero, but it must not wrap either: adding coins
// to a huge balance may never turn it negative, so it stops at the int limits.
int Saturate(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int>(value);
}

}  // namespace

int MyPrefsController::GetCoins() { return engine::Store().GetInt(storekeys::kTotalCoins, 0); }
void MyPrefsController::AddCoins(int coinsToAdd) {
    engine::Store().SetInt(storekeys::kTotalCoins,
                           Saturate(int64_t{GetCoins()} + int64_t{coinsToAdd}));
}
void MyPrefsController::SubtractCoins(int coinsToSubtract) {
    engine::Store().SetInt(storekeys::kTotalCoins,
                           Saturate(int64_t{GetCoins()} - int64_t{coinsToSubtract}));
}

int MyPrefsController::GetCurrentLevel() {
    return engine::Store().GetInt(storekeys::kCurrentLevel, 0);
}
void MyPrefsController::SetCurrentLevel(int currentLevel) {
    engine::Store().SetInt(storekeys::kCurrentLevel, currentLevel);
}
int MyPrefsController::GetCurrentMode() { return engine::Store().GetInt(kCurrentMode, 0); }
void MyPrefsController::SetCurrentMode(int modeIndex) {
    engine::Store().SetInt(kCurrentMode, modeIndex);
}
int MyPrefsController::GetCurrentPlayer() {
    return engine::Store().GetInt(storekeys::kCurrentPlayer, 0);
}
void MyPrefsController::SetCurrentPlayer(int playerIndex) {
    engine::Store().SetInt(storekeys::kCurrentPlayer, playerIndex);
}

int MyPrefsController::CheckIfPlayerUnlocked(int playerIndex) {
    return engine::Store().GetInt(PlayerUnlockedKey(playerIndex), 0);
}
void MyPrefsController::UnlockPlayer(int playerIndex) {
    engine::Store().SetInt(PlayerUnlockedKey(playerIndex), 1);
}

int MyPrefsController::CheckIfLevelUnlocked(int modeIndex, int levelIndex) {
    return engine::Store().GetInt(LevelUnlockedKey(modeIndex, levelIndex), 0);
}
void MyPrefsController::SetNextLevelUnlocked(int modeIndex, int levelIndex) {
    engine::Store().SetInt(LevelUnlockedKey(modeIndex, int64_t{levelIndex} + 1), 1);
}
int MyPrefsController::GetLastUnlockedLevel(int modeIndex) {
    return engine::Store().GetInt(LastLevelUnlockedKey(modeIndex), 0);
}
void MyPrefsController::SetLastUnlockedLevel(int modeIndex, int levelIndex) {
    engine::Store().SetInt(LastLevelUnlockedKey(modeIndex), levelIndex);
}

float MyPrefsController::GetMusicVolume() { return engine::Store().GetFloat(kMusicVolume, 1.0f); }
void MyPrefsController::SetMusicVolume(float newMusicVolume) {
    engine::Store().SetFloat(kMusicVolume, newMusicVolume);
}
float MyPrefsController::GetSoundsVolume() { return engine::Store().GetFloat(kSoundsVolume, 1.0f); }
void MyPrefsController::SetSoundsVolume(float newSoundVolume) {
    engine::Store().SetFloat(kSoundsVolume, newSoundVolume);
}

int MyPrefsController::GetSelectedControls() { return engine::Store().GetInt(kCurrentControls, 0); }
void MyPrefsController::SetSelectedControls(int controlsIndex) {
    engine::Store().SetInt(kCurrentControls, controlsIndex);
}
int MyPrefsController::GetCurrentWeather() { return engine::Store().GetInt(kCurrentWeather, 0); }
void MyPrefsController::SetCurrentWeather(int weatherIndex) {
    engine::Store().SetInt(kCurrentWeather, weatherIndex);
}

int MyPrefsController::GetLocation1() { return engine::Store().GetInt(kLocation1, 0); }
void MyPrefsController::SetLocation1(int locationIndex) {
    engine::Store().SetInt(kLocation1, locationIndex);
}
int MyPrefsController::GetLocation2() { return engine::Store().GetInt(kLocation2, 1); }
void MyPrefsController::SetLocation2(int locationIndex) {
    engine::Store().SetInt(kLocation2, locationIndex);
}

int MyPrefsController::GetFirstTimeLoad() { return engine::Store().GetInt(kFirstTimeLoad, 0); }
void MyPrefsController::SetFirstTimeLoad() { engine::Store().SetInt(kFirstTimeLoad, 1); }

void MyPrefsController::Start() { Object().SurviveSceneChanges(); }
