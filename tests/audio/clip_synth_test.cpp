// The generated clips: every name the game's sources use is made, each is
// audible without clipping, loops have no seam, and the engine loop sounds
// its note.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <set>
#include <string>

#include "content/MenuScene.h"
#include "content/Scenes.h"
#include "engine/engine.h"
#include "engine/sound.h"
#include "engine/store.h"
#include "window/audio/ClipSynth.h"

using window::audio::Clip;
using window::audio::kSampleRate;

namespace {

// Power of one frequency in the samples (Goertzel's filter).
double PowerAt(const std::vector<int16_t>& s, double hz) {
    const double w = 2.0 * std::numbers::pi * hz / kSampleRate;
    const double k = 2.0 * std::cos(w);
    double a = 0, b = 0;
    for (int16_t x : s) {
        const double c = x + k * a - b;
        b = a;
        a = c;
    }
    return a * a + b * b - k * a * b;
}

class EveryClip : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryClip, IsAudibleUnclippedRepeatableAndLoopsWithoutASeam) {
    const Clip clip = window::audio::Synthesize(GetParam());
    ASSERT_GT(clip.samples.size(), 1000u);
    int peak = 0;
    for (int16_t s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 32767 / 5) << "too quiet";
    EXPECT_LT(peak, 32767 * 95 / 100) << "no headroom left";
    EXPECT_EQ(window::audio::Synthesize(GetParam()).samples, clip.samples);
    if (clip.loop) {
        // The wrap is no bigger a step than the clip takes anyway.
        double steps = 0;
        for (size_t i = 1; i < clip.samples.size(); ++i)
            steps += std::abs(clip.samples[i] - clip.samples[i - 1]);
        const double typical = steps / static_cast<double>(clip.samples.size() - 1);
        const int seam = std::abs(clip.samples.back() - clip.samples.front());
        EXPECT_LT(seam, 4 * typical + 64) << "the loop clicks where it wraps";
    } else {
        // One-shots fade out instead of stopping on a full sample.
        EXPECT_LT(std::abs(static_cast<int>(clip.samples.back())), peak / 20);
    }
}

INSTANTIATE_TEST_SUITE_P(Clips, EveryClip, ::testing::ValuesIn(window::audio::ClipNames()),
                         [](const auto& p) { return p.param; });

TEST(ClipSynth, EngineLoopSoundsItsNoteAndUnknownNamesAreEmpty) {
    const Clip engine = window::audio::Synthesize("truck_engine");
    EXPECT_TRUE(engine.loop);
    const double note = PowerAt(engine.samples, window::audio::kEngineNoteHz);
    for (double off : {31.0, 43.0, 61.0, 77.0}) EXPECT_GT(note, 20 * PowerAt(engine.samples, off));
    EXPECT_TRUE(window::audio::Synthesize("no_such_clip").samples.empty());
    EXPECT_TRUE(window::audio::IsMusic("drive_music"));
    EXPECT_FALSE(window::audio::IsMusic("truck_engine"));
}

// Walks every scene the game registers (the driving scene with the truck
// spawned) and asks for each source's clip.
TEST(ClipSynth, EverySourceOfEverySceneNamesAClipThatIsMade) {
    engine::MemoryStore store;
    engine::InstallStore(&store);
    {
        engine::Engine e;
        content::RegisterScenes(e);
        std::set<std::string> missing;
        for (const char* scene : {"GamePlay", "MainMenu", "Loading", content::kSplashScene}) {
            e.LoadSceneNow(scene);
            e.RunFrames(2);
            for (engine::SoundSource* s : e.FindComponents<engine::SoundSource>(true))
                if (window::audio::Synthesize(s->clip).samples.empty())
                    missing.insert(std::string(scene) + ": " + s->Object().Path() + " " + s->clip);
        }
        EXPECT_EQ(missing, std::set<std::string>{});
    }
    engine::InstallStore(nullptr);
}

}  // namespace

// The menu plays for as long as the player browses: its loop must last a
// minute or more and not be one short phrase repeated, which a player hears
// as the same few bars over and over.
TEST(ClipSynth, MenuMusicLoopsOverAMinuteWithoutRepeatingAShortPhrase) {
    const Clip music = window::audio::Synthesize("menu_music");
    ASSERT_TRUE(music.loop);
    EXPECT_GE(music.Seconds(), 60.0f);
    // Any eight-second stretch of it differs clearly from the one a phrase
    // (8 s) or half a section (16 s) later.
    const size_t window = 8 * kSampleRate;
    auto difference = [&](size_t from, size_t to) {
        double diff = 0, level = 0;
        for (size_t i = 0; i < window; ++i) {
            diff += std::abs(music.samples[from + i] - music.samples[to + i]);
            level += std::abs(music.samples[from + i]);
        }
        return diff / std::max(level, 1.0);
    };
    for (size_t from : {size_t{0}, size_t{12}, size_t{24}})
        for (size_t gap : {size_t{8}, size_t{16}}) {
            const size_t a = from * kSampleRate, b = a + gap * kSampleRate;
            ASSERT_LE(b + window, music.samples.size());
            EXPECT_GT(difference(a, b), 0.3) << from << " s and " << gap << " s later";
        }
}
