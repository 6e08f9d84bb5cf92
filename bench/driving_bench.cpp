// One tenth of a second of the driving scene (a truck, a trailer with a dozen
// loose cargo pieces, ten traffic vehicles, the HUD) against a bare Bullet
// world stepping the same bodies over the same game time.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "content/Scenes.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/store.h"

namespace {

// A cargo level with its trailer coupled: the heaviest scene of the career.
constexpr int kLevel = 4;
constexpr int kFramesPerIteration = 6;  // 0.1 s of 1/60 s frames
constexpr int kStepsPerIteration = 5;   // 0.1 s of 0.02 s fixed steps

struct DrivingScene {
    engine::MemoryStore store;
    std::unique_ptr<engine::Engine> engine;
    DrivingScene() {
        engine::InstallStore(&store);
        store.SetInt("CurrentLevel", kLevel);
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
