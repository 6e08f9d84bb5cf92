// Cost of one engine frame with many active objects, each with an updating
// component and a waiting routine; and of reading world placements.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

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

// World placement reads down a hierarchy: a chain `depth` objects deep whose
// root turns every frame, read at every link (as the minimap's route line and
// the renderer read their objects' placements every frame), then read again
// with nothing moved in between.
void BM_WorldPlacementReads(benchmark::State& state) {
    engine::Engine e;
    const int depth = static_cast<int>(state.range(0));
    std::vector<engine::SceneObject*> chain;
    engine::SceneObject* parent = nullptr;
    for (int i = 0; i < depth; ++i) {
        parent = e.CreateObject("Link" + std::to_string(i), parent);
        parent->SetLocalPosition({0, 0, 1});
        parent->SetLocalRotation(engine::Quat::AxisAngle(engine::Vec3::Up(), 5));
        chain.push_back(parent);
    }
    float yaw = 0;
    for (auto _ : state) {
        chain.front()->SetLocalRotation(engine::Quat::AxisAngle(engine::Vec3::Up(), yaw += 1));
        engine::Vec3 sum{};
        for (int pass = 0; pass < 2; ++pass)
            for (engine::SceneObject* o : chain) sum = sum + o->Position() + o->Forward();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * depth * 2);
}
BENCHMARK(BM_WorldPlacementReads)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);
