// The truck on its raycast wheels: heading, tuning, driver switches, steering, body rebuilds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/operations.h"
#include "engine/render.h"
#include "engine/sound.h"
#include "kits/vehicle/TruckSounds.h"
#include "tests/kits/driving_world.h"

using namespace engine;
using namespace kits;
using kits_test::DrivingWorld;
using kits_test::kMps;
using kits_test::YawDelta;

namespace {

// Rebuilds a body in its fixed step, after the truck's own and before the physics step.
class LateRebuilder : public Component {
    ENGINE_COMPONENT(LateRebuilder)
public:
    RigidBody* body = nullptr;
    int rebuilds = 0;

protected:
    void FixedUpdate() override {
        if (body && ++rebuilds % 7 == 0) body->RebuildShape();
    }
};

struct TruckTest : DrivingWorld {
    // A truck settled on its wheels, facing +z at the origin.
    TruckController* Settled(Vec3 at = {}, float yaw = 0) {
        TruckController* t = Truck(at, yaw);
        engine.RunGameSeconds(0.5);
        return t;
    }
    void Launch(TruckController& t, float kmh) {
        t.Body()->SetVelocity(t.Object().Forward() * (kmh * kMps));
    }
};

}  // namespace

TEST_F(TruckTest, SpawnedTurnedAQuarterFacesPlusXRestsOnItsWheelsAndDrivesThatWay) {
    TruckController* t = Settled({5, 0, 3}, 90);
    SceneObject& o = t->Object();
    EXPECT_NEAR(o.Forward().x, 1, 1e-3);
    EXPECT_EQ(t->WheelsOnGround(), 4);
    EXPECT_NEAR(o.Position().y, 0, 0.05);  // the suspension carries it at its ride height
    EXPECT_LT(t->Speed(), 0.2f);

    t->input.throttle = 1;
    engine.RunGameSeconds(3);
    EXPECT_GT(o.Position().x, 5 + 5);
    EXPECT_NEAR(o.Position().z, 3, 0.3);
    EXPECT_GT(t->ForwardSpeed(), 10);
    EXPECT_NEAR(t->Speed(), t->ForwardSpeed(), 0.5);
}

TEST_F(TruckTest, PullsAwayLikeAHeavyTruckAndTopsOutAgainstDragNearItsTopSpeed) {
    TruckController* t = Settled();
    EXPECT_NEAR(t->Body()->mass, t->spec.massKg, 1e-3);
    t->input.throttle = 1;
    double to50 = -1;
    for (int frame = 1; frame <= 60 * 60; ++frame) {
        engine.Frame();
        if (to50 < 0 && t->Speed() >= 50) to50 = frame * engine.FrameTime();
    }
    // A tractor unit alone: docs/truck-figures.md puts 0-60 km/h at 6 to 14 s.
    EXPECT_GE(to50, 4.5);
    EXPECT_LE(to50, 12.0);
    EXPECT_GE(t->Speed(), 85);
    EXPECT_LE(t->Speed(), t->spec.topSpeedKmh + 0.5f) << "the limiter";
    // Flat out it holds its speed: drive and losses are in balance.
    float top = t->Speed();
    engine.RunGameSeconds(2);
    EXPECT_NEAR(t->Speed(), top, 1.0);
}

TEST_F(TruckTest, FullBrakesStopItFrom80KmhWellInside80Metres) {
    TruckController* t = Settled();
    Launch(*t, 80);
    Vec3 start = t->Object().Position();
    t->input.brake = 1;
    ASSERT_TRUE(RunUntil(10, [&] { return t->Speed() < 0.3f; }));
    float distance = Distance(start, t->Object().Position());
    EXPECT_LT(distance, 60);
    EXPECT_GT(distance, 25);  // a heavy truck, not a wall
    EXPECT_GT(t->AppliedInput().brake, 0.99f);
}

// Which of the driver's wishes get through the control and engine switches.
TEST_F(TruckTest, ControlSwitchAndEngineDecideWhatTheInputDoes) {
    struct Case {
        const char* name;
        bool canControl;
        bool engineRunning;
        DriveInput input;
        float startKmh;
        float minKmh, maxKmh;  // after 2 s
    };
    DriveInput gas;
    gas.throttle = 1;
    DriveInput brake;
    brake.brake = 1;
    const Case cases[] = {
        {"control off: full throttle does nothing", false, true, gas, 0, 0, 0.5f},
        {"engine off: no drive", true, false, gas, 0, 0, 0.5f},
        {"engine off: the brakes still work", true, false, brake, 30, 0, 0.5f},
        {"control off: brake ignored, it rolls on", false, true, brake, 30, 26, 30},
        {"both on: it drives", true, true, gas, 0, 8, 40},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TruckController* t = Settled({x, 0, 0});
        x += 20;
        t->canControl = c.canControl;
        t->engineRunning = c.engineRunning;
        t->input = c.input;
        if (c.startKmh > 0) Launch(*t, c.startKmh);
        engine.RunGameSeconds(2);
        EXPECT_GE(t->Speed(), c.minKmh);
        EXPECT_LE(t->Speed(), c.maxKmh);
        if (!c.canControl) {
            EXPECT_EQ(t->AppliedInput().throttle, 0);
        }
        engine.Destroy(&t->Object());
    }
}

