// kits/traffic: how much town traffic the player wants, a stored setting.
#pragma once

#include <vector>

#include "engine/component.h"

namespace kits {

// Stored int key "TrafficDensity": 0 off, 1 low, 2 normal (the default), 3 high.
inline constexpr const char* kTrafficDensityKey = "TrafficDensity";
inline constexpr int kDefaultTrafficDensity = 2;
// The stored density, a stored value out of range read as the default.
int StoredTrafficDensity();
// Cars kept around the player at a density.
int TrafficPoolSize(int density);

// The settings panel's density buttons: stores the choice and marks it.
class TrafficDensityChooser : public engine::Component {
    ENGINE_COMPONENT(TrafficDensityChooser)
public:
    std::vector<engine::SceneObject*> marks;  // one per density, 0..3
    void ChooseTrafficDensity(int density);
    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void OnEnable() override;

private:
    void ShowMark();
};

}  // namespace kits
