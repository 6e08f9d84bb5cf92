#include "engine/render.h"

#include "engine/engine.h"

namespace engine {

void Camera::LookFrom(SceneObject* o) {
    lookFrom = o;
    lookFromId = o ? o->Id() : 0;
}

void Animation::Update() { phase += speed * GetEngine().DeltaTime(); }

}  // namespace engine
