#include "content/AdsSetup.h"

#include "content/DataFolder.h"
#include "engine/engine.h"
#include "engine/scene_object.h"
#include "game/ads/AdsPresenter.h"
#include "game/ads/MainGameManager.h"
#include "game/ads/MonetizationManager.h"
#include "game/ads/ServerIntegrationManager.h"
#include "game/ads/UmpManager.h"

namespace content {

std::string DefaultAdsConfigUrl() {
    std::string built = TRUCK_ADS_CONFIG_URL;
    if (!built.empty()) return built;
    return "file://" + (DataFolder() / "ads-config.json").string();
}

engine::SceneObject* CreateAdManagers(engine::Engine& engine) {
    if (auto* existing = MonetizationVelkora::MonetizationManager::instance)
        return &existing->Object();
    engine::SceneObject* o = nullptr;
    {
        engine::Engine::BuildScope build(engine);
        o = engine.CreateObject("AdManagers");
        auto* m = o->Add<MonetizationVelkora::MonetizationManager>();
        // The game's own network identities. The test ad units replace the
        // AdMob ones whenever the configuration turns test mode on.
        m->UnityId = "5012345";
        m->UnityInt = "Interstitial_Android";
        m->UnityRew = "Rewarded_Android";
        m->AdmobInt = "ca-app-pub-0000000000000000/1000000001";
        m->AdmobRew = "ca-app-pub-0000000000000000/1000000002";
        m->AdmobB = "ca-app-pub-0000000000000000/1000000003";
        m->AdmobBB = "ca-app-pub-0000000000000000/1000000004";
        m->AdmobAppOpen = "ca-app-pub-0000000000000000/1000000005";
        m->BW = 320;
        m->BH = 50;
        m->BPos = 1;  // top-centre: over a menu's title rather than its buttons
        m->BBW = 300;
        m->BBH = 250;
        m->BBPos = 0;  // top-left, clear of the panels' buttons
        m->AppOpenOrientation = ScreenOrientation::LandscapeLeft;
        o->Add<MainGameManager>();
        o->Add<AdsPresenter>();
    }
    return o;
}

void AddAdsStart(engine::Engine& engine, const std::string& configUrl,
                 const engine::HttpOptions& fetch) {
    engine::Engine::BuildScope build(engine);
    engine::SceneObject* o = engine.CreateObject("AdsStart");
    auto* server = o->Add<ServerIntegrationManager>();
    server->URL = configUrl;
    server->fetchOptions = fetch;
    o->Add<UmpManager>();
}

}  // namespace content
