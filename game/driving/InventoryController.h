// game/driving: the truck templates of the garage; spawns the chosen truck,
// hands it to the vehicle-physics package and the HUD, and keeps the
// references to it that the other driving controllers use.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/engine.h"

namespace kits {
class TruckController;
}
class VehicleController;

class InventoryController : public engine::Component {
    ENGINE_COMPONENT(InventoryController)
public:
    // One template per truck, in the garage's order (the stored truck index).
    std::vector<engine::Prefab> vehicles;
    engine::SceneObject* spawnedVehicle = nullptr;
    engine::SceneObject* spawnedTrailer = nullptr;
    kits::TruckController* spawnedVehicleRCC = nullptr;
    VehicleController* spawnedVehicleController = nullptr;

    ~InventoryController() override;
    static InventoryController* Instance();

    void SpawnVehicle(engine::SceneObject* spawnPosition);
    void GetSpawnedTrailer();

    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void Start() override;

private:
    static engine::Ref<InventoryController> _instance;
};
