// kits/vehicle: the vehicle-physics package: a heavy truck on Bullet's raycast
// vehicle, its global settings, inputs, trailer coupling, driving camera and
// on-screen controls.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/physics.h"

namespace engine {
class RigidBody;
}

namespace kits {

class Trailer;

// How the on-screen controls steer: the package's global mobile control mode.
enum class MobileControlMode { Buttons = 0, Tilt = 1, SteeringWheel = 2, Joystick = 3 };

// The package's global settings (one per run).
struct VehicleSettings {
    // The touch controls drive the truck (set on phones).
    bool mobileControllerEnabled = false;
    MobileControlMode mobileController = MobileControlMode::Buttons;
    static VehicleSettings& Instance();
};

// What the driver asks for this frame. On-screen controls, the keyboard and
// the console all write here; the controller reads it in its fixed step.
struct DriveInput {
    float throttle = 0;  // 0..1
    float brake = 0;     // 0..1
    float steer = 0;     // -1 (left) .. 1 (right)
    bool handbrake = false;
};

// One truck's tuning and build, read from the truck list in content/data.
// The truck's frame has its origin on the ground, midway between the wheels
// across, x to the right, y up and z forward.
struct TruckSpec {
    std::string name = "Truck";
    float massKg = 8000;
    float enginePowerKw = 323;    // rated power, reached at the top of the torque band
    float engineTorqueNm = 2200;  // peak, held over the torque band
    // What the driven tyres and the clutch pass on at most, pulling away (N).
    float maxEngineForceN = 30000;
    float maxBrakeForceN = 52000;  // service brakes, all wheels together
    float topSpeedKmh = 90;        // the speed limiter's setting
    float reverseTopSpeedKmh = 18;
    // The drivetrain: a 12-speed automated box (one set of ratios for every
    // truck) and the drive axle's ratio, which sets the revs at a speed.
    std::array<float, 12> gearRatios{15.86f, 12.33f, 9.57f, 7.44f, 5.87f, 4.57f,
                                     3.47f,  2.70f,  2.10f, 1.63f, 1.29f, 1.00f};
    float reverseRatio = 14.68f;
    float finalDriveRatio = 2.64f;
    float drivelineEfficiency = 0.92f;
    float idleRpm = 600;
    float torqueBandFromRpm = 1000;  // full torque from here...
    float torqueBandToRpm = 1300;    // ...to here, then the rated power
    float governedRpm = 1900;        // full load up to 100 rpm below this, no fuel above
    float upshiftRpm = 1600;         // at full throttle; lower with a light foot
    float downshiftRpm = 950;
    float shiftSeconds = 0.35f;  // the drive is interrupted while the box shifts
    float engineBrakeNm = 900;   // at the crank, at governed revs, with the foot off
    float maxSteerDegrees = 32;
    // Full lock never asks the tyres for more sideways pull than this (m/s^2),
    // so the usable steer angle shrinks as the speed grows.
    float maxLateralAcceleration = 4.5f;
    float steerSpeed = 2.5f;           // how fast the wheel turns, in full locks per second
    float dragCoefficient = 3.6f;      // air drag: F = c * v^2
    float rollingResistance = 0.007f;  // of weight
    bool allWheelDrive = false;        // else the rear axle drives
    float wheelRadius = 0.55f;
    float wheelBase = 4.2f;   // front to rear axle
    float trackWidth = 2.1f;  // left to right wheel
    float axleShift = -0.2f;  // where the middle between the axles sits along z
    float suspensionRest = 0.35f;
    float suspensionStiffness = 45.0f;
    float suspensionDamping = 4.5f;
    float frictionSlip = 1.4f;
    float rollInfluence = 0.8f;     // 1 would roll the body fully as its weight and height make it
    float groundClearance = 0.15f;  // from the wheel centres up to the underside of the frame
    engine::Vec3 chassisSize{2.4f, 0.4f, 7.0f};
    engine::Vec3 cabSize{2.4f, 2.1f, 2.2f};
    engine::Vec3 centerOfMass{0, 0.95f, 0.2f};
    engine::Vec3 fifthWheel{0, 1.3f, -2.0f};  // coupling point in the truck's frame
};

// Wheel centres at rest in the truck's frame: front left, front right, rear left, rear right.
std::array<engine::Vec3, 4> TruckWheelCenters(const TruckSpec& spec);

// The per-truck controller: drives the raycast vehicle from DriveInput while
// the driver has control and the engine runs. It rides on the RigidBody of
// its own object (its mass and centre of mass come from `spec` at creation)
// and turns the child objects "WheelFL", "WheelFR", "WheelRL", "WheelRR".
class TruckController : public engine::Component {
    ENGINE_COMPONENT(TruckController)
public:
    TruckController();
    ~TruckController() override;

    TruckSpec spec;
    DriveInput input;
    // The driver-control switch: while off, the player's input does not drive it.
    bool canControl = true;
    // Engine state; a truck can be set up to start with its engine off.
    bool engineRunning = true;
    // Reverse gear (the dashboard's gear button toggles it).
    bool reverseGear = false;

    // Current speed over the ground in km/h (forward or backward, always >= 0).
    float Speed() const;
    // Signed speed along the truck's forward axis, km/h.
    float ForwardSpeed() const;
    void StartEngine();
    void KillEngine();
    // The engine toggle: kill a running engine, start a stopped one.
    void KillOrStartEngine();
    void SetCanControl(bool on) { canControl = on; }
    void ToggleGear() { reverseGear = !reverseGear; }
    // Wheel contact count (0..4), for tests and the autopilot.
    int WheelsOnGround() const;
    // What a wheel stood on in the last physics step (the default off the ground).
    engine::Surface GroundSurface(int wheel) const;
    engine::RigidBody* Body() const;
    // What the last fixed step applied after the control and engine switches
    // (throttle, brake and steer as fractions; brake lights and trailers read it).
    const DriveInput& AppliedInput() const;
    // Front wheel angle of the last fixed step, degrees (right positive).
    float SteerAngleDegrees() const;
    // The gear the automatic box holds: 1..12 forward, -1 reverse, 0 with the engine off.
    int CurrentGear() const;
    // The engine's revs (0 with the engine off).
    float EngineRpm() const;
    // True while the box is between gears (no drive for a moment).
    bool Shifting() const;
    // Trailers coupled to this truck now.
    std::vector<Trailer*> Trailers() const;

    // The package's active player vehicle (the one the camera and controls drive).
    static TruckController* ActivePlayerVehicle();
    static void SetActivePlayerVehicle(TruckController* truck);

    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    friend class Trailer;
    void AddTrailer(Trailer& trailer);
    void RemoveTrailer(Trailer& trailer);
    void DetachTrailers();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    // Found once: an object keeps its components for as long as it lives,
    // and the speed is read many times a frame.
    mutable engine::RigidBody* body_ = nullptr;
};

}  // namespace kits
