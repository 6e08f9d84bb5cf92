// window/audio: plays the scene's sound sources through SDL2_mixer. The game
// only keeps each source's state (playing, paused, volume, pitch); once a
// frame Update() mirrors that state onto mixer channels, so whatever pauses
// or silences a source in the logic does the same to what the player hears.
//
// The clips take a good part of a second to make, so a worker thread makes
// them (MakeClips, or Open when nobody asked earlier), the short sounds first
// and the music last, and Update takes each one as it lands; built without
// threads (TRUCK_THREADS=0), Update makes a few milliseconds' worth of them
// each frame once the device is open, in the same order. A source that
// plays before its clip is there starts when the clip lands, if it is still
// playing by then: the music starts a little late, a click is ready at once.
//
// Use: MakeClips() as early as convenient (optional), Open() once the window
// is up (false, logged, when the machine has no audio device: the game runs
// silent), Update(engine) once per frame after the frame's steps, Close()
// before SDL quits.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "window/audio/ClipSynth.h"

struct Mix_Chunk;

namespace engine {
class Engine;
class SoundSource;
}  // namespace engine

namespace window {

class AudioOut {
public:
    struct Options {
        // The store's volume settings, 0..1 (what the settings and pause
        // sliders write).
        std::string musicVolumeKey = "MusicVolume";
        std::string soundsVolumeKey = "SoundsVolume";
        int bufferFrames = 1024;
        // Makes a clip by name, on the worker thread.
        std::function<audio::Clip(std::string_view)> makeClip = audio::Synthesize;
    };

    AudioOut();
    explicit AudioOut(Options options);
    ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    // Starts the worker that makes every clip; needs no audio device.
    void MakeClips();
    bool Open();
    void Update(engine::Engine& engine);
    void Close();
    bool IsOpen() const { return open_; }
    // Every clip made and taken in (or given up on), for tests.
    bool ClipsReady() const { return coming_.empty(); }
    // Waits for the worker and takes its clips in.
    void WaitForClips();

    // Channels sounding now (playing or paused), for tests.
    int BusyChannels() const;

    static constexpr int kChannels = 32;

    // A source's loudness on its channel: its own volume times the volume
    // setting of its kind (music or sounds), unless a sound desk has already
    // set the volume from that setting.
    static float Gain(const engine::SoundSource& s, float musicVolume, float soundsVolume);

private:
    struct Loaded {
        audio::Clip clip;
        std::vector<int16_t> stereo;
        Mix_Chunk* chunk = nullptr;
    };
    // What the mixer thread reads to play a loop at a changed rate.
    struct Resampler {
        const std::vector<int16_t>* mono = nullptr;
        double position = 0;
        std::atomic<float> rate{1.0f};
    };
    struct Voice {
        int channel = -1;
        int playCount = 0;
        bool seen = false;
    };

    Loaded* ClipFor(const std::string& name);
    // Moves what the worker has made into clips_ (main thread).
    void TakeMadeClips();
    // Makes one clip and hands it over as the worker does.
    void MakeOne(const std::string& name);
    // Without threads: makes the next clips on this thread, all of them or a
    // frame's share.
    void MakeSomeClips(bool all);
    void StopMaking();
    // Asks the worker to stop and waits for it.
    void JoinMaker();
    // Open found no device: the clips still to come will not be played.
    void GiveUpMaking();
    int FreeChannel() const;
    void Start(const engine::SoundSource& s, Voice& v, Loaded& clip);
    void Release(Voice& v);
    static void ResampleEffect(int channel, void* stream, int length, void* data);

    Options options_;
    bool open_ = false;
    bool startedAudio_ = false;
    std::map<std::string, std::unique_ptr<Loaded>> clips_;
    std::vector<std::string> missing_;
    // Names the worker has still to hand over (main thread only).
    std::set<std::string, std::less<>> coming_;
    std::mutex madeMutex_;
    std::vector<std::pair<std::string, std::unique_ptr<Loaded>>> made_;  // under madeMutex_
    bool needChunks_ = false;  // clips in clips_ the mixer has not taken yet
    // A plain thread and flag rather than std::jthread, which the browser
    // build's library lacks.
    std::thread maker_;
    std::atomic<bool> stopMaking_{false};
    std::vector<std::string> toMake_;  // without threads: still to make, the next last
    bool giveUpMaking_ = false;
    // Keyed by the source component's id, so a source made after another was
    // destroyed at the same address is a new voice.
    std::map<uint64_t, Voice> voices_;
    std::array<bool, kChannels> owned_{};
    std::array<Resampler, kChannels> resamplers_;
};

}  // namespace window
