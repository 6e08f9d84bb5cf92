// Bullet bodies, axis freezes, trigger zones, contacts and layers.
#include "engine/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"

using namespace engine;

namespace {

class Recorder : public Component {
    ENGINE_COMPONENT(Recorder)
public:
    std::vector<std::string> triggers;  // tags of the other collider
    std::vector<int> contactLayers;

protected:
    void OnTriggerEnter(Collider& other) override { triggers.push_back(other.Object().tag); }
    void OnContactStart(const Contact& c) override { contactLayers.push_back(c.otherLayer); }
};

struct PhysicsTest : ::testing::Test {
    Engine engine;
    Physics& physics = engine.GetPhysics();
    int road = physics.LayerNamed("Road");

    // Objects are built the way scenes build them: fields first, then creation steps.
    SceneObject* Ground() {
        Engine::BuildScope build(engine);
        SceneObject* g = engine.CreateObject("Ground");
        g->layer = road;
        g->Add<BoxCollider>()->size = {200, 1, 200};
        g->SetPosition({0, -0.5f, 0});
        return g;
    }
    SceneObject* Box(const std::string& name, Vec3 at, float mass = 100) {
        Engine::BuildScope build(engine);
        SceneObject* o = engine.CreateObject(name);
        o->SetPosition(at);
        o->Add<BoxCollider>()->size = {1, 1, 1};
        o->Add<RigidBody>()->mass = mass;
        return o;
    }
    SceneObject* Zone(const std::string& tag, Vec3 at, Vec3 size = {4, 4, 4}) {
        Engine::BuildScope build(engine);
        SceneObject* z = engine.CreateObject("Zone" + tag);
        z->tag = tag;
        z->SetPosition(at);
        auto* c = z->Add<BoxCollider>();
        c->size = size;
        c->isTrigger = true;
        return z;
    }
};

}  // namespace

TEST_F(PhysicsTest, NamedLayers) {
    EXPECT_EQ(physics.NameToLayer("Default"), 0);
    EXPECT_EQ(physics.NameToLayer("Road"), road);
    EXPECT_EQ(physics.LayerNamed("Road"), road);
    EXPECT_EQ(physics.LayerToName(road), "Road");
    EXPECT_EQ(physics.NameToLayer("Water"), -1);
    EXPECT_EQ(physics.LayerToName(99), "");
}

TEST_F(PhysicsTest, BodyFallsAndRestsOnGround) {
    Ground();
    SceneObject* box = Box("Box", {0, 5, 0});
    engine.RunGameSeconds(3);
    EXPECT_NEAR(box->Position().y, 0.5f, 0.05f);
    EXPECT_LT(box->Get<RigidBody>()->Velocity().Length(), 0.05f);
}

// Each load of a scene makes its meshes anew; a mesh of the same triangles
// as one made before shares its triangle tree, one that differs has its own.
TEST_F(PhysicsTest, MeshGroundsMadeAgainOrChangedHoldBodiesOnTheirOwnTriangles) {
    auto slab = [&](float height, float tilt) {
        Engine::BuildScope build(engine);
        SceneObject* g = engine.CreateObject("Slab");
        auto* m = g->Add<MeshCollider>();
        m->vertices = {{-20, height, -20},
                       {20, height + tilt, -20},
                       {20, height + tilt, 20},
                       {-20, height, 20}};
        m->indices = {0, 2, 1, 0, 3, 2};
        return g;
    };
    struct Case {
        float height, tilt, rest;
    } cases[] = {{0, 0, 0.5f}, {0, 0, 0.5f}, {4, 0, 4.5f}, {4, 0.01f, 4.5f}, {0, 0, 0.5f}};
    for (const Case& c : cases) {
        SceneObject* g = slab(c.height, c.tilt);
        SceneObject* box = Box("Box", {0, c.height + 3, 0});
        RaycastHit hit;
        ASSERT_TRUE(physics.Raycast({5, 10, 5}, {0, -1, 0}, 20, hit));
        EXPECT_NEAR(hit.point.y, c.height + c.tilt * 0.625f, 0.01f);
        engine.RunGameSeconds(2);
        EXPECT_NEAR(box->Position().y, c.rest, 0.1f) << c.height;
        engine.Destroy(box);
        engine.Destroy(g);
    }
}

TEST_F(PhysicsTest, LinearVelocityMovesTheBody) {
    physics.SetGravity({0, 0, 0});
    SceneObject* box = Box("Box", {0, 0, 0});
    box->Get<RigidBody>()->SetVelocity({2, 0, 0});
    engine.RunGameSeconds(1);
    EXPECT_NEAR(box->Position().x, 2.0f, 0.05f);
}

