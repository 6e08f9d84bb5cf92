// game/ads: the ad configuration: test mode, the priority numbers that say
// which network to try first per format, and the per-screen switches. All
// zero and false until the remote configuration fills it once at start-up.
#pragma once

namespace VelkoraMonetization {

class MonetizationData {
public:
    bool isTesting = false;
    int PI1 = 0, PI2 = 0, PI3 = 0, PI4 = 0, PI5 = 0, PI6 = 0, PI7 = 0;
    int PB1 = 0, PB2 = 0, PB3 = 0, PB4 = 0, PB5 = 0, PB6 = 0;
    int PR1 = 0, PR2 = 0, PR3 = 0, PR4 = 0, PR5 = 0, PR6 = 0, PR7 = 0;
    int PBB1 = 0, PBB2 = 0, PBB3 = 0, PBB4 = 0, PBB5 = 0, PBB6 = 0;
    bool PlayBtnInt = false, LevelBtnInt = false, CompleteInt = false, FailInt = false,
         PauseBtnInt = false, HomeBtnInt = false, ExitBtnInt = false;
    bool FirstSceneB = false, MainMenuB = false, SettingB = false, InfoB = false, ExitB = false,
         StoreB = false, LoadingB = false, LevelSelectionB = false, ModeSelectionB = false,
         CharacterSelectionB = false, GarageSelectionB = false, GamePlayB = false, PauseB = false,
         CompleteB = false, FailB = false, WatchVideoB = false, OtherSceneB = false;
    bool RewardedVideo = false;
    bool AppOpen = false;
    bool FirstSceneBB = false, SettingBB = false, InfoBB = false, ExitBB = false, StoreBB = false,
         LoadingBB = false, LevelSelectionBB = false, ModeSelectionBB = false,
         CharacterSelectionBB = false, GarageSelectionBB = false, PauseBB = false,
         CompleteBB = false, FailBB = false, WatchVideoBB = false, OtherSceneBB = false;

    // The interstitial frequency cap: at least this many seconds of real time
    // between two interstitials; 0 shows one at every request.
    double interstitialMinIntervalSeconds = 0.0;

    MonetizationData() {}
};

}  // namespace VelkoraMonetization
