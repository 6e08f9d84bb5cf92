// What the wheels stand on: a drag and a grip of the ground's collider that
// a truck feels through its wheels.
#include <gtest/gtest.h>

#include "tests/kits/driving_world.h"

using namespace kits_test;

namespace {

struct Ground {
    const char* name;
    engine::Surface surface;
};
void PrintTo(const Ground& g, std::ostream* os) { *os << g.name; }

class OnGround : public DrivingWorld, public ::testing::WithParamInterface<Ground> {};

}  // namespace

TEST_P(OnGround, DragsTheTruckBelowWhatTheRoadAllows) {
    // A strip of the rough ground beside the plain one, a hair higher so the
    // wheels stand on it; one truck on each, both at full throttle.
    {
        engine::Engine::BuildScope build(engine);
        engine::SceneObject* strip = engine.CreateObject("Strip");
        strip->SetPosition({100, -0.45f, 0});
        auto* box = strip->Add<engine::BoxCollider>();
        box->size = {30, 1, 600};
        box->surface = GetParam().surface;
    }
    kits::TruckController* road = Truck({0, 0.1f, 0});
    kits::TruckController* rough = Truck({100, 0.15f, 0});
    road->input.throttle = rough->input.throttle = 1;
    engine.RunGameSeconds(8);
    float onRoad = road->Object().Get<engine::RigidBody>()->Velocity().Length();
    float onRough = rough->Object().Get<engine::RigidBody>()->Velocity().Length();
    EXPECT_GT(onRoad, 8.0f);
    // The extra drag alone would take rollingResistance * g * 8 s off the
    // speed; at least half of that must show, whatever the engine pulls.
    float predictedLoss = GetParam().surface.rollingResistance * 9.81f * 8.0f;
    EXPECT_GT(onRoad - onRough, 0.5f * predictedLoss)
        << "road " << onRoad << " m/s, rough " << onRough;
    EXPECT_GT(onRough, 1.0f) << "the ground must stay drivable";
}

INSTANTIATE_TEST_SUITE_P(Surfaces, OnGround,
                         ::testing::Values(Ground{"Grass", {0.035f, 0.75f}},
                                           Ground{"Gravel", {0.025f, 0.85f}},
                                           Ground{"DragOnly", {0.04f, 1.0f}}));

TEST_F(DrivingWorld, TheWheelsReportTheSurfaceTheyStandOn) {
    engine.FindComponents<engine::BoxCollider>().front()->surface = {0.03f, 0.7f};
    kits::TruckController* truck = Truck();
    engine.RunGameSeconds(1);
    ASSERT_EQ(truck->WheelsOnGround(), 4);
    for (int i = 0; i < 4; ++i) {
        engine::Surface s = truck->GroundSurface(i);
        EXPECT_FLOAT_EQ(s.rollingResistance, 0.03f);
        EXPECT_FLOAT_EQ(s.grip, 0.7f);
    }
    EXPECT_FLOAT_EQ(truck->GroundSurface(7).grip, 1.0f);  // no such wheel: the default
}
