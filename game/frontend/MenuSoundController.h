// game/frontend: the menu's sound desk: the music, the effect sources (entry 0
// is the button click every menu screen plays) and the two volume sliders.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/sound.h"
#include "engine/ui.h"

class MenuSoundController : public engine::Component {
    ENGINE_COMPONENT(MenuSoundController)
public:
    engine::SoundSource* musicAudio = nullptr;
    // Entry 0 is the button click.
    std::vector<engine::SoundSource*> soundsAudios;
    // Switched on by the settings panel's start; not stored, so every run
    // starts with both off until the settings component starts.
    static bool isMusic;
    static bool isSound;
    engine::Slider* musicVolumeSlider = nullptr;
    engine::Slider* soundVolumeSlider = nullptr;

    ~MenuSoundController() override;
    static MenuSoundController* Instance();

    // Sounds switched off silence the click until they are switched on again.
    void PlayClick();
    void AdjustMusicVolumeSlider();
    void AdjustSoundsVolumeSlider();
    void AdjustMusicVolumeCustom(float newMusicVolume);
    void AdjustSoundsVolumeCustom(float newSoundsVolume);
    void TurnOnMusic();
    void TurnOffMusic();
    void TurnOSound();
    void TurnOffSound();

    void RegisterOperations(engine::OperationTable& t) override;

protected:
    // A player's volumes hold across runs: the sliders start at the stored
    // values and the sources play at them.
    void Start() override;

private:
    static engine::Ref<MenuSoundController> _instance;
};

// The menu click: the scene's sound desk plays it when there is one.
void PlayMenuClick();
