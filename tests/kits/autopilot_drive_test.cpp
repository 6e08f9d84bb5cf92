// The autopilot on a real truck: pushed against a wall at full throttle it
// backs off and tries again, also while the keyboard driver (which rewrites
// the truck's input every frame) is in the scene.
#include <gtest/gtest.h>

#include <algorithm>

#include "kits/autopilot/Autopilot.h"
#include "kits/vehicle/KeyboardInput.h"
#include "tests/kits/driving_world.h"

using namespace engine;
using namespace kits;
using kits_test::DrivingWorld;

TEST_F(DrivingWorld, AutopilotAgainstAWallBacksOffEvenWithTheKeyboardDriverThere) {
    TruckController* truck = Truck();
    TruckController::SetActivePlayerVehicle(truck);
    Autopilot* ap = nullptr;
    {
        Engine::BuildScope build(engine);
        SceneObject* wall = engine.CreateObject("Wall");
        wall->Add<BoxCollider>()->size = {20, 4, 1};
        wall->SetPosition({0, 2, 15});
        engine.CreateObject("Keys")->Add<KeyboardInput>();
        ap = engine.CreateObject("Autopilot")->Add<Autopilot>();
    }
    ap->DriveTo({{0, 0, 0}, {0, 0, 60}}, true);
    bool reversed = false;
    RunUntil(20, [&] {
        reversed = reversed || truck->reverseGear;
        return reversed;
    });
    EXPECT_TRUE(reversed);
    EXPECT_LT(truck->Object().Position().z, 15.0f);
}

// A tuning faster than the truck can go is held to the truck's limiter.
TEST_F(DrivingWorld, AutopilotPlansNoFasterThanTheTrucksLimiter) {
    TruckSpec slow;
    slow.topSpeedKmh = 40;
    TruckController* truck = Truck({}, 0, slow);
    TruckController::SetActivePlayerVehicle(truck);
    Autopilot* ap = engine.CreateObject("Autopilot")->Add<Autopilot>();
    ap->tuning.cruise = 30;
    ap->DriveTo({{0, 0, 0}, {0, 0, 400}}, false);
    float fastest = 0;
    for (const PathPoint& p : ap->Path()) fastest = std::max(fastest, p.speed);
    EXPECT_NEAR(fastest, 40 / 3.6f * 0.95f, 1e-3);
    RunUntil(30, [] { return false; });
    EXPECT_LE(truck->Speed(), 40.5f);
    EXPECT_GT(truck->Speed(), 30);
}
