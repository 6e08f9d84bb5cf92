#include "kits/navigation/HudNavigationSystem.h"

namespace kits {

engine::Vec3 HudNavigationSystem::PlayerPosition() const {
    return PlayerController ? PlayerController->Position() : Object().Position();
}

void HudNavigationSystem::RegisterOperations(engine::OperationTable& t) {
    t.Add("ChangePlayerController", &HudNavigationSystem::ChangePlayerController);
}

}  // namespace kits
