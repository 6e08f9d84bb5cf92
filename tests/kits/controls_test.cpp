// On-screen controls, dashboard buttons, the keyboard input and the driving camera.
#include <gtest/gtest.h>

#include "engine/operations.h"
#include "engine/render.h"
#include "kits/navigation/HudNavigationSystem.h"
#include "kits/vehicle/DrivingCamera.h"
#include "kits/vehicle/KeyboardInput.h"
#include "kits/vehicle/MobileControls.h"
#include "tests/kits/driving_world.h"

using namespace engine;
using namespace kits;
using kits_test::DrivingWorld;

namespace {

struct ControlsTest : DrivingWorld {
    TruckController* truck = nullptr;
    ControlsTest() {
        truck = Truck();
        TruckController::SetActivePlayerVehicle(truck);
    }
    template <class T>
    T* Widget(const std::string& name) {
        return engine.CreateObject(name)->Add<T>();
    }
};

}  // namespace

TEST_F(ControlsTest, MobileControlsDriveTheActiveTruckOnlyWhileEnabledAndShown) {
    auto* controls = Widget<MobileControls>("RCCCanvas");
    controls->PressGas(1);
    controls->PressBrake(0.25f);
    controls->Steer(-0.5f);
    controls->SetTilt(0.75f);
    engine.Frame();
    EXPECT_EQ(truck->input.throttle, 0);  // the settings keep the touch controls off

    VehicleSettings::Instance().mobileControllerEnabled = true;
    engine.Frame();
    EXPECT_EQ(truck->input.throttle, 1);
    EXPECT_EQ(truck->input.brake, 0.25f);
    EXPECT_EQ(truck->input.steer, -0.5f);

    for (MobileControlMode mode : {MobileControlMode::SteeringWheel, MobileControlMode::Joystick,
                                   MobileControlMode::Buttons}) {
        VehicleSettings::Instance().mobileController = mode;
        engine.Frame();
        EXPECT_EQ(truck->input.steer, -0.5f);
    }
    VehicleSettings::Instance().mobileController = MobileControlMode::Tilt;
    engine.Frame();
    EXPECT_EQ(truck->input.steer, 0.75f);

    // Hidden for a cutscene: the pedals it held are let go.
    controls->Object().Hide();
    EXPECT_EQ(truck->input.throttle, 0);
    EXPECT_EQ(truck->input.steer, 0);
    truck->input.throttle = 0.5f;
    engine.Frame();
    EXPECT_EQ(truck->input.throttle, 0.5f);

    EXPECT_TRUE(CallOperation(*controls, "PressGas", Value(0.5f)));
    EXPECT_EQ(controls->gas, 0.5f);
}

TEST_F(ControlsTest, DashboardButtonsToggleEngineAndGearAndSwitchTheCamera) {
    auto* camera = Widget<DrivingCamera>("RCCCamera");
    auto press = [&](DashboardButton::Kind kind) {
        auto* b = Widget<DashboardButton>("Button");
        b->kind = kind;
        EXPECT_TRUE(CallOperation(*b, "Press"));
    };
    press(DashboardButton::Kind::StartEngine);
    EXPECT_FALSE(truck->engineRunning);
    press(DashboardButton::Kind::StartEngine);
    EXPECT_TRUE(truck->engineRunning);
    press(DashboardButton::Kind::Gear);
    EXPECT_TRUE(truck->reverseGear);
    press(DashboardButton::Kind::Gear);
    EXPECT_FALSE(truck->reverseGear);
    press(DashboardButton::Kind::ChangeCamera);
    EXPECT_EQ(camera->Mode(), 1);
    press(DashboardButton::Kind::Lights);
    EXPECT_EQ(camera->Mode(), 1);
    EXPECT_TRUE(truck->engineRunning);

    TruckController::SetActivePlayerVehicle(nullptr);
    press(DashboardButton::Kind::StartEngine);  // no truck: nothing to do
    EXPECT_TRUE(truck->engineRunning);
}

