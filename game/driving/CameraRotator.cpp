#include "game/driving/CameraRotator.h"

#include "engine/engine.h"

// Game time: it stands still while the game is paused.
void CameraRotator::Update() {
    Object().RotateAboutOwnAxis(engine::Vec3::Up(), speedRotator * GetEngine().DeltaTime());
}
