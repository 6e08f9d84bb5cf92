#include "game/frontend/MenuSoundController.h"

#include "game/common/Singleton.h"
#include "game/state/MyPrefsController.h"

engine::Ref<MenuSoundController> MenuSoundController::_instance;
bool MenuSoundController::isMusic = false;
bool MenuSoundController::isSound = false;

MenuSoundController::~MenuSoundController() { ForgetInstance(_instance); }

MenuSoundController* MenuSoundController::Instance() { return FindInstance(_instance); }

void PlayMenuClick() {
    if (MenuSoundController* sound = MenuSoundController::Instance()) sound->PlayClick();
}

void MenuSoundController::Start() {
    const float music = MyPrefsController::GetMusicVolume();
    const float sounds = MyPrefsController::GetSoundsVolume();
    if (musicVolumeSlider) musicVolumeSlider->SetValueWithoutNotify(music);
    if (soundVolumeSlider) soundVolumeSlider->SetValueWithoutNotify(sounds);
    if (musicAudio) musicAudio->volume = music;
    for (engine::SoundSource* source : soundsAudios)
        if (source) source->volume = sounds;
}

void MenuSoundController::PlayClick() {
    if (!isSound) return;
    if (!soundsAudios.empty() && soundsAudios[0]) soundsAudios[0]->Play();
}

void MenuSoundController::AdjustMusicVolumeSlider() {
    if (!musicVolumeSlider) return;
    MyPrefsController::SetMusicVolume(musicVolumeSlider->Value());
    if (musicAudio) musicAudio->volume = MyPrefsController::GetMusicVolume();
}

void MenuSoundController::AdjustSoundsVolumeSlider() {
    if (!soundVolumeSlider) return;
    MyPrefsController::SetSoundsVolume(soundVolumeSlider->Value());
    for (engine::SoundSource* source : soundsAudios)
        if (source) source->volume = MyPrefsController::GetSoundsVolume();
}

void MenuSoundController::AdjustMusicVolumeCustom(float newMusicVolume) {
    if (musicVolumeSlider) musicVolumeSlider->SetValueWithoutNotify(newMusicVolume);
    AdjustMusicVolumeSlider();
}

void MenuSoundController::AdjustSoundsVolumeCustom(float newSoundsVolume) {
    if (soundVolumeSlider) soundVolumeSlider->SetValueWithoutNotify(newSoundsVolume);
    AdjustSoundsVolumeSlider();
}

void MenuSoundController::TurnOnMusic() {
    isMusic = true;
    if (musicAudio) musicAudio->Play();
}

void MenuSoundController::TurnOffMusic() {
    isMusic = false;
    if (musicAudio) musicAudio->Stop();
}

void MenuSoundController::TurnOSound() { isSound = true; }

void MenuSoundController::TurnOffSound() { isSound = false; }

void MenuSoundController::RegisterOperations(engine::OperationTable& t) {
    t.Add("PlayClick", &MenuSoundController::PlayClick);
    t.Add("AdjustMusicVolumeSlider", &MenuSoundController::AdjustMusicVolumeSlider);
    t.Add("AdjustSoundsVolumeSlider", &MenuSoundController::AdjustSoundsVolumeSlider);
    t.Add("AdjustMusicVolumeCustom", &MenuSoundController::AdjustMusicVolumeCustom);
    t.Add("AdjustSoundsVolumeCustom", &MenuSoundController::AdjustSoundsVolumeCustom);
    t.Add("TurnOnMusic", &MenuSoundController::TurnOnMusic);
    t.Add("TurnOffMusic", &MenuSoundController::TurnOffMusic);
    t.Add("TurnOSound", &MenuSoundController::TurnOSound);
    t.Add("TurnOffSound", &MenuSoundController::TurnOffSound);
}
