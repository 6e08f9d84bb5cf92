// kits/navigation: the HUD navigation package: markers on the minimap and
// the compass follow the placement it calls the player.
#pragma once

#include "engine/component.h"
#include "engine/scene_object.h"

namespace kits {

class HudNavigationSystem : public engine::Component {
    ENGINE_COMPONENT(HudNavigationSystem)
public:
    // The placement tracked as the player; empty until a truck is handed over.
    engine::SceneObject* PlayerController = nullptr;
    void ChangePlayerController(engine::SceneObject* player) { PlayerController = player; }
    // Where the player stands now, or the system's own position without one.
    engine::Vec3 PlayerPosition() const;
    void RegisterOperations(engine::OperationTable& t) override;
};

}  // namespace kits
