// The driving HUD shows the truck as it is: the engine button names what a
// press does, the gear button the gear, the pedals and the steering bar the
// input the keyboard gives, the dial the speed and the gear as the box shifts.
#include <string>

#include "content/HudReadouts.h"
#include "content_fixture.h"
#include "kits/autopilot/Autopilot.h"
#include "kits/vehicle/KeyboardInput.h"
#include "kits/vehicle/MobileControls.h"

using contenttest::SceneTest;

namespace {

struct HudReadoutsTest : SceneTest {
    std::string Text(const char* path) {
        engine::SceneObject* o = Find(path);
        auto* l = o ? o->Get<engine::Label>() : nullptr;
        return l ? l->text : "<none>";
    }
    float SliderAt(const char* path) {
        engine::SceneObject* o = Find(path);
        auto* s = o ? o->Get<engine::Slider>() : nullptr;
        return s ? s->Value() : -99.0f;
    }
};

}  // namespace

TEST_F(HudReadoutsTest, EngineAndGearButtonsFollowTheTruck) {
    LoadLevel(0);
    kits::TruckController* truck = TruckControl();
    ASSERT_NE(truck, nullptr);
    struct Case {
        const char* what;
        bool running;
        bool reverse;
        const char* engineButton;
        const char* gear;
    };
    const Case cases[] = {
        {"running, forward, pulling away", true, false, "STOP", "D1"},
        {"running, reverse", true, true, "STOP", "R"},
        {"stopped, forward", false, false, "START", "N"},
        {"stopped, reverse", false, true, "START", "R"},
    };
    for (const Case& c : cases) {
        truck->engineRunning = c.running;
        truck->reverseGear = c.reverse;
        engine.RunFrames(1);
        EXPECT_EQ(Text("RCCCanvas/StartEngineButton"), c.engineButton) << c.what;
        EXPECT_EQ(Text("RCCCanvas/GearButton"), c.gear) << c.what;
    }
    // The buttons' own taps go through the truck and the captions follow.
    truck->engineRunning = true;
    truck->reverseGear = false;
    ASSERT_TRUE(Tap("RCCCanvas/StartEngineButton"));
    engine.RunFrames(1);
    EXPECT_FALSE(truck->engineRunning);
    EXPECT_EQ(Text("RCCCanvas/StartEngineButton"), "START");
    ASSERT_TRUE(Tap("RCCCanvas/GearButton"));
    engine.RunFrames(1);
    EXPECT_EQ(Text("RCCCanvas/GearButton"), "R");
}

TEST_F(HudReadoutsTest, PedalsAndSteeringBarFollowTheKeyboard) {
    LoadLevel(0);
    auto* keys = engine.FindComponent<kits::KeyboardInput>();
    ASSERT_NE(keys, nullptr);
    struct Case {
        float throttle, brake, steer;
    };
    const Case cases[] = {{1, 0, 0}, {0, 1, -1}, {0.5f, 0, 1}, {0, 0, 0}};
    for (const Case& c : cases) {
        keys->input = {c.throttle, c.brake, c.steer, false};
        engine.RunFrames(2);  // shown as the truck takes it, at the next fixed step
        EXPECT_FLOAT_EQ(SliderAt("RCCCanvas/Gas"), c.throttle);
        EXPECT_FLOAT_EQ(SliderAt("RCCCanvas/Brake"), c.brake);
        EXPECT_FLOAT_EQ(SliderAt("RCCCanvas/Steering"), c.steer);
    }
    // Showing the input drives nothing: the on-screen controls hold no press.
    auto* held = engine.FindComponent<kits::MobileControls>();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->gas, 0.0f);
    EXPECT_EQ(held->steer, 0.0f);
    // The autopilot writes late in the frame, after the keys have written
    // theirs: the pedal shows what it asks, as the truck takes it.
    auto* pilot = Truck()->Add<kits::Autopilot>();
    pilot->Hold();
    engine.RunFrames(3);
    EXPECT_FLOAT_EQ(SliderAt("RCCCanvas/Brake"), 1.0f);
    EXPECT_FLOAT_EQ(SliderAt("RCCCanvas/Gas"), 0.0f);
}

TEST_F(HudReadoutsTest, TheDialsNeedleAndTheGearFollowTheDrive) {
    LoadLevel(0);
    Find("ObjectivesPanel")->Hide();
    auto* dial = Find("HUD/Speedometer")->Get<engine::Picture>();
    ASSERT_NE(dial, nullptr);
    engine.RunFrames(1);
    EXPECT_NEAR(dial->fillAmount, 0.0f, 0.01f);
    kits::TruckController* truck = TruckControl();
    truck->StartEngine();
    Feed({1, 0, 0, false});
    engine.RunGameSeconds(4);
    ASSERT_GT(truck->Speed(), 5.0f);
    // 0 to 120 km/h round the dial.
    EXPECT_NEAR(dial->fillAmount, truck->Speed() / 120.0f, 0.02f);
    // The box has shifted up on the way, and the gear button says so.
    ASSERT_GT(truck->CurrentGear(), 1);
    EXPECT_EQ(Text("RCCCanvas/GearButton"), "D" + std::to_string(truck->CurrentGear()));
}
