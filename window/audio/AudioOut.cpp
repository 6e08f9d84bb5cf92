#include "window/audio/AudioOut.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/sound.h"
#include "engine/store.h"

namespace window {

namespace {

// A level in 0..1 from a stored or game-set value; anything unreadable
// counts as unset.
float Level(float v, float unset) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : unset; }

}  // namespace

AudioOut::AudioOut() : AudioOut(Options{}) {}
AudioOut::AudioOut(Options options) : options_(std::move(options)) {}
AudioOut::~AudioOut() { Close(); }

void AudioOut::MakeClips() {
    if (maker_.joinable() || !toMake_.empty()) return;
    // What a player hears first comes first: the taps' clicks, then the other
    // short sounds, the music (the longest to make) last.
    std::vector<std::string> order;
    for (const std::string& name : audio::ClipNames())
        if (!clips_.contains(name)) order.push_back(name);
    if (order.empty()) return;
    std::stable_partition(order.begin(), order.end(), [](const std::string& n) {
        return n.find("click") != std::string::npos;
    });
    std::stable_partition(order.begin(), order.end(),
                          [](const std::string& n) { return !audio::IsMusic(n); });
    coming_ = std::set<std::string, std::less<>>(order.begin(), order.end());
#if TRUCK_THREADS
    stopMaking_ = false;
    maker_ = std::thread([this, order = std::move(order)] {
        for (const std::string& name : order) {
            if (stopMaking_) return;
            MakeOne(name);
        }
    });
#else
    toMake_.assign(order.rbegin(), order.rend());
#endif
}

void AudioOut::MakeOne(const std::string& name) {
    auto loaded = std::make_unique<Loaded>();
    loaded->clip = options_.makeClip(name);
    loaded->stereo.reserve(loaded->clip.samples.size() * 2);
    for (int16_t s : loaded->clip.samples) {
        loaded->stereo.push_back(s);
        loaded->stereo.push_back(s);
    }
    std::lock_guard lock(madeMutex_);
    made_.emplace_back(name, std::move(loaded));
}

void AudioOut::MakeSomeClips(bool all) {
    // Without threads the frame makes clips until a few milliseconds have
    // gone, at least one, so the first screens come up while the rest follow.
    const auto start = std::chrono::steady_clock::now();
    while (!toMake_.empty()) {
        std::string name = std::move(toMake_.back());
        toMake_.pop_back();
        MakeOne(name);
        if (!all && std::chrono::steady_clock::now() - start > std::chrono::milliseconds(4)) break;
    }
}

void AudioOut::TakeMadeClips() {
    if (!toMake_.empty()) MakeSomeClips(false);
    if (!coming_.empty()) {
        std::vector<std::pair<std::string, std::unique_ptr<Loaded>>> made;
        {
            std::lock_guard lock(madeMutex_);
            made.swap(made_);
        }
        for (auto& [name, loaded] : made) {
            coming_.erase(name);
            if (loaded->clip.samples.empty()) continue;
            clips_[name] = std::move(loaded);
            needChunks_ = true;
        }
        if (coming_.empty()) {
            JoinMaker();
            engine::Log("audio: " + std::to_string(clips_.size()) + " clips made");
        }
    }
    // The mixer takes a clip only once the device is open.
    if (!open_ || !needChunks_) return;
    needChunks_ = false;
    for (auto& [name, loaded] : clips_)
        if (!loaded->chunk)
            loaded->chunk =
                Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(loaded->stereo.data()),
                                  static_cast<Uint32>(loaded->stereo.size() * sizeof(int16_t)));
}

void AudioOut::WaitForClips() {
    if (maker_.joinable()) maker_.join();
    MakeSomeClips(true);
    TakeMadeClips();
}

void AudioOut::StopMaking() {
    JoinMaker();
    toMake_.clear();
    coming_.clear();
    made_.clear();
}

void AudioOut::JoinMaker() {
    stopMaking_ = true;
    if (maker_.joinable()) maker_.join();
}

void AudioOut::GiveUpMaking() {
    stopMaking_ = true;
    toMake_.clear();
    giveUpMaking_ = true;
}

bool AudioOut::Open() {
    if (open_) return true;
    // An earlier Open found no device and let the worker stop: start afresh.
    if (giveUpMaking_) StopMaking();
    giveUpMaking_ = false;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            engine::Log(std::string("audio: no sound (") + SDL_GetError() + ")");
            GiveUpMaking();  // nothing will play the clips
            return false;
        }
        startedAudio_ = true;
    }
    // No format changes allowed: SDL converts to the device, so the clips are
    // made once in this one format.
    if (Mix_OpenAudioDevice(audio::kSampleRate, AUDIO_S16SYS, 2, options_.bufferFrames, nullptr,
                            0) != 0) {
        engine::Log(std::string("audio: no sound (") + Mix_GetError() + ")");
        if (startedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        startedAudio_ = false;
        GiveUpMaking();  // nothing will play the clips
        return false;
    }
    Mix_AllocateChannels(kChannels);
    owned_.fill(false);
    open_ = true;
    needChunks_ = true;
    engine::Log("audio: open");
    MakeClips();
    TakeMadeClips();
    return true;
}

