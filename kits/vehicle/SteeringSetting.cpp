#include "kits/vehicle/SteeringSetting.h"

#include "engine/operations.h"
#include "engine/ui.h"
#include "kits/vehicle/SteeringFeel.h"

namespace kits {

void SteeringSetting::SetSensitivity(float sensitivity) { SetSteeringSensitivity(sensitivity); }

void SteeringSetting::RegisterOperations(engine::OperationTable& t) {
    t.Add("SetSensitivity", &SteeringSetting::SetSensitivity);
}

void SteeringSetting::Start() {
    if (!slider) return;
    slider->minValue = kMinSteeringSensitivity;
    slider->maxValue = kMaxSteeringSensitivity;
    slider->SetValueWithoutNotify(SteeringSensitivity());
}

}  // namespace kits
