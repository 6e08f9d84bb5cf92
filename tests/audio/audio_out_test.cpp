// What the player hears from a drive: the truck's sound package follows the
// controller, the pause holds it, and through SDL's disk audio driver the
// mixed output is silent with the engine off and carries the engine note once
// it runs, while the music slider at 0 silences the music.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <numbers>
#include <string_view>
#include <thread>

#include "engine/engine.h"
#include "engine/sound.h"
#include "engine/store.h"
#include "game/state/MyPrefsController.h"
#include "game/state/StoreKeys.h"
#include "kits/vehicle/TruckSounds.h"
#include "tests/content/content_fixture.h"
#include "tests/temp_dir.h"
#include "window/audio/AudioOut.h"

using contenttest::SceneTest;
using engine::SoundSource;

namespace {

struct DriveSoundTest : SceneTest {
    // Level 1 on a clear day, the objective read and closed, engine off.
    void Ready(float musicVolume) {
        store.SetInt("CurrentWeather", 2);
        store.SetFloat("MusicVolume", musicVolume);
        LoadLevel(0);
        engine.RunGameSeconds(7);
        ASSERT_TRUE(Tap("ObjectivesPanel/OKButton"));
        engine.RunFrames(2);
    }
    SoundSource* Source(const char* name) {
        engine::SceneObject* o =
            Truck() ? Truck()->FindChild(std::string("Sounds/") + name) : nullptr;
        return o ? o->Get<SoundSource>() : nullptr;
    }
};

TEST_F(DriveSoundTest, EngineNoteFollowsTheRevsAndThePauseHoldsTheTruck) {
    Ready(1);
    SoundSource* note = Source("EngineSound");
    SoundSource* reverse = Source("ReverseSound");
    SoundSource* gear = Source("GearSound");
    ASSERT_TRUE(note && reverse && gear);
    EXPECT_FALSE(note->IsPlaying()) << "the engine is off";

    TruckControl()->StartEngine();
    engine.RunGameSeconds(1);
    ASSERT_TRUE(note->IsPlaying());
    EXPECT_NEAR(note->pitch, 1.0f, 0.05f) << "idle";
    const float idleVolume = note->volume;

    kits::DriveInput full;
    full.throttle = 1;
    Feed(full);
    engine.RunGameSeconds(4);
    EXPECT_GT(note->pitch, 1.3f);
    EXPECT_GT(note->volume, idleVolume * 1.5f);
    EXPECT_GT(gear->PlayCount(), 0) << "the box shifted up on the way";

    // Stopping on the brakes vents the air brakes.
    SoundSource* air = Source("AirBrakeSound");
    kits::DriveInput stop;
    stop.brake = 1;
    Feed(stop);
    engine.RunGameSeconds(6);
    EXPECT_EQ(air->PlayCount(), 1);
    Feed({});

    TruckControl()->ToggleGear();
    engine.RunFrames(2);
    EXPECT_TRUE(reverse->IsPlaying());

    ASSERT_TRUE(Tap("HUD/PauseButton"));
    engine.RunFrames(2);
    EXPECT_TRUE(note->IsPaused());
    EXPECT_TRUE(reverse->IsPaused());
    ASSERT_TRUE(Tap("PausePanel/ResumeButton"));
    engine.RunFrames(2);
    EXPECT_TRUE(note->IsPlaying());

    TruckControl()->ToggleGear();
    TruckControl()->KillEngine();
    engine.RunFrames(2);
    EXPECT_FALSE(note->IsPlaying());
    EXPECT_FALSE(reverse->IsPlaying());
}

TEST(AudioOutOptions, ReadTheVolumesTheSlidersWrite) {
    engine::MemoryStore store;
    engine::InstallStore(&store);
    MyPrefsController::SetMusicVolume(0.25f);
    MyPrefsController::SetSoundsVolume(0.5f);
    const window::AudioOut::Options options;
    EXPECT_EQ(options.musicVolumeKey, storekeys::kMusicVolume);
    EXPECT_EQ(options.soundsVolumeKey, storekeys::kSoundsVolume);
    EXPECT_FLOAT_EQ(store.GetFloat(options.musicVolumeKey), 0.25f);
    EXPECT_FLOAT_EQ(store.GetFloat(options.soundsVolumeKey), 0.5f);
    engine::InstallStore(nullptr);
}

// The volume settings reach every source once: through the sound desks for
// their own sources, through the output for the rest.
TEST_F(DriveSoundTest, EachSourceFollowsTheVolumeSettingOnce) {
    Ready(0.5f);
    store.SetFloat("SoundsVolume", 0.5f);
    engine::SceneObject* desk = Find("GameplaySoundController");
    for (const char* name : {"Music", "Click", "Horn1", "Horn2", "LevelComplete"}) {
        auto* s = desk->FindChild(name)->Get<SoundSource>();
        EXPECT_TRUE(s->volumeFromSettings) << name;
        s->volume = 0.5f;  // as the desk sets it from the slider
        EXPECT_FLOAT_EQ(window::AudioOut::Gain(*s, 0.5f, 0.5f), 0.5f) << name;
    }
    SoundSource* note = Source("EngineSound");
    ASSERT_TRUE(note);
    EXPECT_FALSE(note->volumeFromSettings);
    note->volume = 0.8f;
    EXPECT_FLOAT_EQ(window::AudioOut::Gain(*note, 1.0f, 0.5f), 0.4f);
    EXPECT_FLOAT_EQ(window::AudioOut::Gain(*note, 1.0f, std::nanf("")), 0.8f);

    engine.LoadSceneNow("MainMenu");
    engine.RunFrames(2);
    int marked = 0;
    for (SoundSource* s : engine.FindComponents<SoundSource>(true)) marked += s->volumeFromSettings;
    EXPECT_GT(marked, 0) << "the menu's desk sources";
}

// --- through the disk driver ---------------------------------------------------

double PowerAt(const std::vector<int16_t>& s, size_t from, size_t to, double hz) {
    const double w = 2.0 * std::numbers::pi * hz / window::audio::kSampleRate;
    const double k = 2.0 * std::cos(w);
    double a = 0, b = 0;
    for (size_t i = from; i < to; ++i) {
        const double c = s[i] + k * a - b;
        b = a;
        a = c;
    }
    return a * a + b * b - k * a * b;
}

struct DiskAudioTest : DriveSoundTest {
    testutil::TempDir folder{"truck-audio"};
    std::filesystem::path file = folder / "mix.raw";
    window::AudioOut audio;

