// game/driving: a fuel tank that drains with game time, a row of HUD cells
// that go out as it drains, and a failed level when it runs dry.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/engine.h"

class FuelSystemController : public engine::Component {
    ENGINE_COMPONENT(FuelSystemController)
public:
    bool enableFuelSystem = false;
    float fuelConsumptionRate = 0.0f;
    float totalFuel = 0.0f;
    // Index 0 is the last cell to go out.
    std::vector<engine::SceneObject*> fuelCells;

private:
    float fuelLeft = 0.0f;

public:
    ~FuelSystemController() override;
    static FuelSystemController* Instance();

    void ResetFuelBars();
    void FuelCells();
    float FuelLeft() const { return fuelLeft; }

    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void Start() override;
    void Update() override;

private:
    static engine::Ref<FuelSystemController> _instance;
};
