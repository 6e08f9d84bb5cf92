// Town traffic: the car-following model, lights, right of way at a junction
// and the pool that keeps cars around the player out of sight.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/physics.h"
#include "kits/navigation/RoadNetwork.h"
#include "kits/traffic/Idm.h"
#include "kits/traffic/TrafficLights.h"
#include "kits/traffic/TrafficSystem.h"
#include "kits/vehicle/TruckController.h"
#include "tests/kits/driving_world.h"

using namespace kits;
using engine::Engine;
using engine::SceneObject;
using engine::Vec3;

namespace {

// A two-way road at the town's speed limit.
RoadEdgeDesc Road(std::string name, std::string a, std::string b) {
    RoadEdgeDesc e;
    e.name = std::move(name);
    e.from = std::move(a);
    e.to = std::move(b);
    e.speedLimit = 13;
    return e;
}

// A cross at C with four 300 m arms; every arm ends in a dead end.
RoadNetwork Cross() {
    RoadNetworkDesc d;
    d.nodes = {{"W", {-300, 0, 0}},
               {"C", {0, 0, 0}},
               {"E", {300, 0, 0}},
               {"N", {0, 0, 300}},
               {"S", {0, 0, -300}}};
    d.edges = {Road("West", "W", "C"), Road("East", "C", "E"), Road("North", "C", "N"),
               Road("South", "S", "C")};
    std::string error;
    auto net = RoadNetwork::Build(d, &error);
    EXPECT_TRUE(net) << error;
    return net ? *net : RoadNetwork{};
}

// A T at C: the main road runs straight from W through C to E, a side road
// comes up from S. Every arm ends in a dead end.
RoadNetwork Tee() {
    RoadNetworkDesc d;
    d.nodes = {{"W", {-300, 0, 0}}, {"C", {0, 0, 0}}, {"E", {300, 0, 0}}, {"S", {0, 0, -300}}};
    d.edges = {Road("West", "W", "C"), Road("East", "C", "E"), Road("South", "S", "C")};
    std::string error;
    auto net = RoadNetwork::Build(d, &error);
    EXPECT_TRUE(net) << error;
    return net ? *net : RoadNetwork{};
}

struct TrafficTest : ::testing::Test {
    Engine engine;
    RoadNetwork roads = Cross();
    SceneObject* root = engine.CreateObject("Cars");
    TrafficSystem* traffic = nullptr;

    void SetUp() override {
        traffic = engine.CreateObject("Traffic")->Add<TrafficSystem>();
        traffic->roads = &roads;
        traffic->carRoot = root;
        traffic->followPlayer = false;
        traffic->poolSize = 8;
        traffic->spawnTriesPerStep = 0;  // cars only where a test puts them
        traffic->Prepare();
    }
    int Lane(const char* edge, bool forward) const {
        return traffic->LaneOf(roads.FindEdge(edge), forward);
    }
    const TrafficSystem::Car& Car(int i) const { return traffic->Cars()[static_cast<size_t>(i)]; }
    bool Crossing(int i) const {
        return traffic->Paths()[static_cast<size_t>(Car(i).path)].fromLane >= 0;
    }
    // Metres from the car's front to its lane's stop line (negative past it).
    float ToStopLine(int i) const {
        const TrafficSystem::Car& c = Car(i);
        return traffic->Paths()[static_cast<size_t>(c.path)].length - c.s - c.halfLength;
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 0.02f) traffic->Step(0.02f);
    }
};

}  // namespace