TEST_F(TruckTest, WithControlOffTheSteeringStaysStraight) {
    TruckController* t = Settled();
    Launch(*t, 30);
    t->canControl = false;
    t->input.steer = 1;
    float yaw = t->Object().Rotation().YawDegrees();
    engine.RunGameSeconds(2);
    EXPECT_NEAR(YawDelta(yaw, t->Object().Rotation().YawDegrees()), 0, 1);
    EXPECT_EQ(t->SteerAngleDegrees(), 0);
}

TEST_F(TruckTest, EngineOperationsByNameToggleAndSetTheEngine) {
    TruckController* t = Settled();
    ASSERT_TRUE(t->engineRunning);
    EXPECT_TRUE(CallOperation(*t, "KillOrStartEngine"));
    EXPECT_FALSE(t->engineRunning);
    t->KillOrStartEngine();
    EXPECT_TRUE(t->engineRunning);
    EXPECT_TRUE(CallOperation(*t, "KillEngine"));
    EXPECT_TRUE(CallOperation(*t, "KillEngine"));
    EXPECT_FALSE(t->engineRunning);
    EXPECT_TRUE(CallOperation(*t, "StartEngine"));
    EXPECT_TRUE(t->engineRunning);
    EXPECT_TRUE(CallOperation(*t, "SetCanControl", Value(false)));
    EXPECT_FALSE(t->canControl);
    EXPECT_TRUE(CallOperation(*t, "ToggleGear"));
    EXPECT_TRUE(t->reverseGear);
}

TEST_F(TruckTest, ReverseGearBacksUpToItsOwnLimit) {
    TruckController* t = Settled();
    t->reverseGear = true;
    t->input.throttle = 1;
    engine.RunGameSeconds(8);
    EXPECT_LT(t->ForwardSpeed(), -10);
    EXPECT_GT(t->ForwardSpeed(), -t->spec.reverseTopSpeedKmh - 1);
    EXPECT_LT(t->Object().Position().z, -10);
}

TEST_F(TruckTest, SteeringAt30KmhTurnsTheHeadingBothWays) {
    for (float steer : {1.0f, -1.0f}) {
        SCOPED_TRACE(steer);
        TruckController* t = Settled({steer * 50, 0, 0});
        Launch(*t, 30);
        t->input.throttle = 0.3f;
        t->input.steer = steer;
        float yaw = t->Object().Rotation().YawDegrees();
        engine.RunGameSeconds(2);
        float turned = YawDelta(yaw, t->Object().Rotation().YawDegrees());
        EXPECT_GT(turned * steer, 25);  // right is positive yaw
        EXPECT_GT(t->Speed(), 20);
        engine.Destroy(&t->Object());
    }
}

TEST_F(TruckTest, SteerAngleShrinksWithSpeedAndFullLockAt40KmhKeepsItUpright) {
    TruckController* t = Settled();
    t->input.steer = 1;
    engine.RunGameSeconds(0.5);
    EXPECT_NEAR(t->SteerAngleDegrees(), t->spec.maxSteerDegrees, 0.1);
    Launch(*t, 40);
    t->input.throttle = 0.6f;
    float lowestUp = 1;
    int fewestWheels = 4;
    for (int i = 0; i < 4 * 60; ++i) {
        engine.Frame();
        lowestUp = std::min(lowestUp, t->Object().Up().y);
        fewestWheels = std::min(fewestWheels, t->WheelsOnGround());
    }
    EXPECT_GT(t->Speed(), 30);
    EXPECT_LT(t->SteerAngleDegrees(), 15);
    EXPECT_GT(lowestUp, 0.97f);
    EXPECT_EQ(fewestWheels, 4);
}

TEST_F(TruckTest, VisibleWheelsSitAtTheAxlesAndTheFrontOnesSteer) {
    TruckController* t = Settled({0, 0, 0}, 90);
    SceneObject& o = t->Object();
    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    auto centers = TruckWheelCenters(t->spec);
    for (int i = 0; i < 4; ++i) {
        SceneObject* w = o.FindChild(names[i]);
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->Get<MeshView>(), nullptr);
        EXPECT_LT(Distance(w->Position(), o.TransformPoint(centers[i])), 0.1f) << names[i];
    }
    t->input.steer = 1;
    engine.RunGameSeconds(0.5);
    Vec3 rear = o.FindChild("WheelRL")->Rotation().RightAxis();
    Vec3 front = o.FindChild("WheelFL")->Rotation().RightAxis();
    float between = std::acos(std::clamp(std::fabs(Dot(front, rear)), 0.0f, 1.0f)) * kRadToDeg;
    EXPECT_NEAR(between, t->spec.maxSteerDegrees, 1.0);
}

