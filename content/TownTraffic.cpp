#include "content/TownTraffic.h"

#include <algorithm>
#include <string>

#include "content/GameData.h"
#include "engine/render.h"
#include "kits/motion/PathFollower.h"
#include "kits/traffic/TrafficDensity.h"
#include "kits/traffic/TrafficLights.h"
#include "kits/traffic/TrafficSystem.h"

namespace content {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;

namespace {
// Saloons in a few paints and a van: enough variety that a queue reads as traffic.
std::vector<kits::TrafficLook> Looks() {
    const Vec3 saloon{2.0f, 1.5f, 4.5f}, van{2.2f, 2.4f, 5.4f};
    return {
        {"car", saloon, "TrafficPaint", Color{0.75f, 0.12f, 0.1f, 1}},
        {"car", saloon, "TrafficPaint", Color{0.15f, 0.3f, 0.7f, 1}},
        {"van", van, "TrafficVan", Color{0.92f, 0.92f, 0.9f, 1}},
        {"car", saloon, "TrafficPaint", Color{0.2f, 0.55f, 0.3f, 1}},
        {"car", saloon, "TrafficPaint", Color{0.85f, 0.8f, 0.7f, 1}},
        {"van", van, "TrafficVan", Color{0.35f, 0.35f, 0.4f, 1}},
    };
}
}  // namespace

void BuildTownTraffic(engine::Engine& e, const WorldData& world, SceneObject* host) {
    SceneObject* cars = e.CreateObject("TownTraffic");
    auto* traffic = host->Add<kits::TrafficSystem>();
    traffic->roads = &world.roads;
    traffic->carRoot = cars;
    traffic->looks = Looks();
    traffic->poolSize = kits::TrafficPoolSize(kits::StoredTrafficDensity());
    // From the game's seed, so a seeded run meets the same traffic.
    traffic->seed = static_cast<uint32_t>(e.Rng().Range(1, 1 << 30));
    traffic->closedRoads = world.trafficClosed;
    // With the pool on, it drives the outer roads too: the cars looping them
    // on fixed paths stand down, as two kinds of traffic that do not give
    // way to each other (nor see the rig turning across them) would meet
    // head on at the junctions.
    if (traffic->poolSize > 0)
        for (kits::PathFollower* f : e.FindComponents<kits::PathFollower>(true))
            if (f->Object().Parent() == host) f->Object().Hide();
    // Trucks moved along their own paths (a race, a level's scripted truck)
    // do not follow the pool's rules: keep clear of them.
    for (kits::PathFollower* f : e.FindComponents<kits::PathFollower>(true))
        if (f->Object().Shown()) traffic->obstacles.push_back(&f->Object());

    SceneObject* lightsRoot = e.CreateObject("TrafficLights");
    float stagger = 0;
    for (int node : world.trafficLights) {
        SceneObject* o = e.CreateObject(world.roads.Node(node).name + "Lights", lightsRoot);
        o->SetPosition(world.roads.Node(node).position);
        auto* lights = o->Add<kits::TrafficLights>();
        lights->Setup(world.roads, node);
        // A yard's gate or a quiet side road gets green when someone is there.
        lights->actuated = true;
        lights->clock = stagger;
        stagger += 7.0f;  // neighbouring junctions do not all change at once
        int i = 0;
        for (kits::TrafficLights::Approach& a : lights->approaches) {
            // The lamp sits on the scenery's pole at the kerb, a little before
            // the stop line on the right of the road.
            const kits::RoadEdgeDesc& edge = world.roads.Edge(a.edge);
            bool endsHere = world.roads.FindNode(edge.to) == node;
            float len = world.roads.EdgeLength(a.edge), r = world.roads.JunctionRadius(node);
            float s = std::clamp(endsHere ? len - r - 4.0f : r + 4.0f, 0.0f, len);
            Vec3 along = kits::DirectionOf(a.heading);
            Vec3 right{along.z, 0, -along.x};
            SceneObject* head = e.CreateObject("Head" + std::to_string(++i), o);
            head->SetPosition(world.roads.PointAt(a.edge, s).position +
                              right * (edge.width * 0.5f + 0.9f) + Vec3{0, 4.3f, 0});
            a.head = head->Add<engine::MeshView>();
            a.head->mesh = "box";
            a.head->size = {0.45f, 0.45f, 0.45f};
        }
        lights->Paint();
        traffic->lights.push_back(lights);
    }
}

}  // namespace content
