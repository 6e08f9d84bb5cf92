// game/driving: a route line through a list of points, redrawn every frame.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/render.h"

class Watpoint : public engine::Component {
    ENGINE_COMPONENT(Watpoint)
private:
    engine::LineRenderer* lineRenderer = nullptr;

public:
    std::vector<engine::SceneObject*> gameobjects;

protected:
    void Start() override;
    void Update() override;
};
