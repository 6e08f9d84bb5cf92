// game/state: names of the stored keys that several screens read or write
// directly instead of through MyPrefsController, typed once here.
#pragma once

namespace storekeys {

// Progress counter of the older unlock scheme (levels finished in order).
static constexpr const char* kUnlockedLevels = "UnlockedLevels";
// Player profile, as typed into the profile form (strings).
static constexpr const char* kName = "Name";
static constexpr const char* kAge = "Age";
static constexpr const char* kGender = "Gender";
// Length of the profile name when it was last saved; gates the garage.
static constexpr const char* kCheckProfile = "checkprofile";
// Only its presence matters: the daily reward has been offered once.
static constexpr const char* kReward = "Reward";
// Shared with MyPrefsController, also read and written directly.
static constexpr const char* kTotalCoins = "TotalCoins";
static constexpr const char* kCurrentLevel = "CurrentLevel";
static constexpr const char* kCurrentPlayer = "CurrentPlayer";
// The volume sliders (0..1), also read by the sound output each frame.
static constexpr const char* kMusicVolume = "MusicVolume";
static constexpr const char* kSoundsVolume = "SoundsVolume";

}  // namespace storekeys