    DiskAudioTest() {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    }
    ~DiskAudioTest() override {
        audio.Close();
        // KEEP_AUDIO keeps the mix for a listen, in the working folder.
        std::error_code ec;
        if (std::getenv("KEEP_AUDIO"))
            std::filesystem::copy_file(
                file, "truck_audio_" + std::to_string(reinterpret_cast<uintptr_t>(this)) + ".raw",
                std::filesystem::copy_options::overwrite_existing, ec);
    }
    // Frames at the pace of the clock, as a window runs them.
    void RealTime(double seconds) {
        using Clock = std::chrono::steady_clock;
        const auto step = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(engine.FrameTime()));
        const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(seconds));
        for (auto next = Clock::now(); Clock::now() < end;) {
            engine.Frame();
            audio.Update(engine);
            next += step;
            std::this_thread::sleep_until(next);
        }
    }
    // The left channel of what the driver wrote (the clips are mono).
    std::vector<int16_t> Written() {
        std::ifstream in(file, std::ios::binary);
        std::vector<int16_t> left;
        int16_t frame[2];
        while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) left.push_back(frame[0]);
        return left;
    }
};

TEST_F(DiskAudioTest, SilentWithTheEngineOffThenTheEngineNoteRisingWithTheRevs) {
    Ready(1);
    ASSERT_TRUE(audio.Open());
    audio.WaitForClips();  // what is heard, not how soon the clips are made
    RealTime(0.5);         // the drive's music
    Find("PausePanel/MusicSlider")->Get<engine::Slider>()->SetValue(0);
    RealTime(0.6);  // nothing: music at 0, engine off, clear sky
    TruckControl()->StartEngine();
    RealTime(0.6);         // the engine idling
    kits::DriveInput rev;  // revving against the handbrake: the note climbs
    rev.throttle = 1;
    rev.handbrake = true;
    Feed(rev);
    RealTime(1.0);
    const float pitch = Source("EngineSound")->pitch;
    EXPECT_GT(pitch, 1.8f);
    audio.Close();

    const std::vector<int16_t> s = Written();
    const size_t rate = window::audio::kSampleRate;
    ASSERT_GT(s.size(), rate) << "the driver wrote too little";
    // The longest run of exact silence once the first sound came (the driver
    // may write silence before the first mix), and what lies on either side.
    size_t first = 0;
    while (first < s.size() && s[first] == 0) ++first;
    size_t best = 0, bestEnd = 0, run = 0;
    for (size_t i = first; i < s.size(); ++i) {
        run = s[i] == 0 ? run + 1 : 0;
        if (run > best) best = run, bestEnd = i + 1;
    }
    EXPECT_GT(best, rate * 3 / 10) << "no silence with the music off and the engine off";
    const size_t silenceStart = bestEnd - best;
    size_t musicSamples = 0;
    for (size_t i = first; i < silenceStart; ++i) musicSamples += s[i] != 0;
    EXPECT_GT(musicSamples, rate / 5) << "the music did not play before the slider went down";

    // The tail is the engine alone, on its note raised to the revs.
    ASSERT_GT(s.size(), bestEnd + rate / 2) << "nothing after the engine started";
    const size_t from = s.size() - rate * 4 / 10, to = s.size() - rate / 20;
    double energy = 0;
    for (size_t i = from; i < to; ++i) energy += double(s[i]) * s[i];
    EXPECT_GT(std::sqrt(energy / double(to - from)), 500.0) << "the engine note is too quiet";
    const double hz = window::audio::kEngineNoteHz * pitch;
    const double note = PowerAt(s, from, to, hz);
    for (double off : {0.7, 1.25, 1.6}) EXPECT_GT(note, 10 * PowerAt(s, from, to, hz * off));
    EXPECT_GT(note, 10 * PowerAt(s, from, to, window::audio::kEngineNoteHz)) << "not resampled";
}

