// A dressed truck on the test ground: its lamps follow the driver, its
// cameras frame the rig and sit in the cab, and every look of the garage
// builds a whole cab with glass.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render.h"
#include "kits/vehicle/DrivingCamera.h"
#include "kits/vehicle/TruckLooks.h"
#include "tests/kits/driving_world.h"

using engine::SceneObject;
using engine::Vec3;
using kits::TruckLook;

namespace {

struct TruckLooksTest : kits_test::DrivingWorld {
    kits::DrivingCamera* Camera() {
        engine::Engine::BuildScope build(engine);
        return engine.CreateObject("Camera")->Add<kits::DrivingCamera>();
    }
};

}  // namespace

TEST_F(TruckLooksTest, BrakeAndReversingLampsFollowTheDriver) {
    kits::TruckController* truck = Truck();
    kits::TruckController::SetActivePlayerVehicle(truck);
    auto* lamps = truck->Object().Get<kits::TruckLamps>();
    ASSERT_NE(lamps, nullptr);
    struct Case {
        float brake;
        bool handbrake, reverse;
        bool brakeLit, reverseLit;
    };
    for (const Case& c : {Case{0, false, false, false, false}, Case{1, false, false, true, false},
                          Case{0, true, false, true, false}, Case{0, false, true, false, true},
                          Case{0.6f, false, true, true, true}}) {
        truck->input = {};
        truck->input.brake = c.brake;
        truck->input.handbrake = c.handbrake;
        truck->reverseGear = c.reverse;
        engine.RunFrames(3);
        EXPECT_EQ(lamps->BrakeLit(), c.brakeLit) << c.brake << c.handbrake << c.reverse;
        EXPECT_EQ(lamps->ReverseLit(), c.reverseLit) << c.brake << c.handbrake << c.reverse;
        // What the window reads: a lit lamp's material glows.
        EXPECT_EQ(lamps->brakeLamps->material.name.starts_with("Glow"), c.brakeLit);
        EXPECT_EQ(lamps->reverseLamps->material.name.starts_with("Glow"), c.reverseLit);
    }
    // The switch taken away, the pedals no longer light anything.
    truck->input.brake = 1;
    truck->reverseGear = false;
    truck->SetCanControl(false);
    engine.RunFrames(3);
    EXPECT_FALSE(lamps->BrakeLit());
}

TEST_F(TruckLooksTest, ChaseViewBacksOffAndRisesForACoupledTrailer) {
    kits::TruckController* truck = Truck();
    kits::TruckController::SetActivePlayerVehicle(truck);
    kits::DrivingCamera* camera = Camera();
    engine.RunGameSeconds(1.0);
    const SceneObject& cam = camera->Object();
    const Vec3 at = truck->Object().Position();
    const float aloneBack = at.z - cam.Position().z, aloneUp = cam.Position().y - at.y;
    EXPECT_NEAR(aloneBack, camera->distance, 0.3f);

    kits::Trailer* trailer = TrailerBehind(*truck, 0.3f);
    trailer->AttachTo(*truck);
    ASSERT_TRUE(trailer->Attached());
    engine.RunGameSeconds(2.0);
    const float back = truck->Object().Position().z - cam.Position().z;
    const float up = cam.Position().y - truck->Object().Position().y;
    EXPECT_GT(back, aloneBack + 5.0f);
    EXPECT_GT(up, aloneUp + 1.5f);
    // The trailer's tail is in the picture, well inside the 60 degree lens.
    const Vec3 tail = trailer->Object().Position() - trailer->Object().Forward() * 6.0f;
    const Vec3 toTail = (tail - cam.Position()).Normalized();
    EXPECT_GT(engine::Dot(toTail, cam.Forward()), std::cos(22.0f * engine::kDegToRad));
}

