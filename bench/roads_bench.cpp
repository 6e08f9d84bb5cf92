// The road network's queries as the arrow, the route lines and the
// autopilot ask them: the nearest road, and the shortest route across town;
// and building the driving scene's road surface and terrain.
#include <benchmark/benchmark.h>

#include "content/GameData.h"
#include "content/RoadScenery.h"
#include "engine/engine.h"
#include "kits/navigation/RoadNetwork.h"

namespace {

const kits::RoadNetwork& Roads() { return content::SharedGameData()->world.roads; }

void BM_RoadsNearest(benchmark::State& state) {
    const kits::RoadNetwork& roads = Roads();
    float x = -500;
    for (auto _ : state) {
        benchmark::DoNotOptimize(roads.Nearest({x, 0, 300}));
        x = x > 500 ? -500 : x + 7.3f;
    }
}
BENCHMARK(BM_RoadsNearest);

// As the traffic and the autopilot ask it: points in the lanes, a few metres apart.
void BM_RoadsNearestInTheLanes(benchmark::State& state) {
    const kits::RoadNetwork& roads = Roads();
    std::vector<engine::Vec3> points;
    for (int e = 0; e < roads.EdgeCount(); ++e)
        for (const kits::RoadSample& s : roads.Lane(e, true)) points.push_back(s.position);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(roads.Nearest(points[i]));
        i = (i + 7) % points.size();
    }
}
BENCHMARK(BM_RoadsNearestInTheLanes);

// The depot to the quarry: out of a yard, round the roundabout, along the
// ridgeway, about 1.5 km of lane points.
void BM_RoadsRouteAcrossTown(benchmark::State& state) {
    const content::GameData* data = content::SharedGameData();
    const auto& from = data->places.places[0].spawn;
    const auto& to = data->places.places[4].zone;
    for (auto _ : state)
        benchmark::DoNotOptimize(Roads().FindRoute(from.position, to.position, from.yaw));
}
BENCHMARK(BM_RoadsRouteAcrossTown);

void BM_RoadsSceneryBuild(benchmark::State& state) {
    const content::WorldData& world = content::SharedGameData()->world;
    for (auto _ : state) {
        engine::Engine e;
        content::BuildRoadScenery(e, e.CreateObject("World"), world, 1);
        benchmark::DoNotOptimize(e.Meshes().Find(content::kRoadSurfaceMesh));
    }
}
BENCHMARK(BM_RoadsSceneryBuild)->Unit(benchmark::kMillisecond);

}  // namespace
