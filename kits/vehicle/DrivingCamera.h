// kits/vehicle: the driving camera that follows the active player vehicle.
#pragma once

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/math.h"

namespace kits {

class TruckController;

// Sits on the camera object. It follows in real frame time rather than game
// time, so that it still settles on the truck while the game is paused.
class DrivingCamera : public engine::Component {
    ENGINE_COMPONENT(DrivingCamera)
public:
    static constexpr int kModes = 3;  // chase, cab, top
    float distance = 14.0f;
    float height = 5.5f;
    float followSharpness = 6.0f;              // higher follows more tightly
    float lookHeight = 1.8f;                   // the chase view looks at this point above the truck
    engine::Vec3 cabPoint{-0.5f, 2.6f, 2.3f};  // driver's eye in the truck's frame
    float topHeight = 35.0f;

    // Cycles between the chase, the cab and the top view.
    void ChangeCamera();
    int Mode() const { return mode_; }
    // Jumps straight to the view on the next late update.
    void Snap() { snap_ = true; }
    void RegisterOperations(engine::OperationTable& t) override;

protected:
    // Shown again (after a cutscene): straight to the view, no glide across the map.
    void OnEnable() override { snap_ = true; }
    void LateUpdate() override;

private:
    int mode_ = 0;
    bool snap_ = true;
    engine::Ref<TruckController> following_;
};

}  // namespace kits
