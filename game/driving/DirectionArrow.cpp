#include "game/driving/DirectionArrow.h"

#include "game/common/Singleton.h"

engine::Ref<DirectionArrow> DirectionArrow::_instance;

DirectionArrow::~DirectionArrow() { ForgetInstance(_instance); }

DirectionArrow* DirectionArrow::Instance() { return FindInstance(_instance); }

void DirectionArrow::Update() {
    if (arrowTarget) Object().LookAt(arrowTarget->Position());
}
