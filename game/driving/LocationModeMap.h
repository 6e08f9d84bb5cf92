// game/driving: the location mode's route line from the start place's spawn
// point to the destination's, with a marker on each end. The line runs
// straight between them, or along the roads when the scene gives a way to
// find the drive between two points.
#pragma once

#include <functional>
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
    // The drive from one point to another over the roads (scene data); empty:
    // the straight line.
    std::function<std::vector<engine::Vec3>(engine::Vec3, engine::Vec3)> routeBetween;

protected:
    void Start() override;
    void Update() override;

private:
    // The ends the current road route was found for.
    engine::Vec3 routeFrom_{}, routeTo_{};
    bool routed_ = false;
};
