// kits/vehicle: the driving camera that follows the active player vehicle.
#pragma once

#include <string>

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
    float followSharpness = 6.0f;  // higher follows more tightly
    float lookHeight = 1.8f;       // the chase view looks at this point above the truck
    // The driver's eye in the truck's frame, for a truck without a "DriverEye" child.
    engine::Vec3 cabPoint{-0.5f, 2.6f, 2.3f};
    float topHeight = 35.0f;
    // The chase view backs off and rises with the rig's length behind the
    // cab (a trailer, a load) by these shares of it, and swings out of line
    // by up to `bendLag` of the yaw rate (seconds) in a bend.
    float rigDistanceShare = 1.0f;
    float rigHeightShare = 0.22f;
    float bendLag = 0.35f;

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
    // How far the rig reaches behind the truck's origin (trailers and what
    // they carry), in metres.
    float RigLengthBehind(const TruckController& truck) const;
    int mode_ = 0;
    bool snap_ = true;
    engine::Ref<TruckController> following_;
    float lastYaw_ = 0.0f;
    float swing_ = 0.0f;  // radians the view trails the heading by, in a bend
};

// On the camera of a mirror's or the map's widget: it sees from a place on
// the active player truck, the child object named `point` ("" for the truck
// itself), so each mirror looks back along its own side.
class TruckViewPoint : public engine::Component {
    ENGINE_COMPONENT(TruckViewPoint)
public:
    std::string point;

protected:
    void LateUpdate() override;
};

}  // namespace kits
