// World placements are kept per object: every read after any change must give
// exactly what walking the parents gives, whatever moved and in whatever
// order the objects are read.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/physics.h"

using namespace engine;

namespace {

// The placement by walking the parents, from the locals alone.
Vec3 WalkedPosition(const SceneObject& o);
Quat WalkedRotation(const SceneObject& o) {
    return o.Parent() ? WalkedRotation(*o.Parent()) * o.LocalRotation() : o.LocalRotation();
}
Vec3 WalkedPosition(const SceneObject& o) {
    return o.Parent()
               ? WalkedPosition(*o.Parent()) + WalkedRotation(*o.Parent()).Rotate(o.LocalPosition())
               : o.LocalPosition();
}

void ExpectSame(Vec3 a, Vec3 b, const std::string& what) {
    EXPECT_EQ(a.x, b.x) << what;
    EXPECT_EQ(a.y, b.y) << what;
    EXPECT_EQ(a.z, b.z) << what;
}
void ExpectSame(Quat a, Quat b, const std::string& what) {
    EXPECT_EQ(a.x, b.x) << what;
    EXPECT_EQ(a.y, b.y) << what;
    EXPECT_EQ(a.z, b.z) << what;
    EXPECT_EQ(a.w, b.w) << what;
}

// Root ─ A ─ A1 ─ A11
//      │    └ A2
//      └ B ─ B1
struct PlacementTest : ::testing::Test {
    Engine engine;
    SceneObject* root = engine.CreateObject("Root");
    SceneObject* a = engine.CreateObject("A", root);
    SceneObject* a1 = engine.CreateObject("A1", a);
    SceneObject* a11 = engine.CreateObject("A11", a1);
    SceneObject* a2 = engine.CreateObject("A2", a);
    SceneObject* b = engine.CreateObject("B", root);
    SceneObject* b1 = engine.CreateObject("B1", b);
    std::vector<SceneObject*> all{root, a, a1, a11, a2, b, b1};

    PlacementTest() {
        float i = 1;
        for (SceneObject* o : all) {
            o->SetLocalPosition({i, 0.5f * i, -i});
            o->SetLocalRotation(Quat::AxisAngle(Vec3::Up(), 10 * i) *
                                Quat::AxisAngle(Vec3{1, 0, 0}, 3 * i));
            i += 1;
        }
    }
    // Reads in the given order, leaves first or roots first, so a stale
    // parent behind a fresh-looking child shows.
    void ExpectAllWalked(const std::string& what, bool leavesFirst) {
        std::vector<SceneObject*> order = all;
        if (leavesFirst) order.assign(all.rbegin(), all.rend());
        for (SceneObject* o : order) {
            ExpectSame(o->Position(), WalkedPosition(*o), what + ": " + o->name);
            ExpectSame(o->Rotation(), WalkedRotation(*o), what + ": " + o->name);
        }
    }
};

TEST_F(PlacementTest, EveryReadAfterAChangeMatchesTheWalkThroughTheParents) {
    const Quat turn = Quat::AxisAngle(Vec3::Up(), 37);
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"root moved",
         [&] {
             root->SetLocalPosition({5, 1, 2});
         }},
        {"root turned", [&] { root->SetLocalRotation(turn); }},
        {"middle placed in the world",
         [&] {
             a1->SetPositionAndRotation({-3, 2, 9}, turn);
         }},
        {"middle moved in the world",
         [&] {
             a->SetPosition({7, 7, 7});
         }},
        {"middle turned in the world", [&] { b->SetRotation(turn * turn); }},
        {"turned about its own axis",
         [&] {
             a->RotateAboutOwnAxis({0, 0, 1}, 25);
         }},
        {"looks at a point",
         [&] {
             a1->LookAt({100, 3, -40});
         }},
        {"branch moved to the other branch", [&] { a1->SetParent(b1); }},
        {"branch made a root", [&] { a1->SetParent(nullptr); }},
        {"branch back under the first", [&] { a1->SetParent(a); }},
        {"local scale (no world part)",
         [&] {
             a->SetLocalScale({2, 2, 2});
         }},
    };
    for (bool leavesFirst : {false, true}) {
        for (const auto& c : cases) {
            ExpectAllWalked(std::string("before ") + c.what, !leavesFirst);
            c.change();
            ExpectAllWalked(c.what, leavesFirst);
        }
    }
}

TEST_F(PlacementTest, ReparentingKeepsTheWorldPlacementAndFollowsTheNewParent) {
    const Vec3 before = a11->Position();
    a1->SetParent(b1);
    const Vec3 kept = a11->Position();
    EXPECT_NEAR(kept.x, before.x, 1e-4);
    EXPECT_NEAR(kept.y, before.y, 1e-4);
    EXPECT_NEAR(kept.z, before.z, 1e-4);
    // Now it goes with its new parent, and no longer with the old one.
    b->SetPosition(b->Position() + Vec3{0, 10, 0});
    a->SetPosition(a->Position() + Vec3{0, -50, 0});
    EXPECT_NEAR(a11->Position().y, kept.y + 10, 1e-3);
}

TEST(DeepPlacementTest, ALongChainFollowsItsRootWhicheverLinkIsReadFirst) {
    Engine engine;
    std::vector<SceneObject*> chain;
    SceneObject* parent = nullptr;
    for (int i = 0; i < 300; ++i) {
        parent = engine.CreateObject("L" + std::to_string(i), parent);
        parent->SetLocalPosition({0, 0, 1});
        parent->SetLocalRotation(Quat::AxisAngle(Vec3::Up(), 1.2f));
        chain.push_back(parent);
    }
    SceneObject* leaf = chain.back();
    SceneObject* middle = chain[150];
    for (int step = 0; step < 4; ++step) {
        chain.front()->SetLocalRotation(Quat::AxisAngle(Vec3::Up(), 15.0f * step));
        chain[10]->SetLocalPosition({0, step * 1.0f, 1});
        // Alternate which end is read first after the change.
        if (step % 2) ExpectSame(middle->Position(), WalkedPosition(*middle), "middle first");
        ExpectSame(leaf->Position(), WalkedPosition(*leaf), "leaf");
        ExpectSame(leaf->Rotation(), WalkedRotation(*leaf), "leaf");
        ExpectSame(middle->Position(), WalkedPosition(*middle), "middle");
    }
}

// A body's object is placed by the physics step; what hangs below it (a
// collider, a camera target, a mirror) moves with it.
TEST(PhysicsPlacementTest, ChildrenOfAFallingBodyFollowIt) {
    Engine engine;
    SceneObject* box;
    SceneObject* mount;
    {
        Engine::BuildScope build(engine);
        SceneObject* ground = engine.CreateObject("Ground");
        ground->Add<BoxCollider>()->size = {200, 1, 200};
        ground->SetPosition({0, -0.5f, 0});
        box = engine.CreateObject("Box");
        box->SetPosition({0, 10, 0});
        box->Add<BoxCollider>()->size = {1, 1, 1};
        box->Add<RigidBody>()->mass = 100;
        mount = engine.CreateObject("Mount", box);
        mount->SetLocalPosition({0, 2, 0});
    }
    const float start = mount->Position().y;
    engine.RunFrames(30);
    EXPECT_LT(box->Position().y, 9.0f) << "the box fell";
    ExpectSame(mount->Position(), WalkedPosition(*mount), "after the fall");
    EXPECT_LT(mount->Position().y, start - 1.0f);
    EXPECT_NEAR(mount->Position().y - box->Position().y, 2.0f, 0.05f);
}

}  // namespace
