// engine/sound: sound sources; silent headless, state kept so tests can read it.
#pragma once

#include <string>

#include "engine/component.h"

namespace engine {

class SoundSource : public Component {
    ENGINE_COMPONENT(SoundSource)
public:
    std::string clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnStart = false;
    float clipLength = 1.0f;  // seconds; a non-looping source stops after it
    // Playback rate of a loop (1 = as made); the truck's engine note rises
    // with the revs through it.
    float pitch = 1.0f;
    // Set on a sound desk's sources, whose volume the desk already sets from
    // the player's volume setting: the output does not apply it again.
    bool volumeFromSettings = false;

    // Plays from the start (also resumes a paused source from the start).
    void Play();
    void Pause();
    void UnPause();
    void Stop();
    bool IsPlaying() const { return playing_ && !paused_; }
    bool IsPaused() const { return paused_; }
    int PlayCount() const { return playCount_; }
    float Position() const { return position_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void RegisterOperations(OperationTable& t) override;

private:
    bool playing_ = false;
    bool paused_ = false;
    int playCount_ = 0;
    float position_ = 0;
};

}  // namespace engine