// A follower closing on a slower leader settles at the model's steady gap,
// s0 + vT stretched by the free-road term 1/sqrt(1 - (v/v0)^4), and never
// touches it on the way, from far behind or from too close.
TEST(Idm, SettlesBehindASlowerLeaderAtTheSteadyGap) {
    IdmParams p;
    p.desiredSpeed = 14;
    struct Case {
        float leaderSpeed, startGap, startSpeed;
    } cases[] = {{8, 120, 14}, {4, 60, 10}, {10, 6, 12}, {0.5f, 40, 8}};
    for (const Case& c : cases) {
        float gap = c.startGap, v = c.startSpeed, closest = gap;
        for (int i = 0; i < 60 * 120; ++i) {
            float a = IdmAcceleration(p, v, gap, c.leaderSpeed);
            v = std::max(0.0f, v + a / 60);
            gap += (c.leaderSpeed - v) / 60;
            closest = std::min(closest, gap);
        }
        float r = c.leaderSpeed / p.desiredSpeed;
        float steady = (p.minGap + c.leaderSpeed * p.timeHeadway) / std::sqrt(1 - r * r * r * r);
        EXPECT_NEAR(v, c.leaderSpeed, 0.05f) << c.leaderSpeed;
        EXPECT_NEAR(gap, steady, 0.1f) << c.leaderSpeed;
        EXPECT_GE(gap, p.minGap + c.leaderSpeed * p.timeHeadway - 0.01f);
        EXPECT_GT(closest, 0.5f) << c.leaderSpeed;
    }
    // Free road: the desired speed, not beyond.
    EXPECT_NEAR(IdmAcceleration(p, p.desiredSpeed, 1e9f, 0), 0, 1e-4);
    EXPECT_GT(IdmAcceleration(p, 0, 1e9f, 0), 0);
    // Cut up at a standstill: it brakes (clamped), it does not explode.
    EXPECT_EQ(IdmAcceleration(p, 10, 0, 0), -p.maxBrake);
}

TEST_F(TrafficTest, AQueueOnALaneKeepsItsGapsAndNobodyOverlaps) {
    int lane = Lane("West", true);
    int lead = traffic->Spawn(lane, 200, 3);
    int follow = traffic->Spawn(lane, 20, 13);
    ASSERT_GE(lead, 0);
    ASSERT_GE(follow, 0);
    float closest = 1e9f;
    for (int i = 0; i < 600; ++i) {
        traffic->Step(0.02f);
        const auto& a = Car(lead);
        const auto& b = Car(follow);
        if (a.path == b.path) closest = std::min(closest, a.s - b.s - a.halfLength - b.halfLength);
    }
    EXPECT_GT(closest, 1.0f);
    EXPECT_GT(Car(follow).speed, 0);
}

TEST_F(TrafficTest, ACarStopsAtARedLightBeforeTheLineAndGoesOnGreen) {
    auto* lights = engine.CreateObject("Lights")->Add<TrafficLights>();
    lights->Setup(roads, roads.FindNode("C"));
    ASSERT_EQ(lights->approaches.size(), 4u);
    // West and east share a phase; north and south the other.
    EXPECT_EQ(lights->StateFor(roads.FindEdge("West")), lights->StateFor(roads.FindEdge("East")));
    EXPECT_NE(lights->StateFor(roads.FindEdge("West")), lights->StateFor(roads.FindEdge("South")));
    traffic->lights = {lights};
    int car = traffic->Spawn(Lane("West", true), 150, 13);
    ASSERT_GE(car, 0);
    // The west's phase red for a long time: the car comes to rest before the line.
    lights->greenSeconds = 1000;
    lights->clock = lights->greenSeconds + lights->amberSeconds + lights->allRedSeconds;
    ASSERT_EQ(lights->StateFor(roads.FindEdge("West")), TrafficLights::Light::Red);
    Run(40);
    EXPECT_FALSE(Crossing(car));
    EXPECT_LT(Car(car).speed, 0.05f);
    EXPECT_GE(ToStopLine(car), 0.0f);
    EXPECT_LT(ToStopLine(car), 6.0f);
    lights->clock = 0;  // green
    Run(6);
    EXPECT_TRUE(Crossing(car) || Car(car).path != Lane("West", true));
}

