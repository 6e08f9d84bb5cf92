// Size of a drive's tape over whole levels: the autopilot drives each level
// from its spawn to its end (an analogue driver, whose wheel and pedals move
// nearly every frame: the dearest case), and the counters give the bytes a
// frame of the whole file, of its input alone and of its ghost track. The goal
// is a few bytes a frame. Also times encoding and decoding one such tape.
#include <benchmark/benchmark.h>

#include <sstream>

#include "app/Autoplay.h"
#include "app/Console.h"
#include "app/DriveReplay.h"
#include "content/Scenes.h"
#include "engine/engine.h"
#include "engine/store.h"

namespace {

// The tapes of levels 1, 3 (the race) and 5 (a countdown), driven by the autopilot.
std::vector<kits::DriveTape> DriveLevels() {
    std::vector<kits::DriveTape> tapes;
    engine::MemoryStore store;
    engine::InstallStore(&store);
    {
        engine::Engine engine;
        content::RegisterScenes(engine);
        std::ostringstream out;
        app::DriveRecording recording(engine, {}, out);
        app::Console console(engine, out);
        for (int level : {0, 2, 4}) {
            app::AutoplayDrive(console, 0, level, 0, 0);
            recording.Finish();
            tapes.push_back(recording.Recorder().Last());
        }
    }
    engine::InstallStore(nullptr);
    return tapes;
}

const std::vector<kits::DriveTape>& Tapes() {
    static const std::vector<kits::DriveTape> tapes = DriveLevels();
    return tapes;
}

void BM_ReplayBytesPerFrame(benchmark::State& state) {
    const kits::DriveTape& tape = Tapes()[static_cast<size_t>(state.range(0))];
    size_t bytes = 0;
    for (auto _ : state) {
        std::string encoded = kits::EncodeTape(tape);
        bytes = encoded.size();
        benchmark::DoNotOptimize(encoded);
    }
    kits::DriveTape inputOnly = tape;
    inputOnly.ghost.clear();
    const size_t input = kits::EncodeTape(inputOnly).size();
    const auto frames = static_cast<double>(tape.frames.size());
    state.counters["frames"] = frames;
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["bytes_per_frame"] = static_cast<double>(bytes) / frames;
    state.counters["input_bytes_per_frame"] = static_cast<double>(input) / frames;
    state.counters["ghost_bytes_per_frame"] = static_cast<double>(bytes - input) / frames;
}
BENCHMARK(BM_ReplayBytesPerFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("tape")
    ->Unit(benchmark::kMicrosecond);

void BM_ReplayDecode(benchmark::State& state) {
    const kits::DriveTape& tape = Tapes()[2];
    const std::string bytes = kits::EncodeTape(tape);
    for (auto _ : state) {
        kits::DriveTape out;
        benchmark::DoNotOptimize(kits::DecodeTape(bytes, tape.header.buildId, out));
    }
    state.counters["frames"] = static_cast<double>(tape.frames.size());
}
BENCHMARK(BM_ReplayDecode)->Unit(benchmark::kMicrosecond);

}  // namespace
