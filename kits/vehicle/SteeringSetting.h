// kits/vehicle: the settings panel's steering sensitivity slider, kept in the store.
#pragma once

#include "engine/component.h"
#include "kits/vehicle/SteeringFeel.h"

namespace engine {
class Slider;
}

namespace kits {

// Shows the stored sensitivity on its slider when it starts, and stores
// what the slider is moved to (the slider's range is the setting's).
class SteeringSetting : public engine::Component {
    ENGINE_COMPONENT(SteeringSetting)
public:
    engine::Slider* slider = nullptr;
    void SetSensitivity(float sensitivity);
    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void Start() override;
};

}  // namespace kits