TEST_F(TrafficTest, LightsCycleGreenAmberRedAndNeverShowGreenBothWays) {
    TrafficLights lights;
    lights.Setup(roads, roads.FindNode("C"));
    int west = roads.FindEdge("West"), south = roads.FindEdge("South");
    using L = TrafficLights::Light;
    struct Case {
        float at;
        L west, south;
    } cases[] = {{0, L::Green, L::Red}, {13.9f, L::Green, L::Red}, {15, L::Amber, L::Red},
                 {18, L::Red, L::Red},  {20, L::Red, L::Green},    {34, L::Red, L::Amber},
                 {37, L::Red, L::Red},  {38.5f, L::Green, L::Red}};
    for (const Case& c : cases) {
        lights.clock = 0;
        lights.Advance(c.at);
        EXPECT_EQ(lights.StateFor(west), c.west) << c.at;
        EXPECT_EQ(lights.StateFor(south), c.south) << c.at;
    }
    for (float t = 0; t < lights.CycleSeconds(); t += 0.25f) {
        lights.clock = t;
        EXPECT_FALSE(lights.StateFor(west) != L::Red && lights.StateFor(south) != L::Red) << t;
    }
}

// Lights worked by demand: green rests on the road that has traffic while
// the other is empty, turns within its minimum green, amber and all-red
// once a car waits on the other, and runs on time when both are busy.
TEST_F(TrafficTest, LightsByDemandRestOnTheBusyRoadAndTurnForACarWaiting) {
    TrafficLights lights;
    lights.Setup(roads, roads.FindNode("C"));
    lights.actuated = true;
    int west = roads.FindEdge("West"), south = roads.FindEdge("South");
    using L = TrafficLights::Light;
    auto run = [&](float seconds, bool westWaits, bool southWaits) {
        for (float t = 0; t < seconds; t += 0.02f) {
            lights.demand[lights.PhaseOf(west)] = westWaits;
            lights.demand[lights.PhaseOf(south)] = southWaits;
            lights.Advance(0.02f);
            ASSERT_FALSE(lights.StateFor(west) != L::Red && lights.StateFor(south) != L::Red);
        }
    };
    run(120, true, false);
    EXPECT_EQ(lights.StateFor(west), L::Green);
    run(lights.minGreenSeconds + lights.amberSeconds + lights.allRedSeconds + 0.1f, false, true);
    EXPECT_EQ(lights.StateFor(south), L::Green);
    // Both busy: each road gets its green in turn within one cycle.
    bool westGreen = false, southRed = false;
    for (float t = 0; t < lights.CycleSeconds(); t += 1) {
        run(1, true, true);
        westGreen = westGreen || lights.StateFor(west) == L::Green;
        southRed = southRed || lights.StateFor(south) == L::Red;
    }
    EXPECT_TRUE(westGreen);
    EXPECT_TRUE(southRed);
}

// Without lights the first car in the junction has it: a car arriving from
// the side waits at its line until the junction is empty, then goes.
TEST_F(TrafficTest, ACarGivesWayAtAJunctionToACarAlreadyCrossing) {
    const auto& west = traffic->Paths()[static_cast<size_t>(Lane("West", true))];
    const auto& south = traffic->Paths()[static_cast<size_t>(Lane("South", true))];
    int first = traffic->Spawn(Lane("West", true), west.length - 8, 6);  // about to enter
    int second = traffic->Spawn(Lane("South", true), south.length - 20, 10);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    bool firstCrossed = false, secondWaited = false, secondCrossed = false;
    for (int i = 0; i < 50 * 30; ++i) {
        traffic->Step(0.02f);
        if (Crossing(first)) firstCrossed = true;
        ASSERT_FALSE(Crossing(first) && Crossing(second)) << "both in the junction at step " << i;
        // Slowed from 10 m/s and held short of the junction while the first crosses.
        if (Crossing(first) && !Crossing(second) && Car(second).speed < 3.0f) secondWaited = true;
        if (Crossing(second)) secondCrossed = true;
    }
    EXPECT_TRUE(firstCrossed);
    EXPECT_TRUE(secondWaited);
    EXPECT_TRUE(secondCrossed);
}

