// game/driving: the location mode's route line, straight from the start
// place's spawn point to the destination's, with a marker on each end.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/render.h"

class LocationModeMap : public engine::Component {
    ENGINE_COMPONENT(LocationModeMap)
private:
    engine::LineRenderer* lineRenderer = nullptr;

public:
    // Entry 0 marks the start place, entry 1 the destination.
    std::vector<engine::SceneObject*> gameobjects;

protected:
    void Start() override;
    void Update() override;
};
