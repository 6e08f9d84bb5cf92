// Coupling on contact, following at speed and through a turn, and the
// coupling's safety when either side is hidden, shown or destroyed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/operations.h"
#include "tests/kits/driving_world.h"

using namespace engine;
using namespace kits;
using kits_test::DrivingWorld;
using kits_test::kMps;
using kits_test::YawDelta;

namespace {

struct TrailerTest : DrivingWorld {
    TruckController* truck = nullptr;
    Trailer* trailer = nullptr;

    // A truck facing +z with a trailer parked 3 m behind its fifth wheel.
    void Park() {
        truck = Truck();
        trailer = TrailerBehind(*truck, 3);
        engine.RunGameSeconds(0.5);
    }
    void Coupled() {
        Park();
        ASSERT_TRUE(BackOnto(*truck, *trailer));
    }
    float Articulation() const {
        return YawDelta(trailer->Object().Rotation().YawDegrees(),
                        truck->Object().Rotation().YawDegrees());
    }
};

}  // namespace

TEST_F(TrailerTest, ParkedTrailerStandsLevelOnWheelsAndLegsAndHolds) {
    Park();
    engine.RunGameSeconds(1.5);
    SceneObject& o = trailer->Object();
    EXPECT_FALSE(trailer->Attached());
    EXPECT_EQ(trailer->WheelsOnGround(), 4);
    EXPECT_GT(o.Up().y, 0.999f);
    EXPECT_NEAR(o.Position().y, 0, 0.08);
    EXPECT_LT(o.Get<RigidBody>()->Velocity().Length(), 0.25f);
}

TEST_F(TrailerTest, BackingOntoItCouplesAndDrawsTheKingpinOntoTheFifthWheel) {
    Park();
    EXPECT_GT(Gap(*truck, *trailer), trailer->couplingDistance);
    ASSERT_TRUE(BackOnto(*truck, *trailer));
    EXPECT_EQ(trailer->AttachedTo(), truck);
    EXPECT_EQ(truck->Trailers(), std::vector<Trailer*>{trailer});
    EXPECT_LT(Gap(*truck, *trailer), 0.05f);
    // The truck's wheels still stand on the road, not on the trailer above them.
    EXPECT_EQ(truck->WheelsOnGround(), 4);
    EXPECT_NEAR(truck->Object().Position().y, 0, 0.1);
}

TEST_F(TrailerTest, CoupledTrailerFollowsStraightAt60Kmh) {
    Coupled();
    truck->input.throttle = 1;
    ASSERT_TRUE(RunUntil(40, [&] { return truck->Speed() >= 60; }));
    truck->input.throttle = 0.5f;
    float worstGap = 0, lowestUp = 1, widestAngle = 0;
    for (int i = 0; i < 3 * 60; ++i) {
        engine.Frame();
        worstGap = std::max(worstGap, Gap(*truck, *trailer));
        lowestUp = std::min(lowestUp, trailer->Object().Up().y);
        widestAngle = std::max(widestAngle, std::fabs(Articulation()));
    }
    EXPECT_GT(truck->Speed(), 55);
    EXPECT_LT(worstGap, 0.05f);
    EXPECT_GT(lowestUp, 0.995f);
    EXPECT_LT(widestAngle, 1.0f);
    EXPECT_NEAR(
        Dot(trailer->Object().Get<RigidBody>()->Velocity(), trailer->Object().Forward()) * 3.6f,
        truck->ForwardSpeed(), 1.0);
}

