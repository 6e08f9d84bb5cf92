// game/driving: the game's own behaviour on every truck: its light objects,
// pausing and resuming every sound it makes, and holding it dead still for a
// moment by freezing its physics body.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/routine.h"
#include "engine/sound.h"

namespace kits {
class TruckController;
}

class VehicleController : public engine::Component {
    ENGINE_COMPONENT(VehicleController)
public:
    std::vector<engine::SoundSource*> truckSounds;
    std::vector<engine::SceneObject*> lights;

private:
    kits::TruckController* vehicleRCC = nullptr;
    engine::RigidBody* vehicleRb = nullptr;

public:
    void TurnOnLights();
    void TurnOffLights();
    // Moves on for `wait` seconds, then freezes the body for 1 second; the
    // caller starts and hosts it.
    engine::Routine StopTruckMovement(float wait);
    void UnfreezeVehicleConstraints();
    void GetAllSounds();
    void PauseTruckSounds();
    void PlayTruckSounds();

    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void Start() override;
};
