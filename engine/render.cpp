#include "engine/render.h"

#include "engine/engine.h"

namespace engine {

void Animation::Update() { phase += speed * GetEngine().DeltaTime(); }

}  // namespace engine
