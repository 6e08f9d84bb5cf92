// Shared set-up of the content tests: an engine with the game's scenes, an
// in-memory store, and a small driver that steers the player's truck along
// the roads to the zone a level shows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "adsdk/adsdk.h"
#include "content/AdsSetup.h"
#include "content/GameData.h"
#include "content/Scenes.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "game/ads/MonetizationManager.h"
#include "game/driving/InventoryController.h"
#include "kits/navigation/RoadNetwork.h"
#include "kits/vehicle/KeyboardInput.h"
#include "kits/vehicle/TruckController.h"

namespace contenttest {

struct SceneTest : ::testing::Test {
    SceneTest() {
        engine::InstallStore(&store);
        content::RegisterScenes(engine);
    }
    ~SceneTest() override {
        if (adsStarted) adsdk::ResetAll();
        engine::InstallStore(nullptr);
    }

    engine::MemoryStore store;
    engine::Engine engine;
    bool adsStarted = false;

    // The run's ads as a player meets them: both networks ready, banners and
    // big banners filled. No source serves interstitials, so no full-screen
    // ad hides the screens; the placements still show and hide the banners.
    void StartAds() {
        adsdk::ResetAll();
        adsStarted = true;
        content::CreateAdManagers(engine);
        auto* m = MonetizationVelkora::MonetizationManager::instance;
        ASSERT_NE(m, nullptr);
        m->MData->PB1 = 1;
        m->MData->PBB1 = 1;
        m->MData->PI1 = m->MData->PI2 = 3;
        m->MData->PR1 = m->MData->PR2 = 3;
        m->OnInitialization();
        engine.RunFrames(4);
    }

    void LoadLevel(int level, const char* scene = "GamePlay") {
        store.SetInt("CurrentMode", 0);
        store.SetInt("CurrentLevel", level);
        engine.LoadSceneNow(scene);
        engine.RunFrames(2);
    }
    engine::SceneObject* Find(const std::string& path) {
        engine::SceneObject* o = engine.Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    bool Shown(const std::string& path) {
        engine::SceneObject* o = engine.Find(path);
        return o && o->ActiveInHierarchy();
    }
    bool Tap(const std::string& path) {
        engine::SceneObject* o = engine.Find(path);
        auto* b = o ? o->Get<engine::Button>() : nullptr;
        return b && b->Click();
    }
    engine::SceneObject* Truck() {
        auto* inv = InventoryController::Instance();
        return inv ? inv->spawnedVehicle : nullptr;
    }
    kits::TruckController* TruckControl() {
        engine::SceneObject* t = Truck();
        return t ? t->Get<kits::TruckController>() : nullptr;
    }
    // The first shown trigger zone under the level root, in stage order.
    engine::SceneObject* LiveZone(const std::string& levelPath) {
        engine::SceneObject* level = engine.Find(levelPath);
        if (!level) return nullptr;
        for (engine::SceneObject* c : level->Children()) {
            auto* box = c->Get<engine::BoxCollider>();
            if (box && box->isTrigger && c->ActiveInHierarchy()) return c;
        }
        return nullptr;
    }
    void Feed(const kits::DriveInput& in) {
        if (auto* kb = engine.FindComponent<kits::KeyboardInput>())
            kb->input = in;
        else if (auto* t = TruckControl())
            t->input = in;
    }
    // Steers toward the live zone of the level at about `kmh` until `done`
    // holds or `seconds` of game time have passed. Returns whether it held.
    template <class Done>
    // Drives like a careful player: along the roads' shortest route to the
    // live zone, looking a little ahead, slowing for the bends on it.
    bool DriveToZones(const std::string& levelPath, Done done, double seconds, float kmh = 32) {
        const content::GameData* data = content::SharedGameData();
        const kits::RoadNetwork* roads = data ? &data->world.roads : nullptr;
        std::vector<kits::RoutePoint> route;
        engine::SceneObject* routedZone = nullptr;
        // Counted in frames, so a frozen game (time scale 0) still ends the drive.
        int frames = static_cast<int>(seconds / engine.FrameTime());
        for (int f = 0; f < frames; ++f) {
            if (done()) return true;
            kits::DriveInput in;
            engine::SceneObject* truck = Truck();
            engine::SceneObject* zone = LiveZone(levelPath);
            auto* ctl = TruckControl();
            if (truck && zone && ctl) {
                if (roads && (zone != routedZone || f % 30 == 0)) {
                    route = roads->RoutePoints(truck->Position(), zone->Position(),
                                               truck->Rotation().YawDegrees());
                    routedZone = zone;
                }
                float speed = ctl->Speed();
                engine::Vec3 aim = zone->Position();
                float limit = kmh;
                if (!route.empty()) {
                    size_t near = 0;
                    for (size_t i = 1; i < route.size(); ++i)
                        if (engine::Distance(route[i].position, truck->Position()) <
                            engine::Distance(route[near].position, truck->Position()))
                            near = i;
                    float ahead = 7.0f + speed / 3.6f * 0.6f;
                    size_t k = near;
                    while (k + 1 < route.size() && route[k].distance < route[near].distance + ahead)
                        ++k;
                    aim = route[k].position;
                    for (size_t i = near;
                         i < route.size() && route[i].distance < route[near].distance + 40; ++i)
                        limit = std::min(limit, route[i].speedLimit * 3.6f);
                }
                engine::Vec3 local = truck->Rotation().Inverse().Rotate(aim - truck->Position());
                float angle = std::atan2(local.x, local.z);
                in.steer = std::clamp(angle * 2.5f, -1.0f, 1.0f);
                float want = std::abs(angle) > 0.6f ? std::min(limit, kmh * 0.5f) : limit;
                in.throttle = speed < want ? 0.8f : 0.0f;
                in.brake = speed > want + 5 ? 0.6f : 0.0f;
            }
            Feed(in);
            engine.Frame();
        }
        Feed({});
        return done();
    }
};

}  // namespace contenttest
