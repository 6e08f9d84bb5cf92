// Without threads the clips are made on the frame that plays them: a few
// milliseconds' worth each Update, the clicks first, the music last, and a
// sound asked for meanwhile starts once its clip is there.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/scene_object.h"
#include "engine/sound.h"
#include "engine/store.h"
#include "tests/temp_dir.h"
#include "window/audio/AudioOut.h"
#include "window/audio/ClipSynth.h"

namespace {

struct ClipsPerFrame : ::testing::Test {
    testutil::TempDir folder{"truck-audio-main-loop"};
    engine::MemoryStore store;
    engine::Engine engine;
    std::vector<std::string> made;
    std::thread::id madeOn;
    window::AudioOut audio{[this] {
        window::AudioOut::Options o;
        o.makeClip = [this](std::string_view name) {
            made.emplace_back(name);
            madeOn = std::this_thread::get_id();
            // Each clip costs more than a frame's share, so one comes a frame.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return window::audio::Synthesize("ui_click");
        };
        return o;
    }()};

    ClipsPerFrame() {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (folder / "mix.raw").c_str(), 1);
        engine::InstallStore(&store);
    }
    ~ClipsPerFrame() override {
        audio.Close();
        engine::InstallStore(nullptr);
    }
};

}  // namespace

TEST_F(ClipsPerFrame, OneClipAFrameClicksFirstMusicLastOnThisThread) {
    const size_t all = window::audio::ClipNames().size();
    ASSERT_GT(all, 3u);
    audio.MakeClips();
    EXPECT_TRUE(made.empty()) << "nothing is made before the device is open";
    ASSERT_TRUE(audio.Open());
    ASSERT_EQ(made.size(), 1u);
    EXPECT_NE(made[0].find("click"), std::string::npos);
    EXPECT_EQ(madeOn, std::this_thread::get_id());

    auto* click = engine.CreateObject("Click")->Add<engine::SoundSource>();
    click->clip = made[0];
    click->Play();
    audio.Update(engine);
    EXPECT_EQ(made.size(), 2u);
    EXPECT_EQ(audio.BusyChannels(), 1) << "a clip already made plays at once";

    for (size_t frame = 0; frame < all && !audio.ClipsReady(); ++frame) audio.Update(engine);
    EXPECT_TRUE(audio.ClipsReady());
    EXPECT_EQ(made.size(), all) << "each clip made once";
    EXPECT_TRUE(window::audio::IsMusic(made.back()));
}

TEST_F(ClipsPerFrame, NoDeviceMakesNothingAndWaitingMakesTheRest) {
    // A device that cannot be had: the clips that would have been played are
    // not made at all.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    audio.MakeClips();
    EXPECT_FALSE(audio.Open());
    audio.Update(engine);
    EXPECT_TRUE(made.empty());

    setenv("SDL_AUDIODRIVER", "disk", 1);
    ASSERT_TRUE(audio.Open());
    audio.WaitForClips();
    EXPECT_TRUE(audio.ClipsReady());
    EXPECT_EQ(made.size(), window::audio::ClipNames().size());
}
