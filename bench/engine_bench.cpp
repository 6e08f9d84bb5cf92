// Cost of one engine frame with many active objects, each with an updating
// component and a waiting routine.
#include <benchmark/benchmark.h>

#include "engine/engine.h"

namespace {

class Spinner : public engine::Component {
    ENGINE_COMPONENT(Spinner)
public:
    float angle = 0;
    int ticks = 0;
    engine::Routine Tick() {
        while (true) {
            co_await engine::Wait(0.1);
            ++ticks;
        }
    }

protected:
    void Start() override { StartRoutine(Tick()); }
    void Update() override { angle += 90.0f * GetEngine().DeltaTime(); }
};

void BM_EngineFrame(benchmark::State& state) {
    engine::Engine e;
    {
        engine::Engine::BuildScope build(e);
        for (int i = 0; i < state.range(0); ++i)
            e.CreateObject("Obj" + std::to_string(i))->Add<Spinner>();
    }
    e.RunFrames(10);  // start steps done, routines waiting
    for (auto _ : state) e.Frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EngineFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