// --- clips that land late ------------------------------------------------------

// Everything but the clicks waits until the test lets the worker go on, as on
// a machine that makes the clips slowly.
struct LateClipsTest : ::testing::Test {
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("truck_late_clips_" + std::to_string(getpid()) + ".raw");
    engine::MemoryStore store;
    engine::Engine engine;
    std::mutex mutex;
    std::condition_variable cv;
    bool letGo = false;
    window::AudioOut audio{[this] {
        window::AudioOut::Options o;
        o.makeClip = [this](std::string_view name) {
            if (name.find("click") == std::string_view::npos) {
                std::unique_lock lock(mutex);
                cv.wait(lock, [this] { return letGo; });
            }
            // A short stand-in for the slow ones keeps the test quick.
            return window::audio::Synthesize(
                name.find("click") == std::string_view::npos ? "countdown_go" : name);
        };
        return o;
    }()};

    LateClipsTest() {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        engine::InstallStore(&store);
    }
    ~LateClipsTest() override {
        LetGo();  // the worker must be able to finish before the output closes
        audio.Close();
        engine::InstallStore(nullptr);
        std::error_code ec;
        std::filesystem::remove(file, ec);
    }
    void LetGo() {
        {
            std::lock_guard lock(mutex);
            letGo = true;
        }
        cv.notify_all();
    }
    SoundSource* Source(const char* clip, bool loop, float length) {
        auto* s = engine.CreateObject(clip)->Add<SoundSource>();
        s->clip = clip;
        s->loop = loop;
        s->clipLength = length;
        return s;
    }
    // Updates the output until `channels` sound, for at most a few seconds.
    bool UpdateUntilBusy(int channels) {
        for (int i = 0; i < 5000; ++i) {
            audio.Update(engine);
            if (audio.BusyChannels() == channels) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

TEST_F(LateClipsTest, APlayAskedBeforeItsClipLandsStartsThenUnlessItHasEnded) {
#if !TRUCK_THREADS
    // Held clips would hold the only thread; tests/main_loop covers this build.
    GTEST_SKIP() << "the clips are made on the frame's own thread in this build";
#endif
    SoundSource* click = Source("ui_click", false, 0.2f);
    SoundSource* music = Source("menu_music", true, 8);
    SoundSource* fanfare = Source("fanfare", false, 0.05f);
    ASSERT_TRUE(audio.Open());
    click->Play();
    music->Play();
    fanfare->Play();
    ASSERT_TRUE(UpdateUntilBusy(1)) << "the click is made first and heard at once";
    EXPECT_FALSE(audio.ClipsReady());

    engine.RunFrames(30);  // both one-shots have ended in the game
    EXPECT_FALSE(fanfare->IsPlaying());
    ASSERT_TRUE(music->IsPlaying());
    ASSERT_TRUE(UpdateUntilBusy(0)) << "the ended click lets its channel go";

    LetGo();
    audio.WaitForClips();
    EXPECT_TRUE(audio.ClipsReady());
    audio.Update(engine);
    EXPECT_EQ(audio.BusyChannels(), 1) << "the music starts late; the ended fanfare stays unheard";
    fanfare->Play();
    audio.Update(engine);
    EXPECT_EQ(audio.BusyChannels(), 2) << "a clip that is there plays at once";
}

}  // namespace