TEST_F(TruckTest, WheelsStandOnTheGroundThroughTriggerZones) {
    {
        Engine::BuildScope build(engine);
        SceneObject* zone = engine.CreateObject("ParkingPoint");
        auto* box = zone->Add<BoxCollider>();
        box->size = {12, 3, 16};
        box->isTrigger = true;
    }
    TruckController* t = Settled({0, 0.3f, 0});
    EXPECT_NEAR(t->Object().Position().y, 0, 0.05);
    EXPECT_EQ(t->WheelsOnGround(), 4);
}

TEST_F(TruckTest, TheWheelsFollowTheBodyWhenItIsRebuilt) {
    TruckController* t = Settled();
    RigidBody* body = t->Body();
    t->input.throttle = 1;
    // Hidden and shown again, and its colliders read anew: each time a new Bullet body.
    t->Object().Hide();
    engine.RunGameSeconds(0.5);
    EXPECT_EQ(body->Bullet(), nullptr);
    EXPECT_EQ(t->WheelsOnGround(), 0);
    t->Object().Show();
    engine.RunGameSeconds(1);
    body->RebuildShape();
    engine.RunGameSeconds(1);
    EXPECT_EQ(t->WheelsOnGround(), 4);
    EXPECT_GT(t->Speed(), 5);
    EXPECT_NEAR(t->Object().Position().y, 0, 0.1);
}

TEST_F(TruckTest, ABodyRebuiltJustBeforeThePhysicsStepIsNeverFollowed) {
    TruckController* t = Settled();
    auto* rebuilder = engine.CreateObject("Rebuilder")->Add<LateRebuilder>();
    rebuilder->body = t->Body();
    t->input.throttle = 1;
    engine.RunGameSeconds(2);
    EXPECT_GT(rebuilder->rebuilds, 50);
    EXPECT_GT(t->Speed(), 5);
    EXPECT_NEAR(t->Object().Position().y, 0, 0.15);
}

TEST_F(TruckTest, AFrozenBodyStaysPutUnderThrottleAndDrivesOnWhenFreed) {
    TruckController* t = Settled();
    t->input.throttle = 1;
    engine.RunGameSeconds(1);
    t->Body()->SetVelocity({});
    t->Body()->SetConstraints(FreezeAll);
    Vec3 held = t->Object().Position();
    engine.RunGameSeconds(1);
    EXPECT_LT(Distance(held, t->Object().Position()), 0.01f);
    EXPECT_LT(t->Speed(), 0.1f);
    t->Body()->SetConstraints(FreezeNone);
    engine.RunGameSeconds(1);
    EXPECT_GT(t->Speed(), 3);
    EXPECT_NEAR(t->Object().Position().y, 0, 0.1);
}

TEST_F(TruckTest, ActivePlayerVehicleIsTheOneSetAndForgetsADestroyedTruck) {
    EXPECT_EQ(TruckController::ActivePlayerVehicle(), nullptr);
    TruckController* a = Truck({0, 0, 0});
    TruckController* b = Truck({10, 0, 0});
    TruckController::SetActivePlayerVehicle(a);
    EXPECT_EQ(TruckController::ActivePlayerVehicle(), a);
    TruckController::SetActivePlayerVehicle(b);
    EXPECT_EQ(TruckController::ActivePlayerVehicle(), b);
    engine.Destroy(&b->Object());
    EXPECT_EQ(TruckController::ActivePlayerVehicle(), nullptr);
}

TEST(TruckActiveVehicle, ATruckDyingWithItsEngineIsForgotten) {
    {
        Engine first;
        SceneObject* o = BuildTruckBody(first, TruckSpec{}, "Truck");
        TruckController::SetActivePlayerVehicle(o->Get<TruckController>());
    }
    Engine second;  // hands out the same ids again
    BuildTruckBody(second, TruckSpec{}, "Other");
    EXPECT_EQ(TruckController::ActivePlayerVehicle(), nullptr);
}

TEST_F(TruckTest, InputsThatAreNotNumbersCountAsReleased) {
    TruckController* t = Settled();
    t->input.throttle = std::numeric_limits<float>::quiet_NaN();
    t->input.steer = std::numeric_limits<float>::infinity();
    t->input.brake = std::numeric_limits<float>::quiet_NaN();
    engine.RunGameSeconds(1);
    EXPECT_LT(t->Speed(), 0.5f);
    EXPECT_EQ(t->SteerAngleDegrees(), 0);
    EXPECT_TRUE(std::isfinite(t->Object().Position().x));
}

