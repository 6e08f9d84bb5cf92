#include "game/driving/GameplaySoundController.h"

#include "game/common/Singleton.h"
#include "game/state/MyPrefsController.h"

engine::Ref<GameplaySoundController> GameplaySoundController::_instance;

GameplaySoundController::~GameplaySoundController() { ForgetInstance(_instance); }

GameplaySoundController* GameplaySoundController::Instance() { return FindInstance(_instance); }

void GameplaySoundController::AdjustMusicVolumeSlider(float newMusicVolume) {
    MyPrefsController::SetMusicVolume(newMusicVolume);
    if (musicAudio) musicAudio->volume = MyPrefsController::GetMusicVolume();
}

void GameplaySoundController::AdjustSoundsVolumeSlider(float newSoundsVolume) {
    MyPrefsController::SetSoundsVolume(newSoundsVolume);
    for (engine::SoundSource* source : soundsAudios)
        if (source) source->volume = MyPrefsController::GetSoundsVolume();
}

void GameplaySoundController::PlayClick() {
    if (!soundsAudios.empty() && soundsAudios[0]) soundsAudios[0]->Play();
}

void GameplaySoundController::RegisterOperations(engine::OperationTable& t) {
    t.Add("AdjustMusicVolumeSlider", &GameplaySoundController::AdjustMusicVolumeSlider);
    t.Add("AdjustSoundsVolumeSlider", &GameplaySoundController::AdjustSoundsVolumeSlider);
    t.Add("PlayClick", &GameplaySoundController::PlayClick);
}
