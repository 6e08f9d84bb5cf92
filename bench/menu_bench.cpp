// The menu's costs that a player feels: loading "MainMenu" (every return
// from a drive builds it anew, data files included) and one press through
// the hit-test (the window does one per click and per hover), and making the
// menu music, the longest clip the clip worker renders (goal: well under a
// second, so the music starts soon after the menu's first frame).
#include <benchmark/benchmark.h>

#include <memory>

#include "content/Scenes.h"
#include "engine/engine.h"
#include "engine/layout.h"
#include "engine/store.h"
#include "window/audio/ClipSynth.h"

namespace {

struct Menu {
    engine::MemoryStore store;
    std::unique_ptr<engine::Engine> engine;
    Menu() {
        engine::InstallStore(&store);
        store.SetInt("Reward", 1);  // no daily-reward popup over the menu
        engine = std::make_unique<engine::Engine>();
        content::RegisterScenes(*engine);
        engine->LoadSceneNow("MainMenu");
        engine->Frame();
    }
    ~Menu() {
        engine.reset();
        engine::InstallStore(nullptr);
    }
};

void BM_MenuSceneLoad(benchmark::State& state) {
    Menu menu;
    for (auto _ : state) {
        menu.engine->LoadSceneNow("MainMenu");
        menu.engine->Frame();  // the start steps: stack, settings, sound
    }
}
BENCHMARK(BM_MenuSceneLoad)->Unit(benchmark::kMillisecond);

void BM_MenuHitTest(benchmark::State& state) {
    Menu menu;
    const engine::Vec2 play{960, 560};  // the main menu's Play button
    for (auto _ : state) benchmark::DoNotOptimize(engine::Layout::HitTest(*menu.engine, play));
}
BENCHMARK(BM_MenuHitTest)->Unit(benchmark::kMicrosecond);

}  // namespace

static void BM_MenuMusicClip(benchmark::State& state) {
    for (auto _ : state) {
        window::audio::Clip clip = window::audio::Synthesize("menu_music");
        benchmark::DoNotOptimize(clip.samples.data());
    }
}
BENCHMARK(BM_MenuMusicClip)->Unit(benchmark::kMillisecond);
