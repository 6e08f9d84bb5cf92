// Frame time of the driving scene drawn in a 1280x720 window under Xvfb with
// Mesa's software renderer: a frame is one fixed game step, the 3D view, the
// small views (minimap, mirrors) and the screens, waited for with glFinish.
// Reported per frame: median and 99th percentile, draw calls and shown meshes,
// for a growing number of cars in the traffic (the scene's own ten cars, then
// extra parked ones of the same look along the road).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Console.h"
#include "app/WindowedGame.h"
#include "content/Scenes.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/store.h"
#include "tests/window/xvfb.h"

namespace {

// One X server for the whole benchmark run, stopped at exit.
struct Display {
    pid_t xvfb = -1;
    bool ok = false;
    Display() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        const char* d = std::getenv("DISPLAY");
        if (d && *d) {
            ok = true;
            return;
        }
        std::string display;
        xvfb = window_test::StartXvfb(display);
        if (xvfb > 0) {
            setenv("DISPLAY", display.c_str(), 1);
            ok = true;
        }
    }
    ~Display() { window_test::StopXvfb(xvfb); }
};

Display& TheDisplay() {
    static Display d;
    return d;
}

void BM_DrivingSceneFrame(benchmark::State& state) {
    if (!TheDisplay().ok) {
        state.SkipWithError("no X server");
        return;
    }
    const int cars = static_cast<int>(state.range(0));
    engine::MemoryStore store;
    engine::InstallStore(&store);
    {
        engine::EngineOptions options;
        options.headless = false;
        engine::Engine e(options);
        content::RegisterScenes(e);
        std::ostringstream out;
        app::Console console(e, out);
        app::WindowedGame game(e, console, out);
        window::WindowOptions w;
        w.vsync = false;
        std::string error;
        if (!game.Open(w, error)) {
            state.SkipWithError(error.c_str());
            engine::InstallStore(nullptr);
            return;
        }
        game.SetConsoleDrawInterval(1000);
        // The first level in the rain, the engine running, rolling slowly.
        std::istringstream script(
            "set CurrentMode int 0\nset CurrentLevel int 0\nset CurrentWeather int 0\n"
            "load GamePlay\nframes 2\nseconds 6\ntap ObjectivesPanel/OKButton\nengine start\n"
            "throttle 0.3\n");
        if (!console.Run(script)) {
            state.SkipWithError("the level does not start");
            engine::InstallStore(nullptr);
            return;
        }
        // The scene's own cars first, then parked ones along the truck's road.
        std::vector<engine::SceneObject*> own;
        if (engine::SceneObject* traffic = e.Find("Traffic")) own = traffic->Children();
        for (size_t i = 0; i < own.size(); ++i) own[i]->SetShown(static_cast<int>(i) < cars);
        engine::SceneObject* truck = console.Truck();
        for (int i = static_cast<int>(own.size()); i < cars && truck; ++i) {
            engine::SceneObject* car = e.CreateObject("ParkedCar" + std::to_string(i));
            const float along = 12.0f + 7.0f * static_cast<float>(i - static_cast<int>(own.size()));
            car->SetPositionAndRotation(truck->Position() + truck->Forward() * along +
                                            truck->Right() * (i % 2 ? 4.5f : -4.5f),
                                        truck->Rotation());
            auto* v = car->Add<engine::MeshView>();
            v->mesh = "car";
            v->size = {1.9f, 1.5f, 4.4f};
            v->material = {"TrafficPaint", {0.9f, 0.9f, 0.2f, 1}};
        }
        std::vector<double> ms;
        for (auto _ : state) {
            auto t0 = std::chrono::steady_clock::now();
            game.Frame(app::WindowedGame::kStep);
            game.Window().Finish();
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count());
        }
        std::sort(ms.begin(), ms.end());
        auto at = [&](double p) {
            return ms.empty()
                       ? 0.0
                       : ms[std::min(
                             ms.size() - 1,
                             static_cast<size_t>(p * static_cast<double>(ms.size() - 1) + 0.5))];
        };
        state.counters["median_ms"] = at(0.5);
        state.counters["p99_ms"] = at(0.99);
        state.counters["draw_calls"] = game.GetRenderer().Stats().drawCalls;
        state.counters["mesh_views"] = game.GetRenderer().Stats().meshViews;
    }
    engine::InstallStore(nullptr);
}
// 600 frames (ten seconds of game time) per traffic count; the README's
// 60-second figure comes from `truckgame --bench-frames 3600`.
BENCHMARK(BM_DrivingSceneFrame)
    ->ArgName("cars")
    ->Arg(0)
    ->Arg(10)
    ->Arg(40)
    ->Arg(100)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