// The pool fills itself out of the camera's sight, keeps to its radius and
// hands back cars left behind, reusing their objects.
TEST_F(TrafficTest, ThePoolSpawnsOutOfSightAndRemovesCarsBeyondItsRadius) {
    SceneObject* camera = engine.CreateObject("Camera");
    // Looking south, across the road: what lies along it either side is out of sight.
    camera->SetPositionAndRotation({-200, 5, 0}, engine::Quat::LookRotation({0, 0, -1}));
    traffic->viewer = camera;
    traffic->centre = {-200, 0, 0};
    traffic->radius = 120;
    traffic->removeMargin = 20;
    traffic->hiddenDistance = 150;
    traffic->spawnTriesPerStep = 3;
    traffic->poolSize = 6;
    std::vector<bool> was(6, false);
    for (int i = 0; i < 500; ++i) {
        traffic->Step(0.02f);
        const auto& cars = traffic->Cars();
        for (size_t k = 0; k < cars.size(); ++k) {
            if (cars[k].active && !was[k]) {
                Vec3 to = cars[k].position - camera->Position();
                to.y = 0;
                // Appeared beside or behind the camera, never in front of it.
                EXPECT_LT(engine::Dot(to, camera->Forward()), to.Length() * 0.5f)
                    << "car " << k << " appeared in view";
                EXPECT_LE(Vec3(cars[k].position - traffic->centre).Length(), 121.0f);
            }
            was[k] = cars[k].active;
        }
    }
    EXPECT_EQ(traffic->ActiveCount(), 6);
    // The player drives off east: the cars left behind go and new ones come.
    traffic->centre = {250, 0, 0};
    camera->SetPositionAndRotation({250, 5, 0}, engine::Quat::LookRotation({1, 0, 0}));
    traffic->Step(0.02f);
    for (const auto& c : traffic->Cars())
        if (c.active) {
            EXPECT_LE(Vec3(c.position - traffic->centre).Length(), 141.0f);
        }
    Run(10);
    EXPECT_EQ(traffic->ActiveCount(), 6);
    EXPECT_LE(root->Children().size(), 6u);
    // Density off: no car stays.
    traffic->poolSize = 0;
    traffic->Step(0.02f);
    EXPECT_EQ(traffic->ActiveCount(), 0);
}

// Something the cars cannot push (a rig standing across the lane) stops
// every car behind it, and they go on once it has gone.
TEST_F(TrafficTest, CarsNeverDriveIntoAnObstacleStandingInTheirLane) {
    SceneObject* rig = engine.CreateObject("Rig");
    rig->Add<engine::BoxCollider>()->size = {2.5f, 3, 16};
    int lane = Lane("East", true);
    Vec3 fwd;
    Vec3 at = traffic->PointOf(lane, 150, &fwd);
    for (float yaw : {0.0f, 90.0f}) {  // along the lane, and across it
        rig->SetPositionAndRotation(at, engine::Quat::LookRotation(yaw == 0 ? fwd : Vec3{0, 0, 1}));
        rig->Show();
        traffic->obstacles = {rig};
        traffic->RemoveAll();
        traffic->rigStandoffSeconds = 1000;  // the cars wait it out here
        int a = traffic->Spawn(lane, 10, 13);
        int b = traffic->Spawn(lane, 60, 13);
        for (int i = 0; i < 50 * 30; ++i) {
            traffic->Step(0.02f);
            for (int c : {a, b}) {
                float along = engine::Dot(rig->Position() - Car(c).position, fwd);
                float reach = yaw == 0 ? 8.0f : 1.25f;
                ASSERT_GT(along - reach - Car(c).halfLength, 0.0f) << "car " << c << " yaw " << yaw;
            }
        }
        EXPECT_LT(Car(b).speed, 0.05f);
        rig->Hide();
        Run(10);
        EXPECT_GT(Car(a).s + (Car(a).path == lane ? 0.0f : 1000.0f), 160.0f);
    }
}

