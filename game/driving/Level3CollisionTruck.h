// game/driving: the computer-driven opponent of the race level. Parked with
// its wheels still until released, then follows its path; it fails the race
// if it reaches the finish line first or touches the player's truck.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/render.h"

namespace kits {
class PathFollower;
}

class Level3CollisionTruck : public engine::Component {
    ENGINE_COMPONENT(Level3CollisionTruck)
public:
    std::vector<engine::Animation*> tyres;

private:
    kits::PathFollower* truckAI = nullptr;

public:
    void StartTruck();
    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
