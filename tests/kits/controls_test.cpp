// On-screen controls, dashboard buttons, the keyboard input and the driving camera.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/operations.h"
#include "engine/render.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "kits/navigation/HudNavigationSystem.h"
#include "kits/vehicle/DrivingCamera.h"
#include "kits/vehicle/KeyboardInput.h"
#include "kits/vehicle/MobileControls.h"
#include "kits/vehicle/SteeringFeel.h"
#include "kits/vehicle/SteeringSetting.h"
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
    engine.RunGameSeconds(1);  // the wheel turns in through the steering feel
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
    engine.RunGameSeconds(1);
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

// ---------------------------------------------------------------- steering feel

TEST(SteeringFeel, TurnsInAtItsRateScaledBySensitivity) {
    struct Case {
        float sensitivity, speedKmh, seconds, steer;
    };
    // Standing, full lock is there: the wheel gets turnInRate x sensitivity
    // of it per second, and sensitivity scales the lock a press reaches too.
    for (Case c : {Case{1.0f, 0, 0.4f, 0.4f}, Case{1.0f, 0, 2.0f, 1.0f}, Case{1.5f, 0, 0.4f, 0.6f},
                   Case{0.5f, 0, 0.4f, 0.1f}, Case{0.5f, 0, 3.0f, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << c.sensitivity << " " << c.seconds);
        SteeringFeel feel;
        float steer = 0;
        for (int i = 0; i < static_cast<int>(c.seconds * 60 + 0.5f); ++i)
            steer = feel.Update(1, c.speedKmh, c.sensitivity, 1.0f / 60);
        EXPECT_NEAR(steer, c.steer, 1e-4);
        EXPECT_EQ(feel.Steer(), steer);
    }
    // A non-number or a still clock moves nothing; a wish beyond full is full.
    SteeringFeel feel;
    EXPECT_EQ(feel.Update(std::nanf(""), 0, 1, 0.1f), 0);
    EXPECT_EQ(feel.Update(1, 0, 1, 0), 0);
    EXPECT_EQ(feel.Update(1, 0, 1, std::numeric_limits<float>::infinity()), 0);
    EXPECT_NEAR(feel.Update(-7, 0, 1, 0.2f), -0.2f, 1e-5);
}

TEST(SteeringFeel, GivesLessLockAsTheSpeedRises) {
    SteeringFeel feel;
    EXPECT_EQ(feel.LockAt(0, 1), 1);
    float last = 1;
    for (float kmh = 5; kmh <= 150; kmh += 5) {
        float lock = feel.LockAt(kmh, 1);
        EXPECT_LE(lock, last) << kmh;
        EXPECT_GE(lock, feel.minimumLock) << kmh;
        EXPECT_EQ(feel.LockAt(-kmh, 1), lock) << "reversing";
        last = lock;
    }
    EXPECT_LT(feel.LockAt(70, 1), 0.5f);
    EXPECT_EQ(feel.LockAt(150, 1), feel.minimumLock);
    EXPECT_NEAR(feel.LockAt(70, 1.5f), 1.5f * feel.LockAt(70, 1), 1e-6);
    EXPECT_EQ(feel.LockAt(0, 1.5f), 1) << "never beyond full lock";

    // Held at speed, a full press settles on that speed's lock.
    for (int i = 0; i < 120; ++i) feel.Update(1, 80, 1, 1.0f / 60);
    EXPECT_NEAR(feel.Steer(), feel.LockAt(80, 1), 1e-5);
}

TEST(SteeringFeel, RunsBackToTheMiddleWhenLetGoWithoutOvershoot) {
    SteeringFeel feel;
    for (int i = 0; i < 120; ++i) feel.Update(1, 0, 1, 1.0f / 60);
    ASSERT_EQ(feel.Steer(), 1);
    int frames = 0;
    while (feel.Update(0, 0, 1, 1.0f / 60) > 0 && frames < 600) ++frames;
    EXPECT_EQ(feel.Steer(), 0) << "stops in the middle, not past it";
    EXPECT_NEAR((frames + 1) / 60.0f, 1.0f / feel.centringRate, 0.02f);
    EXPECT_LT(feel.centringRate, 1e9f);
    EXPECT_GT(feel.centringRate, feel.turnInRate) << "lets go quicker than it turns in";

    // Crossing over to the other lock runs back through the middle first.
    for (int i = 0; i < 120; ++i) feel.Update(1, 0, 1, 1.0f / 60);
    float before = feel.Steer();
    float after = feel.Update(-1, 0, 1, 0.1f);
    EXPECT_NEAR(before - after, feel.centringRate * 0.1f, 1e-5);
}

TEST(SteeringFeel, SensitivityIsStoredWithinItsRange) {
    MemoryStore store;
    InstallStore(&store);
    EXPECT_EQ(SteeringSensitivity(), 1.0f) << "default";
    struct Case {
        float stored, reads;
    };
    for (Case c :
         {Case{1.2f, 1.2f}, Case{0.5f, 0.5f}, Case{1.5f, 1.5f}, Case{0.1f, 0.5f}, Case{7.0f, 1.5f},
          Case{-1.0f, 0.5f}, Case{std::numeric_limits<float>::quiet_NaN(), 1.0f},
          Case{std::numeric_limits<float>::infinity(), 1.0f}}) {
        SCOPED_TRACE(c.stored);
        // Written by another tool: read as the nearest value in range.
        store.SetFloat(kSteeringSensitivityKey, c.stored);
        EXPECT_EQ(SteeringSensitivity(), c.reads);
        // Written by the game: only values in range are stored.
        SetSteeringSensitivity(c.stored);
        EXPECT_EQ(store.GetFloat(kSteeringSensitivityKey, 0), c.reads);
    }

    // The settings panel's slider starts on the stored value and stores its moves.
    Engine engine;
    store.SetFloat(kSteeringSensitivityKey, 0.75f);
    SceneObject* o = engine.CreateObject("SteeringSensitivitySlider");
    auto* setting = o->Add<SteeringSetting>();
    setting->slider = o->Add<Slider>();
    setting->slider->AddAction(setting, "SetSensitivity");
    engine.Frame();
    EXPECT_EQ(setting->slider->Value(), 0.75f);
    setting->slider->SetValue(1.4f);
    EXPECT_EQ(SteeringSensitivity(), 1.4f);
    setting->slider->SetValue(9.0f);
    EXPECT_EQ(SteeringSensitivity(), 1.5f);
    InstallStore(nullptr);
}

// The keys' steering on a truck at 70 km/h: a second and a half of a held
// arrow changes lanes, it does not leave the road.
TEST_F(ControlsTest, AHeldArrowAtSpeedTurnsGentlyAndCentresWhenLetGo) {
    MemoryStore store;
    InstallStore(&store);
    auto* keys = Widget<KeyboardInput>("Keys");
    engine.RunGameSeconds(1);  // settled on its wheels
    truck->Body()->SetVelocity(Vec3::Forward() * (70 * kits_test::kMps));
    DriveInput held;
    held.throttle = 0.35f;
    keys->PressKeys(held);
    engine.RunGameSeconds(0.5);
    const float startX = truck->Object().Position().x;
    held.steer = 1;
    keys->PressKeys(held);
    EXPECT_TRUE(keys->Keyed());
    engine.Frame();
    EXPECT_GT(truck->input.steer, 0);
    EXPECT_LT(truck->input.steer, 0.05f) << "turns in, not at once";
    engine.RunGameSeconds(1.5);
    EXPECT_GT(truck->Speed(), 60);
    EXPECT_LE(truck->input.steer, keys->steering.LockAt(truck->Speed(), 1) + 1e-5f);
    held.steer = 0;
    keys->PressKeys(held);
    engine.RunGameSeconds(1);
    EXPECT_EQ(truck->input.steer, 0) << "back in the middle";
    EXPECT_NEAR(truck->AppliedInput().steer, 0, 1e-3);
    float drift = truck->Object().Position().x - startX;
    RecordProperty("DriftMetres", std::to_string(drift));
    EXPECT_GT(drift, 0.3f) << "it did turn right";
    // All or nothing, the same press put it ten metres over, heading off at 19 degrees.
    EXPECT_LT(drift, 3.5f) << "a lane over at most: still on the road";
    EXPECT_LT(std::fabs(kits_test::YawDelta(0, truck->Object().Rotation().YawDegrees())), 10);

    // The console's exact wheel goes through as asked.
    keys->SetSteer(0.4f);
    engine.Frame();
    EXPECT_FALSE(keys->Keyed());
    EXPECT_EQ(truck->input.steer, 0.4f);
    InstallStore(nullptr);
}
