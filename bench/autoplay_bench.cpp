// The whole career under the autopilot, headless, as `truckgame --autoplay
// career` plays it: game seconds per wall second (the goal is at least 100 on
// one core) and the peak resident memory of the process (at most 150 MB).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <sstream>

#include "app/Autoplay.h"
#include "app/Console.h"
#include "content/Scenes.h"
#include "engine/engine.h"
#include "engine/store.h"

namespace {

void BM_AutoplayCareer(benchmark::State& state) {
    double game = 0, wall = 0;
    int completed = 0, drives = 0;
    for (auto _ : state) {
        engine::MemoryStore store;
        engine::InstallStore(&store);
        {
            engine::Engine engine;
            content::RegisterScenes(engine);
            engine.LoadSceneNow("GamePlay");
            std::ostringstream out;
            app::Console console(engine, out);
            auto start = std::chrono::steady_clock::now();
            for (const app::DriveResult& r : app::AutoplayCareer(console)) {
                game += r.gameSeconds;
                completed += r.Completed() ? 1 : 0;
                ++drives;
            }
            wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        engine::InstallStore(nullptr);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["game_s_per_wall_s"] = wall > 0 ? game / wall : 0;
    state.counters["completed"] = drives > 0 ? static_cast<double>(completed) / drives * 13 : 0;
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_AutoplayCareer)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
