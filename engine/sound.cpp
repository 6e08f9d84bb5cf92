#include "engine/sound.h"

#include "engine/engine.h"

namespace engine {

void SoundSource::Play() {
    playing_ = true;
    paused_ = false;
    position_ = 0;
    ++playCount_;
}
void SoundSource::Pause() {
    if (playing_) paused_ = true;
}
void SoundSource::UnPause() { paused_ = false; }
void SoundSource::Stop() {
    playing_ = false;
    paused_ = false;
    position_ = 0;
}
void SoundSource::OnEnable() {
    if (playOnStart) Play();
}
// A source on a hidden object falls silent, as a speaker that is switched off.
void SoundSource::OnDisable() { Stop(); }
void SoundSource::Update() {
    if (!IsPlaying()) return;
    position_ += GetEngine().DeltaTime();
    if (!loop && position_ >= clipLength) Stop();
}
void SoundSource::RegisterOperations(OperationTable& t) {
    t.Add("Play", &SoundSource::Play);
    t.Add("Pause", &SoundSource::Pause);
    t.Add("UnPause", &SoundSource::UnPause);
    t.Add("Stop", &SoundSource::Stop);
}

}  // namespace engine