namespace {
// Whether two boxes on the ground overlap: centres, forward axes and half
// sizes (length along forward, width across it).
bool BoxesOverlap(Vec3 a, Vec3 fa, float la, float wa, Vec3 b, Vec3 fb, float lb, float wb) {
    auto right = [](Vec3 f) { return Vec3{f.z, 0, -f.x}; };
    Vec3 d = b - a;
    d.y = 0;
    for (Vec3 axis : {fa, right(fa), fb, right(fb)}) {
        float ra =
            la * std::fabs(engine::Dot(fa, axis)) + wa * std::fabs(engine::Dot(right(fa), axis));
        float rb =
            lb * std::fabs(engine::Dot(fb, axis)) + wb * std::fabs(engine::Dot(right(fb), axis));
        if (std::fabs(engine::Dot(d, axis)) > ra + rb) return false;
    }
    return true;
}
}  // namespace

// A pooled car is moved by code: it enters the physics world as a body that
// pushes others and is never pushed or dropped, even when it is made in the
// middle of a frame (as the pool makes its cars).
TEST_F(TrafficTest, APooledCarEntersThePhysicsWorldAsABodyMovedByCode) {
    int car = traffic->Spawn(Lane("West", true), 100, 0);
    ASSERT_GE(car, 0);
    SceneObject* o = Car(car).Object();
    ASSERT_NE(o, nullptr);
    auto* body = o->Get<engine::RigidBody>();
    ASSERT_NE(body, nullptr);
    const btCollisionObjectArray& all = engine.GetPhysics().World().getCollisionObjectArray();
    int found = 0;
    for (int i = 0; i < all.size(); ++i)
        if (all[i]->getUserPointer() == body) {
            ++found;
            EXPECT_TRUE(all[i]->isKinematicObject());
        }
    EXPECT_EQ(found, 1);
}

// A car never drives into the rig, whichever way the rig stands: a trailer
// swung across the lane with its middle beside the car (not ahead of it)
// stops the car short all the same, and it goes on once the rig has gone.
TEST_F(TrafficTest, ACarNeverDrivesIntoARigThatComesInFromTheSide) {
    int lane = Lane("East", true);
    Vec3 fwd;
    Vec3 at = traffic->PointOf(lane, 100, &fwd);
    Vec3 right{fwd.z, 0, -fwd.x};
    SceneObject* rig = engine.CreateObject("Rig");
    const Vec3 size{2.5f, 3, 16};
    rig->Add<engine::BoxCollider>()->size = size;
    // A trailer swung 25 degrees in from the left: its middle 4.5 m to the
    // left of the lane and 1 m behind the car's, its front end across the
    // lane a few metres ahead of the car's bumper.
    Vec3 rigAt = at - fwd * 1.0f - right * 4.5f;
    Vec3 rigFwd = (fwd * 0.906f + right * 0.423f).Normalized();
    rig->SetPositionAndRotation(rigAt, engine::Quat::LookRotation(rigFwd));
    traffic->obstacles = {rig};
    traffic->rigStandoffSeconds = 1000;  // it waits it out here
    int car = traffic->Spawn(lane, 100, 6);
    ASSERT_GE(car, 0);
    ASSERT_FALSE(BoxesOverlap(Car(car).position, Car(car).forward, Car(car).halfLength,
                              Car(car).halfWidth, rigAt, rigFwd, size.z * 0.5f, size.x * 0.5f));
    for (int i = 0; i < 50 * 8; ++i) {
        traffic->Step(0.02f);
        const auto& c = Car(car);
        ASSERT_FALSE(BoxesOverlap(c.position, c.forward, c.halfLength, c.halfWidth, rigAt, rigFwd,
                                  size.z * 0.5f, size.x * 0.5f))
            << "step " << i;
    }
    EXPECT_LT(Car(car).speed, 0.05f);
    rig->Hide();
    Run(5);
    EXPECT_GT(Car(car).s, 110.0f);
}