TEST_F(TrailerTest, CoupledTrailerFollowsThroughA30MetreTurn) {
    Coupled();
    truck->Body()->SetVelocity({0, 0, 30 * kMps});
    trailer->Object().Get<RigidBody>()->SetVelocity({0, 0, 30 * kMps});
    truck->input.throttle = 0.15f;  // holds about 30 km/h through the geared drive
    truck->input.steer = 0.55f;
    engine.RunGameSeconds(3);  // into the steady turn
    float yaw = truck->Object().Rotation().YawDegrees();
    float worstGap = 0, lowestUp = 1, minAngle = 180, maxAngle = 0, distance = 0;
    Vec3 last = truck->Object().Position();
    const double seconds = 4;
    for (int i = 0; i < seconds * 60; ++i) {
        engine.Frame();
        worstGap = std::max(worstGap, Gap(*truck, *trailer));
        lowestUp = std::min(lowestUp, std::min(trailer->Object().Up().y, truck->Object().Up().y));
        minAngle = std::min(minAngle, Articulation());
        maxAngle = std::max(maxAngle, Articulation());
        distance += Distance(last, truck->Object().Position());
        last = truck->Object().Position();
    }
    float turnedRadians =
        std::fabs(YawDelta(yaw, truck->Object().Rotation().YawDegrees())) * kDegToRad;
    float radius = distance / turnedRadians;
    EXPECT_GT(radius, 22);
    EXPECT_LT(radius, 38);
    EXPECT_LT(worstGap, 0.05f);
    EXPECT_GT(lowestUp, 0.99f);
    // The trailer cuts inside the truck's arc at a steady angle, and turns the same way.
    EXPECT_GT(minAngle, 5);
    EXPECT_LT(maxAngle, 35);
    EXPECT_LT(maxAngle - minAngle, 3);
}

TEST_F(TrailerTest, DetachedTrailerWaitsForTheFifthWheelToMoveClearBeforeCouplingAgain) {
    Coupled();
    EXPECT_TRUE(CallOperation(*trailer, "Detach"));
    EXPECT_FALSE(trailer->Attached());
    EXPECT_TRUE(truck->Trailers().empty());
    engine.RunGameSeconds(1);
    EXPECT_FALSE(trailer->Attached());  // still right under it
    truck->input.throttle = 0.5f;
    engine.RunGameSeconds(3);
    EXPECT_GT(Gap(*truck, *trailer), trailer->couplingDistance * 2);
    EXPECT_FALSE(trailer->Attached());
    truck->input.throttle = 0;
    truck->input.brake = 1;
    engine.RunGameSeconds(2);
    EXPECT_TRUE(BackOnto(*truck, *trailer));
}

TEST_F(TrailerTest, AnAttachOrderFromAfarSetsTheTrailerBehindTheTruck) {
    truck = Truck({0, 0, 0}, 90);
    trailer = TrailerAt({-30, 0, 20}, 45);
    engine.RunGameSeconds(0.5);
    TruckController::SetActivePlayerVehicle(truck);
    EXPECT_TRUE(CallOperation(*trailer, "AttachToPlayer"));
    EXPECT_TRUE(trailer->Attached());
    EXPECT_LT(Gap(*truck, *trailer), 0.05f);
    EXPECT_NEAR(YawDelta(trailer->Object().Rotation().YawDegrees(), 90), 0, 0.5);
    engine.RunGameSeconds(1);
    EXPECT_TRUE(trailer->Attached());
    EXPECT_GT(trailer->Object().Up().y, 0.999f);
}

TEST_F(TrailerTest, ATruckMovedAwayByCodeTearsTheCouplingInsteadOfFlingingTheTrailer) {
    Coupled();
    truck->Object().SetPosition({100, 0, 100});
    engine.RunGameSeconds(1);
    EXPECT_FALSE(trailer->Attached());
    EXPECT_LT(trailer->Object().Get<RigidBody>()->Velocity().Length(), 1.0f);
    EXPECT_LT(Distance(trailer->Object().Position(), {0, 0, -9.8f}), 3);
}

TEST_F(TrailerTest, AHeldTruckHoldsItsTrailerAndTowsItAgainWhenFreed) {
    Coupled();
    truck->input.throttle = 1;
    engine.RunGameSeconds(4);
    truck->Body()->SetVelocity({});
    truck->Body()->SetConstraints(FreezeAll);
    engine.RunGameSeconds(1);
    EXPECT_TRUE(trailer->Attached());
    EXPECT_LT(trailer->Object().Get<RigidBody>()->Velocity().Length(), 0.3f);
    EXPECT_LT(Gap(*truck, *trailer), 0.05f);
    truck->Body()->SetConstraints(FreezeNone);
    engine.RunGameSeconds(2);
    EXPECT_GT(truck->Speed(), 3);
    EXPECT_LT(Gap(*truck, *trailer), 0.05f);
    EXPECT_GT(trailer->Object().Up().y, 0.995f);
}