void AudioOut::Close() {
    StopMaking();
    if (!open_) {
        clips_.clear();
        return;
    }
    Mix_HaltChannel(-1);
    for (int c = 0; c < kChannels; ++c) Mix_UnregisterAllEffects(c);
    voices_.clear();
    owned_.fill(false);
    for (auto& [name, loaded] : clips_)
        if (loaded->chunk) Mix_FreeChunk(loaded->chunk);
    clips_.clear();
    Mix_CloseAudio();
    if (startedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    startedAudio_ = false;
    open_ = false;
}

// Null while the clip is still being made, and for a name with no clip.
AudioOut::Loaded* AudioOut::ClipFor(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end())
        return it->second->chunk ? it->second.get() : nullptr;
    if (!coming_.contains(name) &&
        std::find(missing_.begin(), missing_.end(), name) == missing_.end()) {
        missing_.push_back(name);
        engine::Log("audio: no clip named '" + name + "'");
    }
    return nullptr;
}

int AudioOut::FreeChannel() const {
    for (int c = 0; c < kChannels; ++c)
        if (!owned_[static_cast<size_t>(c)] && !Mix_Playing(c)) return c;
    return -1;
}

// Runs on the mixer's thread, before the channel's volume: the loop is read
// at the source's rate instead of its own, wrapping at the clip's end.
void AudioOut::ResampleEffect(int, void* stream, int length, void* data) {
    auto* r = static_cast<Resampler*>(data);
    if (!r->mono || r->mono->empty()) return;
    const std::vector<int16_t>& mono = *r->mono;
    const double n = static_cast<double>(mono.size());
    const float want = r->rate.load();
    const double rate = std::isfinite(want) ? std::clamp(static_cast<double>(want), 0.1, 4.0) : 1.0;
    auto* out = static_cast<int16_t*>(stream);
    const int frames = length / static_cast<int>(2 * sizeof(int16_t));
    double pos = r->position;
    for (int i = 0; i < frames; ++i) {
        const size_t a = static_cast<size_t>(pos);
        const size_t b = a + 1 < mono.size() ? a + 1 : 0;
        const double f = pos - static_cast<double>(a);
        const auto v = static_cast<int16_t>(mono[a] * (1.0 - f) + mono[b] * f);
        out[2 * i] = out[2 * i + 1] = v;
        pos += rate;
        while (pos >= n) pos -= n;
    }
    r->position = pos;
}

void AudioOut::Start(const engine::SoundSource& s, Voice& v, Loaded& clip) {
    Release(v);
    const int c = FreeChannel();
    if (c < 0) return;  // every channel busy: this sound is dropped
    auto& r = resamplers_[static_cast<size_t>(c)];
    Mix_UnregisterAllEffects(c);
    if (s.loop) {
        // Loops may change pitch while they play (the engine note follows the
        // revs); one-shots play as made.
        r.mono = &clip.clip.samples;
        r.position = 0;
        r.rate = s.pitch;
        Mix_RegisterEffect(c, ResampleEffect, nullptr, &r);
    }
    if (Mix_PlayChannel(c, clip.chunk, s.loop ? -1 : 0) < 0) {
        Mix_UnregisterAllEffects(c);
        return;
    }
    owned_[static_cast<size_t>(c)] = true;
    v.channel = c;
}

void AudioOut::Release(Voice& v) {
    if (v.channel < 0) return;
    Mix_HaltChannel(v.channel);
    Mix_UnregisterAllEffects(v.channel);
    owned_[static_cast<size_t>(v.channel)] = false;
    v.channel = -1;
}

void AudioOut::Update(engine::Engine& engine) {
    if (!open_) return;
    TakeMadeClips();
    engine::KeyValueStore& store = engine::Store();
    const float music = Level(store.GetFloat(options_.musicVolumeKey, 1.0f), 1.0f);
    const float sounds = Level(store.GetFloat(options_.soundsVolumeKey, 1.0f), 1.0f);

    for (auto& [key, v] : voices_) v.seen = false;
    for (engine::SoundSource* s : engine.FindComponents<engine::SoundSource>(true)) {
        Voice& v = voices_[s->Id()];
        v.seen = true;
        // A one-shot the mixer has finished frees its channel; it sounds again
        // only when the logic plays it again.
        if (v.channel >= 0 && !Mix_Playing(v.channel)) {
            owned_[static_cast<size_t>(v.channel)] = false;
            Mix_UnregisterAllEffects(v.channel);
            v.channel = -1;
        }
        const bool sounding = s->IsPlaying() || s->IsPaused();
        if (!sounding) {
            Release(v);
            v.playCount = s->PlayCount();
            continue;
        }
        // A play asked for before its clip was made is kept until the clip
        // lands; a one-shot that has ended by then stays unheard (above).
        if (v.playCount != s->PlayCount()) {
            Loaded* clip = ClipFor(s->clip);
            if (clip || !coming_.contains(s->clip)) v.playCount = s->PlayCount();
            if (clip) Start(*s, v, *clip);
        }
        if (v.channel < 0) continue;
        const float gain = Gain(*s, music, sounds);
        Mix_Volume(v.channel, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
        resamplers_[static_cast<size_t>(v.channel)].rate = s->pitch;
        if (s->IsPaused())
            Mix_Pause(v.channel);
        else if (Mix_Paused(v.channel))
            Mix_Resume(v.channel);
    }
    // Sources that are gone (their scene unloaded) fall silent with them.
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        Release(it->second);
        it = voices_.erase(it);
    }
}

float AudioOut::Gain(const engine::SoundSource& s, float musicVolume, float soundsVolume) {
    const float setting = audio::IsMusic(s.clip) ? musicVolume : soundsVolume;
    return Level(s.volume, 0.0f) * (s.volumeFromSettings ? 1.0f : Level(setting, 1.0f));
}

int AudioOut::BusyChannels() const {
    if (!open_) return 0;
    int n = 0;
    for (int c = 0; c < kChannels; ++c) n += Mix_Playing(c) ? 1 : 0;
    return n;
}

}  // namespace window
