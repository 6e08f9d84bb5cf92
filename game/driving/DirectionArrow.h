// game/driving: an arrow that keeps pointing at its target.
#pragma once

#include "engine/component.h"
#include "engine/engine.h"

class DirectionArrow : public engine::Component {
    ENGINE_COMPONENT(DirectionArrow)
public:
    // While empty the arrow keeps its orientation.
    engine::SceneObject* arrowTarget = nullptr;

    ~DirectionArrow() override;
    static DirectionArrow* Instance();

protected:
    void Update() override;

private:
    static engine::Ref<DirectionArrow> _instance;
};
