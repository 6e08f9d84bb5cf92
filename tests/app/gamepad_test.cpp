// The pad on the real driving scene: readings become the driving input and
// the buttons' actions; a pad plugged in and pulled out through SDL's virtual
// joystick, so no device is needed.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/GamepadControls.h"
#include "app/KeyboardControls.h"
#include "content/Scenes.h"
#include "engine/engine.h"
#include "engine/store.h"
#include "kits/vehicle/KeyboardInput.h"
#include "kits/vehicle/TruckController.h"

namespace {

struct PadDrive : ::testing::Test {
    engine::MemoryStore store;
    std::unique_ptr<engine::Engine> engine;
    app::KeyboardControls keys;
    app::GamepadControls pad;

    void SetUp() override {
        engine::InstallStore(&store);
        engine = std::make_unique<engine::Engine>();
        content::RegisterScenes(*engine);
        engine->LoadSceneNow("GamePlay");
        engine->RunFrames(2);
    }
    void TearDown() override {
        pad.Close();
        engine.reset();
        engine::InstallStore(nullptr);
    }
    kits::DriveInput Held() { return engine->FindComponent<kits::KeyboardInput>()->input; }
    bool Shown(const char* path) {
        engine::SceneObject* o = engine->Find(path);
        return o && o->ActiveInHierarchy();
    }
};

TEST(GamepadInput, DeadZonesAndRanges) {
    struct Case {
        float x, lt, rt;
        float steer, brake, throttle;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {0.15f, 0.08f, 0.08f, 0.0f, 0.0f, 0.0f},  // resting inside the dead zones
        {-0.15f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
        {-1.0f, 0.0f, 0.54f, -1.0f, 0.0f, 0.5f},
        {0.575f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f},   // half way out of the dead zone
        {-2.0f, 3.0f, -1.0f, -1.0f, 1.0f, 0.0f},  // out of range readings are clamped
        {NAN, NAN, INFINITY, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        app::GamepadState s;
        s.leftX = c.x;
        s.leftTrigger = c.lt;
        s.rightTrigger = c.rt;
        kits::DriveInput in = app::PadDriveInput(s);
        EXPECT_NEAR(in.steer, c.steer, 1e-5f) << c.x;
        EXPECT_NEAR(in.brake, c.brake, 1e-5f) << c.lt;
        EXPECT_NEAR(in.throttle, c.throttle, 1e-5f) << c.rt;
    }
    EXPECT_FLOAT_EQ(app::AxisFraction(-32768), -1.0f);
    EXPECT_FLOAT_EQ(app::AxisFraction(32767), 1.0f);
}

TEST_F(PadDrive, SticksDriveAndButtonsActOnce) {
    app::GamepadState s;
    s.rightTrigger = 1;
    s.leftX = -1;
    pad.Apply(*engine, keys, s);
    engine->RunFrames(60);
    kits::TruckController* truck = kits::TruckController::ActivePlayerVehicle();
    ASSERT_NE(truck, nullptr);
    EXPECT_FLOAT_EQ(Held().throttle, 1.0f);
    EXPECT_FLOAT_EQ(Held().steer, -1.0f);
    EXPECT_FLOAT_EQ(truck->input.throttle, 1.0f);

    // Letting go of the pad lets go of the truck once; then the console may drive.
    pad.Apply(*engine, keys, {});
    EXPECT_FLOAT_EQ(Held().throttle, 0.0f);
    engine->FindComponent<kits::KeyboardInput>()->SetBrake(1);
    pad.Apply(*engine, keys, {});
    EXPECT_FLOAT_EQ(Held().brake, 1.0f);

    // A button acts when it goes down, not while it is held.
    const bool reverse = truck->reverseGear;
    app::GamepadState b;
    b[app::PadButton::B] = true;
    pad.Apply(*engine, keys, b);
    pad.Apply(*engine, keys, b);
    EXPECT_NE(truck->reverseGear, reverse);
    pad.Apply(*engine, keys, {});
    pad.Apply(*engine, keys, b);
    EXPECT_EQ(truck->reverseGear, reverse);

    const bool running = truck->engineRunning;
    app::GamepadState a;
    a[app::PadButton::A] = true;
    pad.Apply(*engine, keys, a);
    EXPECT_NE(truck->engineRunning, running);

    app::GamepadState start;
    start[app::PadButton::Start] = true;
    pad.Apply(*engine, keys, start);
    EXPECT_TRUE(Shown("PausePanel"));
    EXPECT_EQ(engine->TimeScale(), 0.0f);
    pad.Apply(*engine, keys, {});
    pad.Apply(*engine, keys, start);
    EXPECT_FALSE(Shown("PausePanel"));
    EXPECT_EQ(engine->TimeScale(), 1.0f);
}

TEST_F(PadDrive, UnpluggingLetsGoOfEverything) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    auto pump = [&] {
        SDL_Event ev;
        int handled = 0;
        while (SDL_PollEvent(&ev))
            if (pad.HandleEvent(*engine, ev)) ++handled;
        return handled;
    };
    pump();
    ASSERT_TRUE(pad.Connected());

    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickUpdate();
    app::GamepadState s = pad.Read();
    EXPECT_FLOAT_EQ(s.rightTrigger, 1.0f);
    EXPECT_FLOAT_EQ(s.leftX, 1.0f);
    EXPECT_TRUE(s[app::PadButton::A]);
    pad.Apply(*engine, keys, s);
    EXPECT_FLOAT_EQ(Held().throttle, 1.0f);
    EXPECT_FLOAT_EQ(Held().steer, 1.0f);
    SDL_JoystickClose(stick);

    SDL_JoystickDetachVirtual(index);
    EXPECT_GE(pump(), 1);
    EXPECT_FALSE(pad.Connected());
    EXPECT_FLOAT_EQ(Held().throttle, 0.0f);
    EXPECT_FLOAT_EQ(Held().steer, 0.0f);
    // With no pad, the window reads a pad at rest.
    pad.Apply(*engine, keys, pad.Read());
    EXPECT_FLOAT_EQ(Held().throttle, 0.0f);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
