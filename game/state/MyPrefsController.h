// game/state: the game's single access layer over the persistent store. Every
// operation reads or writes exactly one key, straight through engine::Store();
// nothing is cached, so a value written in one scene is what the next reads.
#pragma once

#include "engine/component.h"

// The operations are static and need no object; the class can also sit on a
// scene object, which then survives every later scene change.
class MyPrefsController : public engine::Component {
    ENGINE_COMPONENT(MyPrefsController)
public:
    static int GetCoins();
    static void AddCoins(int coinsToAdd);
    static void SubtractCoins(int coinsToSubtract);

    static int GetCurrentLevel();
    static void SetCurrentLevel(int currentLevel);
    static int GetCurrentMode();
    static void SetCurrentMode(int modeIndex);
    static int GetCurrentPlayer();
    static void SetCurrentPlayer(int playerIndex);

    // Truck ownership flags: 1 owned, 0 or absent locked.
    static int CheckIfPlayerUnlocked(int playerIndex);
    static void UnlockPlayer(int playerIndex);

    // Level flags per mode. SetNextLevelUnlocked unlocks the level after the
    // one named, so (mode, -1) unlocks level 0.
    static int CheckIfLevelUnlocked(int modeIndex, int levelIndex);
    static void SetNextLevelUnlocked(int modeIndex, int levelIndex);
    static int GetLastUnlockedLevel(int modeIndex);
    static void SetLastUnlockedLevel(int modeIndex, int levelIndex);

    static float GetMusicVolume();
    static void SetMusicVolume(float newMusicVolume);
    static float GetSoundsVolume();
    static void SetSoundsVolume(float newSoundVolume);

    static int GetSelectedControls();
    static void SetSelectedControls(int controlsIndex);
    static int GetCurrentWeather();
    static void SetCurrentWeather(int weatherIndex);

    // Location mode: start and destination. The destination defaults to 1 so
    // an untouched pair names two different places.
    static int GetLocation1();
    static void SetLocation1(int locationIndex);
    static int GetLocation2();
    static void SetLocation2(int locationIndex);

    static int GetFirstTimeLoad();
    static void SetFirstTimeLoad();

protected:
    void Start() override;
};