// ---------------------------------------------------------------- gearbox and engine note

TEST_F(TruckTest, TheBoxHoldsFirstStandingReverseOnTheLeverAndNothingWithTheEngineOff) {
    TruckController* t = Settled();
    engine.Frame();
    EXPECT_EQ(t->CurrentGear(), 1);
    EXPECT_NEAR(t->EngineRpm(), t->spec.idleRpm, 1);
    t->ToggleGear();
    engine.Frame();
    EXPECT_EQ(t->CurrentGear(), -1);
    t->input.throttle = 1;
    engine.RunGameSeconds(6);
    // Backing away at the pace the reverse ratio's revs allow, within its own limit.
    EXPECT_LT(t->ForwardSpeed(), -8);
    EXPECT_GE(t->ForwardSpeed(), -(t->spec.reverseTopSpeedKmh + 0.5f));
    t->KillEngine();
    engine.Frame();
    EXPECT_EQ(t->CurrentGear(), 0);
    EXPECT_EQ(t->EngineRpm(), 0);
}

TEST_F(TruckTest, WithTheFootOffInGearTheEngineBrakeSlowsTheTruck) {
    // The same coast from 60 km/h, the engine running in gear and switched off.
    float after[2] = {};
    for (int running = 0; running < 2; ++running) {
        TruckController* t = Settled({running * 20.0f, 0, 0});
        t->input.throttle = 1;
        ASSERT_TRUE(RunUntil(30, [&] { return t->Speed() >= 60; }));
        t->input = {};
        if (!running) t->KillEngine();
        engine.RunGameSeconds(5);
        after[running] = t->Speed();
        t->Object().Hide();
    }
    EXPECT_LT(after[1], after[0] - 4) << "held back by the engine";
    EXPECT_GT(after[1], 30) << "a brake of its own, not a wall";
}

TEST_F(TruckTest, TheEngineNoteFollowsTheRevsDroppingAtEachChangeUp) {
    TruckController* t = Settled();
    SceneObject* note = engine.CreateObject("EngineSound", &t->Object());
    auto* sounds = t->Object().Add<TruckSounds>();
    sounds->engineSound = note->Add<SoundSource>();
    engine.RunGameSeconds(1);
    EXPECT_NEAR(sounds->engineSound->pitch, 1.0f, 0.02f) << "idle";
    t->input.throttle = 1;
    int drops = 0;
    float lastPitch = sounds->engineSound->pitch;
    for (int frame = 0; frame < 60 * 12; ++frame) {
        int gear = t->CurrentGear();
        engine.Frame();
        EXPECT_EQ(sounds->Gear(), t->CurrentGear());
        const float pitch = sounds->engineSound->pitch;
        if (t->CurrentGear() > gear) {
            // Over the next half second the note falls with the revs.
            engine.RunGameSeconds(0.3);
            if (sounds->engineSound->pitch < pitch - 0.05f) ++drops;
        }
        lastPitch = pitch;
    }
    EXPECT_GE(drops, 5);
    EXPECT_NEAR(sounds->Rpm(), t->EngineRpm(), 60);
    EXPECT_NEAR(sounds->engineSound->pitch, t->EngineRpm() / t->spec.idleRpm, 0.15f);
    EXPECT_GT(lastPitch, 1.5f);
}

TEST_F(TruckTest, TheCabLeansOutALittleInABendAndSettlesWithoutFloating) {
    TruckController* t = Settled();
    auto roll = [&] { return std::asin(t->Object().Right().y) * kRadToDeg; };  // + leans left
    Launch(*t, 50);
    t->input.throttle = 0.2f;
    t->input.steer = 0.45f;  // a right-hand bend at about 2 m/s^2
    engine.RunGameSeconds(3);
    const float lateral =
        Dot(t->Body()->AngularVelocity(), Vec3::Up()) * t->Body()->Velocity().Length();
    EXPECT_GT(lateral, 1.5f);
    const float lean = roll();
    // A heavy truck's frame rolls about 2 to 5 degrees per g of sideways pull.
    EXPECT_GT(lean, 2.0f * lateral / 9.81f) << "leans out of the bend";
    EXPECT_LT(lean, 5.0f * lateral / 9.81f);
    t->input.steer = 0;
    float across = 0;
    for (int i = 0; i < 90; ++i) {
        engine.Frame();
        across = std::min(across, roll());
    }
    EXPECT_GT(across, -0.4f * lean) << "swings back over no more than a little";
    EXPECT_NEAR(roll(), 0, 0.05f) << "settled in a second and a half";
}
