// content: the ad objects of a run. The mediation manager, the placement
// manager and the ad presenter live on one object that survives every scene
// change and is made once, before the first scene; the configuration fetch
// and the consent request sit on an object of the first scene and act when
// it starts.
#pragma once

#include <string>

#include "engine/http.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace content {

// The address of the ad configuration: the build setting TRUCK_ADS_CONFIG_URL,
// or the bundled default document content/data/ads-config.json.
std::string DefaultAdsConfigUrl();

// Makes the long-lived ad managers unless they exist. Returns their object.
engine::SceneObject* CreateAdManagers(engine::Engine& engine);

// Adds the configuration step and the consent request to the current scene.
void AddAdsStart(engine::Engine& engine, const std::string& configUrl,
                 const engine::HttpOptions& fetch = {});

}  // namespace content
