// game/driving: the driving scene's sound desk: music, effect sources, the
// volume sliders and the HUD's button click.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/sound.h"

class GameplaySoundController : public engine::Component {
    ENGINE_COMPONENT(GameplaySoundController)
public:
    engine::SoundSource* musicAudio = nullptr;
    // Entry 0 is the button click.
    std::vector<engine::SoundSource*> soundsAudios;

    ~GameplaySoundController() override;
    static GameplaySoundController* Instance();

    void AdjustMusicVolumeSlider(float newMusicVolume);
    void AdjustSoundsVolumeSlider(float newSoundsVolume);
    void PlayClick();

    void RegisterOperations(engine::OperationTable& t) override;

private:
    static engine::Ref<GameplaySoundController> _instance;
};