TEST_F(ControlsTest, KeyboardInputHoldsForItsGameSecondsThenLetsGo) {
    auto* keys = Widget<KeyboardInput>("Keys");
    DriveInput held;
    held.throttle = 1;
    held.steer = 0.5f;
    keys->Hold(held, 1.0f);
    EXPECT_EQ(truck->input.throttle, 1);  // from the very next fixed step
    engine.RunGameSeconds(0.5);
    EXPECT_EQ(truck->input.throttle, 1);
    EXPECT_NEAR(keys->HoldRemaining(), 0.5f, 1e-3);
    EXPECT_GT(truck->Speed(), 1);

    engine.SetTimeScale(0);  // paused: the hold waits
    engine.RunFrames(120);
    EXPECT_NEAR(keys->HoldRemaining(), 0.5f, 1e-3);
    engine.SetTimeScale(1);
    engine.RunGameSeconds(0.5);
    EXPECT_EQ(truck->input.throttle, 0);
    EXPECT_EQ(truck->input.steer, 0);
    EXPECT_EQ(keys->HoldRemaining(), 0);

    EXPECT_TRUE(CallOperation(*keys, "SetBrake", Value(1.0f)));
    engine.Frame();
    EXPECT_EQ(truck->input.brake, 1);
    keys->Object().Hide();
    EXPECT_EQ(truck->input.brake, 0);
}

TEST_F(ControlsTest, DrivingCameraChasesFromBehindAndAboveAndSettlesWhilePaused) {
    truck->Object().SetPositionAndRotation({0, 0, 0}, Quat::AxisAngle(Vec3::Up(), 90));
    auto* camera = Widget<DrivingCamera>("RCCCamera");
    camera->Object().Add<Camera>();
    engine.RunGameSeconds(0.5);
    SceneObject& cam = camera->Object();
    Vec3 at = truck->Object().Position();
    EXPECT_NEAR(cam.Position().x, at.x - camera->distance, 0.3);
    EXPECT_NEAR(cam.Position().y, at.y + camera->height, 0.3);
    EXPECT_GT(Dot(cam.Forward(), Vec3{1, 0, 0}), 0.9f);  // looking along the truck

    // Paused, the truck is put somewhere else: the camera still glides after it.
    engine.SetTimeScale(0);
    truck->Object().SetPosition({0, 0, 40});
    engine.Frame();
    float firstStep = cam.Position().z;
    EXPECT_GT(firstStep, 0.5f);
    EXPECT_LT(firstStep, 39);  // smoothed, not a jump
    engine.RunFrames(120);
    EXPECT_NEAR(cam.Position().z, 40, 0.2);

    EXPECT_TRUE(CallOperation(*camera, "ChangeCamera"));
    engine.Frame();
    // The cab view sits at the driver's seat the truck's looks put in its cab.
    const SceneObject* eye = truck->Object().FindChild("DriverEye");
    ASSERT_NE(eye, nullptr);
    EXPECT_LT(Distance(cam.Position(), eye->Position()), 0.01f);
    camera->ChangeCamera();
    engine.Frame();
    EXPECT_NEAR(cam.Position().y, truck->Object().Position().y + camera->topHeight, 0.01);
    EXPECT_LT(cam.Forward().y, -0.99f);
    camera->ChangeCamera();
    EXPECT_EQ(camera->Mode(), 0);
}

TEST_F(ControlsTest, HudNavigationTracksThePlayerItWasHanded) {
    auto* hud = Widget<HudNavigationSystem>("HUDNavigationSystem");
    hud->Object().SetPosition({1, 2, 3});
    EXPECT_EQ(hud->PlayerPosition(), (Vec3{1, 2, 3}));
    truck->Object().SetPosition({7, 0, 9});
    hud->ChangePlayerController(&truck->Object());
    EXPECT_EQ(hud->PlayerController, &truck->Object());
    EXPECT_EQ(hud->PlayerPosition(), (Vec3{7, 0, 9}));
    EXPECT_TRUE(
        CallOperation(*hud, "ChangePlayerController", Value(static_cast<SceneObject*>(nullptr))));
    EXPECT_EQ(hud->PlayerController, nullptr);
}