TEST_F(PhysicsTest, FreezingAllAxesHoldsTheBodyAndFreeingReleasesIt) {
    SceneObject* box = Box("Box", {0, 10, 0});
    auto* rb = box->Get<RigidBody>();
    rb->SetVelocity({5, 0, 0});
    rb->SetAngularVelocity({0, 3, 0});
    rb->SetVelocity({0, 0, 0});
    rb->SetConstraints(FreezeAll);
    Vec3 at = box->Position();
    Quat rot = box->Rotation();
    engine.RunGameSeconds(1);
    EXPECT_EQ(rb->Constraints(), FreezeAll);
    EXPECT_NEAR(Distance(box->Position(), at), 0, 1e-4);
    EXPECT_NEAR(AngleBetween(box->Rotation(), rot), 0, 1e-2);
    rb->SetConstraints(FreezeNone);
    engine.RunGameSeconds(0.5);
    EXPECT_LT(box->Position().y, at.y - 0.5f);  // falls again
}

TEST_F(PhysicsTest, TriggerEntryReportsTheOtherTagOnBothObjects) {
    physics.SetGravity({0, 0, 0});
    SceneObject* zone = Zone("ParkingPoint", {10, 0, 0});
    auto* zoneRec = zone->Add<Recorder>();
    SceneObject* truck = Box("Truck", {0, 0, 0});
    truck->tag = "Player";
    auto* truckRec = truck->Add<Recorder>();
    truck->Get<RigidBody>()->SetVelocity({10, 0, 0});
    engine.RunGameSeconds(1.2);
    EXPECT_EQ(truckRec->triggers, std::vector<std::string>{"ParkingPoint"});
    EXPECT_EQ(zoneRec->triggers, std::vector<std::string>{"Player"});
    // It passed through: a trigger does not push.
    EXPECT_GT(truck->Position().x, 10);
}

TEST_F(PhysicsTest, HiddenZoneCannotBeEnteredAndShowingItWithABodyInsideReportsTheEntry) {
    physics.SetGravity({0, 0, 0});
    SceneObject* zone = Zone("Trailer", {0, 0, 0});
    zone->Hide();
    SceneObject* truck = Box("Truck", {0, 0, 0});
    auto* rec = truck->Add<Recorder>();
    engine.RunGameSeconds(0.5);
    EXPECT_TRUE(rec->triggers.empty());
    zone->Show();
    engine.RunGameSeconds(0.1);
    EXPECT_EQ(rec->triggers, std::vector<std::string>{"Trailer"});
    engine.RunGameSeconds(0.5);
    EXPECT_EQ(rec->triggers.size(), 1u);  // staying inside is no new entry
}

TEST_F(PhysicsTest, ChildColliderOfABodyReportsItsOwnTag) {
    physics.SetGravity({0, 0, 0});
    Zone("Finish", {6, 0, 0});
    Recorder* rec = nullptr;
    Recorder* zoneRec = nullptr;
    {
        Engine::BuildScope build(engine);
        SceneObject* truck = engine.CreateObject("Truck");
        truck->Add<BoxCollider>()->size = {1, 1, 1};
        SceneObject* nose = engine.CreateObject("Nose", truck);
        nose->tag = "Bumper";
        nose->SetLocalPosition({2, 0, 0});
        nose->Add<BoxCollider>()->size = {1, 1, 1};
        truck->Add<RigidBody>()->SetVelocity({3, 0, 0});
        rec = truck->Add<Recorder>();
        zoneRec = engine.Find("ZoneFinish")->Add<Recorder>();
    }
    engine.RunGameSeconds(1);
    EXPECT_EQ(rec->triggers, std::vector<std::string>{"Finish"});
    EXPECT_EQ(zoneRec->triggers, std::vector<std::string>{"Bumper"});
}

TEST_F(PhysicsTest, NewContactReportsTheOtherLayerOnce) {
    Ground();
    SceneObject* piece = Box("Cargo", {0, 2, 0}, 10);
    auto* rec = piece->Add<Recorder>();
    engine.RunGameSeconds(2);
    EXPECT_EQ(rec->contactLayers, std::vector<int>{road});
    {
        Engine::BuildScope build(engine);
        SceneObject* wall = engine.CreateObject("Wall");
        wall->Add<BoxCollider>()->size = {1, 4, 4};
        wall->SetPosition({2, 1, 0});
    }
    piece->Get<RigidBody>()->SetVelocity({8, 0, 0});
    engine.RunGameSeconds(1);
    EXPECT_NE(std::find(rec->contactLayers.begin(), rec->contactLayers.end(), 0),
              rec->contactLayers.end());
}

TEST_F(PhysicsTest, KinematicBodyMovedByCodeEntersZones) {
    SceneObject* zone = Zone("Level3FinishLine", {5, 0, 0}, {1, 4, 4});
    SceneObject* ai = nullptr;
    Recorder* rec = nullptr;
    {
        Engine::BuildScope build(engine);
        ai = engine.CreateObject("AI");
        ai->Add<BoxCollider>();
        ai->Add<RigidBody>()->isKinematic = true;
        rec = ai->Add<Recorder>();
    }
    (void)zone;
    for (int i = 0; i < 60; ++i) {
        ai->SetPosition({i * 0.2f, 0, 0});
        engine.Frame();
    }
    EXPECT_EQ(rec->triggers, std::vector<std::string>{"Level3FinishLine"});
}