// Ways across a junction that do not meet are taken at once: two cars going
// straight on from opposite sides share the junction, while one turning
// across their way waits.
TEST_F(TrafficTest, OppositeCarsGoingStraightOnCrossTogetherAndATurnAcrossWaits) {
    // Lengths copied: laying out a crossing adds paths, and the list may move.
    const float west = traffic->Paths()[static_cast<size_t>(Lane("West", true))].length;
    const float east = traffic->Paths()[static_cast<size_t>(Lane("East", false))].length;
    const float south = traffic->Paths()[static_cast<size_t>(Lane("South", true))].length;
    int a = traffic->Spawn(Lane("West", true), west - 10, 6, Lane("East", true));
    int b = traffic->Spawn(Lane("East", false), east - 10, 6, Lane("West", false));
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    bool together = false;
    for (int i = 0; i < 50 * 10; ++i) {
        traffic->Step(0.02f);
        together = together || (Crossing(a) && Crossing(b));
    }
    EXPECT_TRUE(together);
    // Now one straight on from the west and one from the south turning
    // into the west's way out: they never share the junction.
    traffic->RemoveAll();
    a = traffic->Spawn(Lane("West", true), west - 10, 6, Lane("East", true));
    b = traffic->Spawn(Lane("South", true), south - 12, 6, Lane("East", true));
    bool bCrossed = false;
    for (int i = 0; i < 50 * 20; ++i) {
        traffic->Step(0.02f);
        ASSERT_FALSE(Crossing(a) && Crossing(b)) << "both in the junction at step " << i;
        bCrossed = bCrossed || Crossing(b);
    }
    EXPECT_TRUE(bCrossed);
}

// The rig's outlook follows the way it will sweep: a car standing in that
// corridor holds it back, while one waiting beside it does not, even when
// the rig's own axis points at it (as in a turn).
TEST_F(TrafficTest, TheRigIsHeldByWhatStandsInTheWayItWillSweepOnly) {
    // A car standing on the north arm, heading south toward the junction.
    int car = traffic->Spawn(Lane("North", false), 150, 0);
    ASSERT_GE(car, 0);
    traffic->Step(0.001f);
    Vec3 carAt = Car(car).position;
    // The rig faces north at it, 12 m from its middle (bumper 4 m ahead of the rig's).
    Vec3 u{0, 0, 1}, r{1, 0, 0};
    Vec3 rigAt = carAt - u * 12.0f;
    const float half = 4.0f, width = 1.3f, braking = 2.6f;
    std::vector<Vec3> straight{rigAt + u * half, rigAt + u * 30.0f};
    // Veering right, to pass 5 m beside the car.
    std::vector<Vec3> veer{rigAt + u * half, rigAt + u * 8.0f + r * 3.5f,
                           rigAt + u * 12.0f + r * 5.0f, rigAt + u * 30.0f + r * 5.0f};
    auto held = traffic->LookAhead(rigAt, u, half, width, 60, 5, braking, straight, 0);
    EXPECT_NEAR(held.gap, 12.0f - half - Car(car).halfLength, 1.0f);
    EXPECT_LT(traffic->SafeSpeed(held, braking), 6.0f);
    auto clear = traffic->LookAhead(rigAt, u, half, width, 60, 5, braking, veer, 0);
    EXPECT_GE(clear.gap, 1e8f);
}

// A car coming across the rig's way counts where it will be when the rig gets
// there: it stops only for the rig itself, so once the rig is in the junction
// it would stand across its way. Standing off the way, it does not count.
TEST_F(TrafficTest, TheRigIsHeldByACarComingAcrossTheWayItWillSweep) {
    const float west = traffic->Paths()[static_cast<size_t>(Lane("West", true))].length;
    for (float speed : {12.0f, 0.0f}) {
        traffic->RemoveAll();
        int car = traffic->Spawn(Lane("West", true), west - 12, speed, Lane("East", true));
        ASSERT_GE(car, 0);
        traffic->Step(0.001f);
        Vec3 carAt = Car(car).position;
        // The rig comes up from the south, its bumper 20 m short of the car's
        // lane, and goes straight across.
        Vec3 u{0, 0, 1};
        const float half = 4.0f, width = 1.3f, braking = 2.6f;
        Vec3 rigAt{3.0f, 0, carAt.z - 20.0f - half};
        std::vector<Vec3> across;
        for (float z = 0; z <= 60.0f; z += 4.0f) across.push_back(rigAt + u * (half + z));
        auto seen = traffic->LookAhead(rigAt, u, half, width, 60, 5, braking, across, 0);
        if (speed > 0) {
            EXPECT_LT(seen.gap, 20.0f) << "a car coming across at " << speed << " m/s";
            EXPECT_LT(traffic->SafeSpeed(seen, braking), 10.0f);
        } else {
            EXPECT_GE(seen.gap, 1e8f) << "a car standing short of its line";
        }
    }
}

