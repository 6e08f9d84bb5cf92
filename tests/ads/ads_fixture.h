// The ad tests' world: a fresh engine, fresh simulated networks, and ways to
// let the networks answer and the main thread take the answers.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "adsdk/adsdk.h"
#include "engine/engine.h"
#include "engine/store.h"
#include "game/ads/AdsClock.h"
#include "game/ads/MainGameManager.h"
#include "game/ads/MonetizationManager.h"

class AdsTest : public ::testing::Test {
protected:
    explicit AdsTest(adsdk::SimulatorSettings settings = {}) {
        adsdk::ResetAll(settings);
        AdsClock::ResetOffset();
        engine::InstallStore(&store);
        engine = std::make_unique<engine::Engine>();
    }
    ~AdsTest() override {
        engine.reset();
        adsdk::ResetAll();
        AdsClock::ResetOffset();
        engine::InstallStore(nullptr);
    }

    adsdk::Simulator& Sim() { return adsdk::Simulator::Get(); }

    // The networks answer what has come due; the main thread takes the answers.
    void Settle(double seconds = 0.0) {
        for (int i = 0; i < 4; ++i) {
            Sim().Advance(i == 0 ? seconds : 0.0);
            engine->MainThread().Drain();
        }
    }

    // A mediation manager and a placement manager on one surviving object,
    // as the game makes them.
    MonetizationVelkora::MonetizationManager* MakeManagers() {
        engine::SceneObject* o = engine->CreateObject("AdManagers");
        auto* m = o->Add<MonetizationVelkora::MonetizationManager>();
        m->UnityId = "game-1";
        m->UnityInt = "Interstitial_Android";
        m->UnityRew = "Rewarded_Android";
        m->AdmobInt = "int-unit";
        m->AdmobRew = "rew-unit";
        m->AdmobB = "ban-unit";
        m->AdmobBB = "bigban-unit";
        m->AdmobAppOpen = "open-unit";
        o->Add<MainGameManager>();
        return m;
    }

    // The configuration as the remote defaults give it, then the networks started.
    void StartNetworks(MonetizationVelkora::MonetizationManager* m, int pi1 = 1, int pi2 = 0) {
        m->MData->PI1 = pi1;
        m->MData->PI2 = pi2;
        m->MData->PR1 = 1;
        m->MData->PR2 = 0;
        m->MData->RewardedVideo = true;
        m->MData->AppOpen = true;
        m->OnInitialization();
        // One frame so the banner routines can run, then the answers.
        engine->Frame();
        Settle();
    }

    engine::MemoryStore store;
    std::unique_ptr<engine::Engine> engine;
};