// Things that stand still are left out of the broadphase's per-step work;
// one moved by code long after it was placed must still be met where it is.
TEST_F(PhysicsTest, StandingCollidersMovedByCodeAfterAWhileAreMetWhereTheyAre) {
    Ground();
    SceneObject* box = Box("Box", {0, 0.5f, 0});
    auto* rec = box->Add<Recorder>();
    SceneObject* zone = Zone("ParkingPoint", {50, 0, 0});
    SceneObject* wall = engine.CreateObject("Wall");
    wall->layer = road;
    wall->SetPosition({-50, 1, 0});
    wall->Add<BoxCollider>()->size = {1, 2, 4};
    engine.RunGameSeconds(1);
    ASSERT_TRUE(rec->triggers.empty());
    zone->SetPosition({0, 0.5f, 0});
    engine.RunGameSeconds(0.1);
    EXPECT_EQ(rec->triggers, std::vector<std::string>{"ParkingPoint"});
    // The wall moved in front of the box as it slides: it is hit and stops it.
    wall->SetPosition({1.6f, 1, 0});
    box->Get<RigidBody>()->SetVelocity({6, 0, 0});
    engine.RunGameSeconds(1);
    EXPECT_NE(std::find(rec->contactLayers.begin(), rec->contactLayers.end(), road),
              rec->contactLayers.end());
    EXPECT_LT(box->Position().x, 0.7f);  // it would have slid 2.3 m
}

TEST_F(PhysicsTest, ZoneCarriedByItsParentIsMetWhereTheParentTakesIt) {
    Ground();
    SceneObject* box = Box("Box", {0, 0.5f, 0});
    auto* rec = box->Add<Recorder>();
    SceneObject* carrier = engine.CreateObject("Carrier");
    carrier->SetPosition({50, 0, 0});
    SceneObject* zone = Zone("ParkingPoint", {50, 0.5f, 0});
    zone->SetParent(carrier);
    engine.RunGameSeconds(1);
    ASSERT_TRUE(rec->triggers.empty());
    // Moved twice between two steps, the zone itself never touched.
    carrier->SetPosition({20, 0, 0});
    carrier->SetPosition({0, 0, 0});
    engine.RunGameSeconds(0.1);
    EXPECT_EQ(rec->triggers, std::vector<std::string>{"ParkingPoint"});
}

TEST_F(PhysicsTest, TeleportKeepsVelocityAndHiddenBodyLeavesTheWorld) {
    physics.SetGravity({0, 0, 0});
    SceneObject* box = Box("Box", {0, 0, 0});
    box->Get<RigidBody>()->SetVelocity({1, 0, 0});
    engine.RunFrames(10);
    box->SetPosition({100, 0, 0});
    engine.Frame();
    EXPECT_NEAR(box->Position().x, 100, 0.1f);
    EXPECT_NEAR(box->Get<RigidBody>()->Velocity().x, 1, 1e-3);
    EXPECT_EQ(physics.BodyCount(), 1u);
    box->Hide();
    EXPECT_EQ(physics.BodyCount(), 0u);
    box->Show();
    EXPECT_EQ(physics.BodyCount(), 1u);
}

TEST_F(PhysicsTest, RaycastSkipsTriggers) {
    Ground();
    Zone("Zone", {0, 2, 0});
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_NEAR(hit.point.y, 0, 1e-3);
    EXPECT_EQ(hit.object->name, "Ground");
    EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, 1, 0}, 20, hit));
}

TEST_F(PhysicsTest, ABodyOfSeveralCollidersEntersAZoneOnce) {
    physics.SetGravity({0, 0, 0});
    Zone("ParkingPoint", {8, 0, 0}, {10, 4, 10});
    Recorder* rec = nullptr;
    {
        Engine::BuildScope build(engine);
        SceneObject* truck = engine.CreateObject("Truck");
        truck->Add<BoxCollider>()->size = {2, 1, 1};
        SceneObject* cab = engine.CreateObject("Cab", truck);
        cab->SetLocalPosition({1.5f, 0.5f, 0});
        cab->Add<BoxCollider>()->size = {1, 1, 1};
        truck->Add<RigidBody>()->SetVelocity({6, 0, 0});
        rec = truck->Add<Recorder>();
    }
    engine.RunGameSeconds(1.2);
    EXPECT_EQ(rec->triggers.size(), 1u);
}

TEST_F(PhysicsTest, RaycastHitsAVeryLargeGroundBoxEverywhere) {
    {
        Engine::BuildScope build(engine);
        SceneObject* g = engine.CreateObject("Plain");
        g->Add<BoxCollider>()->size = {4000, 2, 4000};
        g->SetPosition({0, -1, 0});
    }
    int misses = 0;
    for (int i = -19; i <= 19; ++i)
        for (int j = -19; j <= 19; ++j) {
            RaycastHit hit;
            if (!physics.Raycast({i * 100.0f, 2, j * 100.0f}, {0, -1, 0}, 5, hit) ||
                std::fabs(hit.point.y) > 0.01f)
                ++misses;
        }
    EXPECT_EQ(misses, 0);
}