// A rig waiting at its line on a side road gets its turn in a stream of cars
// on the main road: the one whose front is nearer goes first, and a rig's
// centre sits a cab's length behind its front.
struct TrafficAndRig : kits_test::DrivingWorld {
    RoadNetwork roads = Cross();
};

TEST_F(TrafficAndRig, ARigAtItsLineStopsTheStreamOfCars) {
    auto* traffic = engine.CreateObject("Traffic")->Add<TrafficSystem>();
    traffic->roads = &roads;
    traffic->carRoot = engine.CreateObject("Cars");
    traffic->followPlayer = false;
    traffic->poolSize = 12;
    traffic->spawnTriesPerStep = 0;
    traffic->Prepare();
    const int node = roads.FindNode("C");
    const int west = traffic->LaneOf(roads.FindEdge("West"), true);
    const int east = traffic->LaneOf(roads.FindEdge("East"), true);
    // The rig faces north on the south arm, its front bumper at the stop line.
    kits::TruckController* truck = Truck({3, 0, 0});
    kits::TruckController::SetActivePlayerVehicle(truck);
    auto* box = truck->Object().Get<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    const float front = box->size.z * 0.5f + box->center.z;
    const float line = roads.JunctionRadius(node) + traffic->stopLineSetback;
    truck->Object().SetPosition({3, 0.5f, -(line + front + 0.3f)});
    engine.RunFrames(30);
    float sinceSpawn = 10, heldFor = 0, longestHold = 0;
    for (int i = 0; i < 1500; ++i) {
        sinceSpawn += 0.02f;
        if (sinceSpawn > 2.5f &&
            traffic->Spawn(west, traffic->Paths()[west].length - 80, 10, east) >= 0)
            sinceSpawn = 0;
        engine.Frame();
        bool crossing = false, waiting = false;
        for (const TrafficSystem::Car& c : traffic->Cars()) {
            if (!c.active) continue;
            if (traffic->Paths()[static_cast<size_t>(c.path)].fromLane >= 0) crossing = true;
            if (c.path == west && c.speed < 0.1f) waiting = true;
        }
        heldFor = !crossing && waiting ? heldFor + 0.02f : 0.0f;
        longestHold = std::max(longestHold, heldFor);
    }
    // The junction stood clear for the rig while the cars waited at their line.
    EXPECT_GT(longestHold, 2.0f);
}

namespace {
struct TeeTraffic : TrafficTest {
    void SetUp() override {
        roads = Tee();
        TrafficTest::SetUp();
    }
    float Length(const char* edge, bool forward) const {
        return traffic->Paths()[static_cast<size_t>(Lane(edge, forward))].length;
    }
    // Whether any two active cars' boxes overlap.
    bool AnyOverlap() const {
        const auto& cars = traffic->Cars();
        for (size_t a = 0; a < cars.size(); ++a)
            for (size_t b = a + 1; b < cars.size(); ++b)
                if (cars[a].active && cars[b].active &&
                    BoxesOverlap(cars[a].position, cars[a].forward, cars[a].halfLength,
                                 cars[a].halfWidth, cars[b].position, cars[b].forward,
                                 cars[b].halfLength, cars[b].halfWidth))
                    return true;
        return false;
    }
};
}  // namespace