TEST_F(TruckLooksTest, EveryLookBuildsACabWithGlassAroundTheDriverAndMirrorsEachSide) {
    int index = 0;
    for (TruckLook::Cab cab : {TruckLook::Cab::CabOver, TruckLook::Cab::Bonnet})
        for (TruckLook::Roof roof : {TruckLook::Roof::Day, TruckLook::Roof::Sleeper}) {
            TruckLook look;
            look.cab = cab;
            look.roof = roof;
            kits::TruckSpec spec;
            spec.name = "Look" + std::to_string(++index);
            SceneObject* root = nullptr;
            {
                engine::Engine::BuildScope build(engine);
                root = engine.CreateObject(spec.name);
                kits::AddTruckLooks(engine, root, spec, look);
            }
            SCOPED_TRACE(spec.name);
            const auto* body = root->FindChild("Looks/Body")->Get<engine::MeshView>();
            const auto* glass = root->FindChild("Looks/Glass")->Get<engine::MeshView>();
            const engine::MeshData* bodyMesh = engine.Meshes().Find(body->mesh);
            const engine::MeshData* glassMesh = engine.Meshes().Find(glass->mesh);
            ASSERT_TRUE(bodyMesh && glassMesh);
            EXPECT_GT(bodyMesh->indices.size(), 300u);
            EXPECT_EQ(bodyMesh->normals.size(), bodyMesh->positions.size());
            EXPECT_LT(glass->material.color.a, 0.999f);  // the window draws it see-through
            // The driver sits in the cab, with the windscreen ahead of the eye.
            const SceneObject* eye = root->FindChild("DriverEye");
            ASSERT_NE(eye, nullptr);
            float glassAhead = -1e9f, glassLow = 1e9f;
            for (Vec3 p : glassMesh->positions) {
                glassAhead = std::max(glassAhead, p.z);
                glassLow = std::min(glassLow, p.y);
            }
            EXPECT_GT(glassAhead, eye->LocalPosition().z + 0.5f);
            EXPECT_LT(glassLow, eye->LocalPosition().y);
            EXPECT_GT(engine::Dot(eye->Forward(), Vec3{0, 0, 1}), 0.9f);
            // Each mirror on its own side, looking back.
            const SceneObject* left = root->FindChild("MirrorEyeL");
            const SceneObject* right = root->FindChild("MirrorEyeR");
            ASSERT_TRUE(left && right);
            EXPECT_LT(left->LocalPosition().x, -spec.cabSize.x * 0.5f);
            EXPECT_GT(right->LocalPosition().x, spec.cabSize.x * 0.5f);
            EXPECT_LT(left->Forward().z, -0.9f);
            EXPECT_LT(right->Forward().z, -0.9f);
        }
}

TEST_F(TruckLooksTest, ChaseViewTrailsTheHeadingInABendAndComesBackInLine) {
    kits::TruckController* truck = Truck();
    kits::TruckController::SetActivePlayerVehicle(truck);
    kits::DrivingCamera* camera = Camera();
    // Beside it, a camera that only glides after the truck, for comparison.
    kits::DrivingCamera* plain = Camera();
    plain->bendLag = 0;
    engine.RunGameSeconds(0.5);
    // Beside the truck in its own frame: right positive.
    auto sideways = [&](const kits::DrivingCamera* c) {
        const SceneObject& t = truck->Object();
        return engine::Dot(c->Object().Position() - t.Position(), t.Right());
    };
    EXPECT_NEAR(sideways(camera), 0.0f, 0.2f);
    // A steady right turn, 30 degrees a second, the truck turned in place.
    float yaw = 0;
    for (int i = 0; i < 90; ++i) {
        yaw += 0.5f;
        truck->Object().SetRotation(engine::Quat::AxisAngle(Vec3::Up(), yaw));
        engine.Frame();
    }
    // Lagging the turn, it looks along the rig from the bend's inside.
    EXPECT_GT(sideways(camera), sideways(plain) + 1.5f);
    engine.RunGameSeconds(3.0);
    EXPECT_NEAR(sideways(camera), 0.0f, 0.3f);
}