// Hiding or destroying either side while coupled frees the coupling before
// the engine frees the body (the sanitizer build watches for the rest).
TEST_F(TrailerTest, HidingOrDestroyingEitherSideWhileCoupledIsSafe) {
    enum class Act { HideTruck, HideTrailer, HideAndShowTruckAtOnce, DestroyTruck, DestroyTrailer };
    for (Act act : {Act::HideTruck, Act::HideTrailer, Act::HideAndShowTruckAtOnce,
                    Act::DestroyTruck, Act::DestroyTrailer}) {
        SCOPED_TRACE(static_cast<int>(act));
        Coupled();
        truck->input.throttle = 1;
        engine.RunGameSeconds(1);
        Ref<TruckController> t = truck;
        Ref<Trailer> tr = trailer;
        switch (act) {
            case Act::HideTruck:
                truck->Object().Hide();
                break;
            case Act::HideTrailer:
                trailer->Object().Hide();
                break;
            case Act::HideAndShowTruckAtOnce:
                truck->Object().Hide();
                truck->Object().Show();
                break;
            case Act::DestroyTruck:
                engine.Destroy(&truck->Object());
                break;
            case Act::DestroyTrailer:
                engine.Destroy(&trailer->Object());
                break;
        }
        EXPECT_FALSE(tr && tr->Attached());
        EXPECT_TRUE(!t || t->Trailers().empty());
        engine.RunGameSeconds(1);
        // Whatever is left comes back and drives on.
        for (SceneObject* o : {t ? &t->Object() : nullptr, tr ? &tr->Object() : nullptr})
            if (o) o->Show();
        engine.RunGameSeconds(1);
        EXPECT_TRUE(!t || t->WheelsOnGround() == 4);
        EXPECT_TRUE(!tr || tr->WheelsOnGround() == 4);
        for (SceneObject* o : {t ? &t->Object() : nullptr, tr ? &tr->Object() : nullptr})
            if (o) engine.Destroy(o);
    }
}

TEST_F(TrailerTest, ATankerCouplesAndTurnsUpright) {
    truck = Truck();
    TrailerSpec tanker;
    tanker.kind = TrailerSpec::Kind::Tanker;
    tanker.massKg = 12000;
    float kingpinZ = tanker.deckSize.z * 0.5f - tanker.kingpinFromFront;
    trailer = TrailerAt({0, 0, truck->spec.fifthWheel.z - 3 - kingpinZ}, 0, tanker);
    ASSERT_NE(trailer->Object().FindChild("Tank"), nullptr);
    engine.RunGameSeconds(0.5);
    ASSERT_TRUE(BackOnto(*truck, *trailer));
    truck->input.throttle = 0.6f;
    truck->input.steer = 0.6f;
    engine.RunGameSeconds(6);
    EXPECT_TRUE(trailer->Attached());
    EXPECT_GT(trailer->Object().Up().y, 0.98f);
    EXPECT_GT(truck->Object().Up().y, 0.98f);
    EXPECT_LT(Gap(*truck, *trailer), 0.05f);
}

// Coupled, the landing legs are wound up clear of the road (a trailer that
// leans in a junction turn must not catch them); parked again, they come
// down and carry its front.
TEST_F(TrailerTest, LegsWindUpWhileCoupledAndComeDownWhenParkedAgain) {
    Park();
    ASSERT_NE(trailer->legs.Get(), nullptr);
    // A ray across under the trailer, a hand's width above the road, at the legs.
    auto legsDown = [&] {
        Vec3 at = trailer->legs->Object().Position();
        at.y = 0.2f;
        Vec3 side = trailer->Object().Rotation().Rotate(Vec3{1, 0, 0});
        RaycastHit hit;
        return engine.GetPhysics().Raycast(at - side * 3.0f, side, 6.0f, hit) &&
               hit.object == &trailer->Object() && hit.distance < 2.5f;
    };
    EXPECT_TRUE(legsDown());
    ASSERT_TRUE(BackOnto(*truck, *trailer));
    EXPECT_FALSE(legsDown());
    ASSERT_TRUE(CallOperation(*trailer, "Detach"));
    engine.RunGameSeconds(1);
    EXPECT_TRUE(legsDown());
}