// A car turning out of the side road into the main road's lane gives way to
// the cars along it: it lets two pass that come close together, though it
// stood at its line before they came, and goes into the long gap behind
// them, right behind the second. Nobody on the main road slows for it.
TEST_F(TeeTraffic, ACarJoiningTheMainRoadWaitsForAGapAndGoesInIt) {
    const int west = Lane("West", true), east = Lane("East", true), side = Lane("South", true);
    const float line = Length("West", true);
    // It stands at its line and asks first, the first car 3 s away.
    int joiner = traffic->Spawn(side, Length("South", true) - 3, 0, east);
    int first = traffic->Spawn(west, line - 35, 12, east);
    int second = traffic->Spawn(west, line - 70, 12, east);  // under 3 s behind
    int last = traffic->Spawn(west, line - 220, 12, east);   // over 12 s behind that
    ASSERT_GE(joiner, 0);
    ASSERT_GE(last, 0);
    float slowest = 1e9f;
    bool joined = false;
    for (int i = 0; i < 50 * 25 && !joined; ++i) {
        traffic->Step(0.02f);
        for (int c : {first, second, last}) slowest = std::min(slowest, Car(c).speed);
        ASSERT_FALSE(AnyOverlap()) << "step " << i;
        if (Car(joiner).path != side) {
            joined = true;
            EXPECT_NE(Car(second).path, west) << "went before the second car";
            EXPECT_EQ(Car(last).path, west) << "waited out its gap";
        }
    }
    EXPECT_TRUE(joined);
    // Then all three follow one another into the same lane without touching.
    for (int i = 0; i < 50 * 20; ++i) {
        traffic->Step(0.02f);
        for (int c : {first, second, last}) slowest = std::min(slowest, Car(c).speed);
        ASSERT_FALSE(AnyOverlap()) << "step " << i;
    }
    EXPECT_GT(slowest, 8.0f);
    ASSERT_EQ(Car(joiner).path, east);
    ASSERT_EQ(Car(last).path, east);
    EXPECT_GT(Car(second).s, Car(joiner).s);
    EXPECT_GT(Car(joiner).s, Car(last).s);
}

// A car waiting on the side road does not pull out in front of the rig
// coming along the main road at speed, before the rig is near enough to ask
// for the junction: it goes once the rig is by.
TEST_F(TrafficAndRig, ACarDoesNotPullOutInFrontOfTheRigComingAtSpeed) {
    roads = Tee();
    auto* traffic = engine.CreateObject("Traffic")->Add<TrafficSystem>();
    traffic->roads = &roads;
    traffic->carRoot = engine.CreateObject("Cars");
    traffic->followPlayer = false;
    traffic->poolSize = 4;
    traffic->spawnTriesPerStep = 0;
    traffic->Prepare();
    const int side = traffic->LaneOf(roads.FindEdge("South"), true);
    const int east = traffic->LaneOf(roads.FindEdge("East"), true);
    // Eastbound in the main road's lane, well before the junction.
    kits::TruckController* truck = Truck({-200, 0.5f, -3}, 90);
    kits::TruckController::SetActivePlayerVehicle(truck);
    ASSERT_GT(truck->Object().Forward().x, 0.99f);
    auto drive = [&] { truck->input.throttle = truck->ForwardSpeed() < 40 ? 1.0f : 0.0f; };
    ASSERT_TRUE(RunUntil(30, [&] {
        drive();
        return truck->Object().Position().x > -90;
    }));
    ASSERT_GT(truck->ForwardSpeed(), 30);
    int car = traffic->Spawn(side, traffic->Paths()[static_cast<size_t>(side)].length - 3, 0, east);
    ASSERT_GE(car, 0);
    bool pulledOut = RunUntil(20, [&] {
        drive();
        const TrafficSystem::Car& c = traffic->Cars()[static_cast<size_t>(car)];
        EXPECT_FALSE(c.path != side && truck->Object().Position().x < 0)
            << "pulled out with the rig at x " << truck->Object().Position().x;
        return c.path != side;
    });
    EXPECT_TRUE(pulledOut);
}
