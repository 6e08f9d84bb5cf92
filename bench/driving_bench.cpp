// One tenth of a second of the driving scene (a truck, a trailer with a dozen
// loose cargo pieces, ten traffic vehicles, the HUD) against a bare Bullet
// world stepping the same bodies over the same game time.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "content/Scenes.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/store.h"
#include "kits/traffic/TrafficSystem.h"

namespace {

// A cargo level with its trailer coupled: the heaviest scene of the career.
constexpr int kLevel = 4;
constexpr int kFramesPerIteration = 6;  // 0.1 s of 1/60 s frames
constexpr int kStepsPerIteration = 5;   // 0.1 s of 0.02 s fixed steps

struct DrivingScene {
    engine::MemoryStore store;
    std::unique_ptr<engine::Engine> engine;
    explicit DrivingScene(int trafficDensity = 2) {
        engine::InstallStore(&store);
        store.SetInt("CurrentLevel", kLevel);
        store.SetInt("TrafficDensity", trafficDensity);
        engine = std::make_unique<engine::Engine>();
        content::RegisterScenes(*engine);
        engine->LoadSceneNow("GamePlay");
        engine->RunFrames(240);  // start steps, trailer look-up, cargo settled
    }
    ~DrivingScene() {
        engine.reset();
        engine::InstallStore(nullptr);
    }
};

void BM_DrivingSceneFrames(benchmark::State& state) {
    DrivingScene scene;
    for (auto _ : state) scene.engine->RunFrames(kFramesPerIteration);
    state.counters["bodies"] = static_cast<double>(scene.engine->GetPhysics().BodyCount());
}
BENCHMARK(BM_DrivingSceneFrames)->Unit(benchmark::kMicrosecond);

// The same with the town's traffic off (0) and at its densest (3): what the
// pool costs the whole frame, physics of its bodies included.
void BM_DrivingSceneTrafficDensity(benchmark::State& state) {
    DrivingScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) scene.engine->RunFrames(kFramesPerIteration);
    auto* traffic = scene.engine->FindComponent<kits::TrafficSystem>();
    state.counters["cars"] = traffic ? traffic->ActiveCount() : 0;
}
BENCHMARK(BM_DrivingSceneTrafficDensity)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

// One frame of the traffic model alone with a full pool of 40 around the
// rig: lanes, leaders, lights, right of way, spawning and placing the cars.
// The goal is 1 us a car a frame or less (see the per-car counter).
void BM_TrafficFrame40Cars(benchmark::State& state) {
    DrivingScene scene(3);
    auto* traffic = scene.engine->FindComponent<kits::TrafficSystem>();
    if (!traffic) {
        state.SkipWithError("no traffic in the scene");
        return;
    }
    for (int i = 0; i < 600 && traffic->ActiveCount() < 40; ++i) traffic->Step(1.0f / 60);
    for (auto _ : state) traffic->Step(1.0f / 60);
    int cars = traffic->ActiveCount();
    state.counters["cars"] = cars;
    state.counters["per_car"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * std::max(cars, 1),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TrafficFrame40Cars)->Unit(benchmark::kMicrosecond);

// The same collision objects (shapes shared, placements and masses copied) in a
// world of Bullet's own, with nothing else around it.
void BM_BareBulletSameBodies(benchmark::State& state) {
    DrivingScene scene;
    btDiscreteDynamicsWorld& ours = scene.engine->GetPhysics().World();
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld bare(&dispatcher, &broadphase, &solver, &config);
    bare.setGravity(ours.getGravity());
    std::vector<std::unique_ptr<btCollisionObject>> copies;
    const btCollisionObjectArray& objects = ours.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const btCollisionObject* o = objects[i];
        const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
        int group = proxy ? proxy->m_collisionFilterGroup : 1;
        int mask = proxy ? proxy->m_collisionFilterMask : -1;
        if (const btRigidBody* rb = btRigidBody::upcast(o)) {
            float mass = rb->getInvMass() > 0 ? 1.0f / rb->getInvMass() : 0.0f;
            btVector3 inertia(0, 0, 0);
            if (mass > 0) rb->getCollisionShape()->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(
                mass, nullptr, const_cast<btCollisionShape*>(rb->getCollisionShape()), inertia);
            info.m_startWorldTransform = rb->getWorldTransform();
            auto copy = std::make_unique<btRigidBody>(info);
            copy->setCollisionFlags(rb->getCollisionFlags());
            copy->setActivationState(DISABLE_DEACTIVATION);
            copy->setLinearVelocity(rb->getLinearVelocity());
            bare.addRigidBody(copy.get(), group, mask);
            copies.push_back(std::move(copy));
        } else {
            auto copy = std::make_unique<btCollisionObject>();
            copy->setCollisionShape(const_cast<btCollisionShape*>(o->getCollisionShape()));
            copy->setWorldTransform(o->getWorldTransform());
            copy->setCollisionFlags(o->getCollisionFlags());
            bare.addCollisionObject(copy.get(), group, mask);
            copies.push_back(std::move(copy));
        }
    }
    for (auto _ : state)
        for (int s = 0; s < kStepsPerIteration; ++s) bare.stepSimulation(0.02f, 0, 0.02f);
    state.counters["objects"] = static_cast<double>(copies.size());
    for (auto& c : copies) {
        if (auto* rb = btRigidBody::upcast(c.get()))
            bare.removeRigidBody(rb);
        else
            bare.removeCollisionObject(c.get());
    }
}
BENCHMARK(BM_BareBulletSameBodies)->Unit(benchmark::kMicrosecond);

}  // namespace
