// The truck on real physics: spawning, the hold-still routine, the reset,
// the driver-control switch, zones entered by the truck's own body and cargo
// knocked onto the road.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kits/vehicle/TruckFactory.h"
#include "tests/game/driving_scene.h"

using namespace drivingtest;

namespace {

// The helpers read `scene` at the moment of the call, so Load or Career must have run first. Note
// the two meanings of Truck: this fixture's Truck() is the controller that takes input and reports
// speed, while scene.Truck() is the scene object with the position and rotation.
class TruckPhysicsTest : public DrivingTest {
protected:
    kits::TruckController* Truck() { return scene.inventory->spawnedVehicleRCC; }
    Vec3 At() { return scene.Truck()->Position(); }
    void Throttle(float amount) { Truck()->input.throttle = amount; }
    // The truck's body is put into the zone, as driving in would, and the
    // physics step reports the entry.
    void DriveInto(const std::string& zone) {
        SceneObject* z = scene.Find(zone);
        // A fatal assertion in a void helper leaves only the helper, so after an unknown zone name
        // the calling test still runs on, already marked as failed.
        ASSERT_NE(z, nullptr) << zone;
        // Zones stand at y = 1, so taking 1 off puts the truck's origin at ground level. Slot 0 at
        // {60, 1, 0} gives {60, 0, 0}, in the middle of the volume.
        scene.Truck()->SetPosition(z->Position() - Vec3{0, 1, 0});
        Run(0.1);
    }
    void DriveOut() {
        // The zones of the career levels lie in a row along z = 0, so z = -40 is clear of all of
        // them. Leaving matters because only a fresh entry counts: a truck that stays inside a
        // zone does not trigger it again.
        scene.Truck()->SetPosition({0, 0.1f, -40});
        Run(0.1);
    }
};

}  // namespace

TEST_F(TruckPhysicsTest, SpawnedAtARotatedPlacementItFacesThatWay) {
    SceneOptions turned;
    turned.tweak = [](engine::Engine&, DrivingScene& s) {
        // The tweak runs before the creation steps, so the spawn point is already moved and turned
        // when the truck is placed on it. A yaw of 90 degrees turns the forward direction from +z
        // to +x.
        s.script->levelSpawnPositions[0]->SetPositionAndRotation(
            {10, 0.1f, -20}, engine::Quat::AxisAngle(Vec3::Up(), 90));
    };
    Load(0, 0, turned);
    ASSERT_NE(scene.Truck(), nullptr);
    // The truck takes the spawn point's placement but is not made its child, so hiding or moving
    // the level root does not carry the truck along.
    EXPECT_EQ(scene.Truck()->Parent(), nullptr);
    EXPECT_NEAR(scene.Truck()->Rotation().YawDegrees(), 90, 0.5f);
    EXPECT_NEAR(At().x, 10, 0.05f);
    EXPECT_NEAR(At().z, -20, 0.05f);
    Run(1);  // settles on its wheels
    Vec3 start = At();
    Throttle(1);
    Run(3);
    Vec3 moved = At() - start;
    EXPECT_GT(moved.x, 3.0f);  // it drives off along +x, the way it faces
    EXPECT_LT(std::abs(moved.z), 0.5f);
}

// With an argument of 1 the routine has two phases of one second each: first the truck rolls on,
// then it is frozen. The samples at 0.95, 1.00, 1.95 and 2.00 s sit on both sides of each switch,
// so a changed delay or an extra wait of a few frames shows up here.
TEST_F(TruckPhysicsTest, HoldKeepsItMovingForASecondThenStillForASecondThenFree) {
    Career(0);
    Run(1);
    engine::RigidBody* body = scene.Body();
    // A template freeze of its own is cleared by the release as well.
    body->SetConstraints(engine::FreezeRotationX | engine::FreezeRotationZ);
    Throttle(1);
    Run(2);
    ASSERT_GT(Truck()->Speed(), 5.0f);
    VehicleController* behaviour = scene.inventory->spawnedVehicleController;
    // The routine runs on the truck's zone handler, although VehicleController supplies it.
    scene.Zones()->StartRoutine(behaviour->StopTruckMovement(1));
    Vec3 before = At();
    Run(0.95);
    EXPECT_GT(Distance(At(), before), 2.0f);  // still moving
    EXPECT_GT(Truck()->Speed(), 3.0f);
    Run(0.05);
    EXPECT_EQ(body->Constraints(), engine::FreezeAll);
    EXPECT_NEAR(body->Velocity().Length(), 0, 1e-4);
    Vec3 heldAt = At();
    engine::Quat heldRot = scene.Truck()->Rotation();
    Truck()->input.steer = 1;  // full throttle and lock: it neither moves nor turns
    Run(0.95);
    EXPECT_NEAR(Distance(At(), heldAt), 0, 1e-3);
    EXPECT_NEAR(engine::AngleBetween(scene.Truck()->Rotation(), heldRot), 0, 0.05f);
    Run(0.05);
    // The release clears every constraint and does not bring back the set found before the hold,
    // so the two rotation freezes given above are gone too.
    EXPECT_EQ(body->Constraints(), engine::FreezeNone);
    // Distance is measured in a straight line, so the wheel is centred first; on full lock the
    // truck would circle and could stay near the place it was held.
    Truck()->input.steer = 0;
    Run(2);
    EXPECT_GT(Distance(At(), heldAt), 1.0f);  // free again
}

TEST_F(TruckPhysicsTest, HoldWaitsWhilePaused) {
    Career(0);
    scene.Zones()->StartRoutine(scene.inventory->spawnedVehicleController->StopTruckMovement(1));
    scene.hud->LevelPaused();
    Run(5);
    EXPECT_EQ(scene.Body()->Constraints(), engine::FreezeNone);
    scene.hud->LevelResume();
    Run(1.0);
    // This is the check that proves the wait stood still. Had it run on during the 5 s pause, hold
    // and release would both be over by now and the constraints would be FreezeNone, the same
    // value as before the resume.
    EXPECT_EQ(scene.Body()->Constraints(), engine::FreezeAll);
    scene.hud->LevelPaused();
    Run(5);
    // The hold lasts one second of running game, so 5 s of pause must not use any of it up.
    EXPECT_EQ(scene.Body()->Constraints(), engine::FreezeAll);
    scene.hud->LevelResume();
    Run(1.0);
    EXPECT_EQ(scene.Body()->Constraints(), engine::FreezeNone);
}

TEST_F(TruckPhysicsTest, ResetPutsItBackOnItsSpawnPointAtRestAndDrivable) {
    Career(3);
    Run(1);
    SceneObject* spawn = scene.script->currentSpawnPosition;
    ASSERT_EQ(spawn, scene.Find("Spawn3"));
    Throttle(1);
    // Half lock makes the truck turn as well as travel, so the rotation check after the reset has
    // a real difference to undo.
    Truck()->input.steer = 0.5f;
    Run(4);
    ASSERT_GT(Distance(At(), spawn->Position()), 10.0f);
    scene.hud->ResetVehicle();
    // No time is run between the reset and these checks: position, rotation and velocity must be
    // right as soon as ResetVehicle returns, without waiting for a physics step.
    EXPECT_NEAR(Distance(At(), spawn->Position()), 0, 1e-4);
    EXPECT_NEAR(engine::AngleBetween(scene.Truck()->Rotation(), spawn->Rotation()), 0, 0.01f);
    EXPECT_NEAR(scene.Body()->Velocity().Length(), 0, 1e-4);
    EXPECT_TRUE(Truck()->canControl);
    // Only the steering is changed. The throttle set before the reset is still 1, and that is what
    // drives the truck off.
    Truck()->input.steer = 0;
    Run(2);
    EXPECT_GT(Distance(At(), spawn->Position()), 1.0f);  // drives off at once
}

TEST_F(TruckPhysicsTest, WithDriverControlOffThrottleDoesNothing) {
    Career(0);
    Run(1);
    scene.hud->StopVehicle();
    Vec3 start = At();
    Throttle(1);
    Run(3);
    // The limit is 0.2 m rather than zero, which leaves room for the body to shift a little on its
    // suspension.
    EXPECT_LT(Distance(At(), start), 0.2f);
    scene.hud->StartVehicle();
    // The throttle has been held at 1 all along, so giving control back is enough to set the truck
    // moving.
    Run(2);
    EXPECT_GT(Distance(At(), start), 2.0f);
}

TEST_F(TruckPhysicsTest, TruckBodyEntersZonesOnlyWhileTheyAreShown) {
    // Career levels count from 0 while the zone names count from 1, so level 9 owns the Level10
    // zones. Unlocking (0, 10) below means mode 0 and the level that follows this one.
    Career(9);
    engine::LogCapture log;
    Run(1);
    // Its later zones are hidden: driving through them does nothing.
    DriveInto("parkingPoint2Level10");
    DriveOut();
    DriveInto("parkingPoint3Level10");
    DriveOut();
    EXPECT_FALSE(scene.Shown("parkingPoint2Level10"));
    EXPECT_EQ(MyPrefsController::CheckIfLevelUnlocked(0, 10), 0);

    DriveInto("Final0");  // a zone of another level's hidden root
    DriveOut();
    EXPECT_EQ(MyPrefsController::CheckIfLevelUnlocked(0, 10), 0);

    DriveInto("parkingPoint1Level10");  // the petrol stop
    EXPECT_FALSE(scene.Shown("parkingPoint1Level10"));
    EXPECT_TRUE(scene.Shown("parkingPoint2Level10"));
    Run(1.0);
    EXPECT_EQ(scene.Body()->Constraints(), engine::FreezeAll);  // held
    DriveOut();
    DriveInto("parkingPoint2Level10");  // before the re-arm: ignored
    EXPECT_FALSE(scene.Shown("parkingPoint3Level10"));
    Run(2.0);  // re-armed 3 s after the petrol stop; staying inside is no new entry
    EXPECT_FALSE(scene.Shown("parkingPoint3Level10"));
    DriveOut();
    DriveInto("parkingPoint2Level10");
    EXPECT_TRUE(scene.Shown("parkingPoint3Level10"));
    EXPECT_TRUE(log.Contains("--------x"));
    DriveOut();
    DriveInto("parkingPoint3Level10");
    // Hiding the cargo and unlocking the next level happen on entry; the completion panel is only
    // looked for 2.5 s later.
    EXPECT_FALSE(scene.Shown("fruitCargoLevel10"));
    EXPECT_EQ(MyPrefsController::CheckIfLevelUnlocked(0, 10), 1);
    Run(2.5);
    EXPECT_TRUE(scene.Shown("CompletePanel"));
}

// ---------------------------------------------------------------- cargo

namespace {

// A much smaller scene than DrivingTest's: a road, the fail panel and loose pieces. The members
// exist before the constructor body installs the store, and the destructor takes the store out
// before they are destroyed.
struct CargoTest : ::testing::Test {
    CargoTest() { engine::InstallStore(&store); }
    ~CargoTest() override { engine::InstallStore(nullptr); }
    engine::MemoryStore store;
    engine::Engine engine;
    GameEndController* end = nullptr;

    void Build() {
        engine::Engine::BuildScope build(engine);
        SceneObject* ground = engine.CreateObject("Road");
        // The layer is what tells the road from other solid things. The wall in the first test
        // gets no Road layer, and touching it must not fail the level.
        ground->layer = engine.GetPhysics().LayerNamed("Road");
        ground->Add<engine::BoxCollider>()->size = {200, 1, 200};
        ground->SetPosition({0, -0.5f, 0});
        SceneObject* endRoot = engine.CreateObject("LevelEnd");
        end = endRoot->Add<GameEndController>();
        end->levelFailPanel = engine.CreateObject("FailPanel", endRoot);
        end->levelFailPanel->Hide();
    }
    // The build scope stays open until the return, so the collider, body and settings are in place
    // before the piece's creation steps run. A piece is 0.8 m high and rests with its centre 0.4 m
    // above the surface under it.
    SceneObject* Piece(const std::string& name, Vec3 at, bool gravity = true) {
        engine::Engine::BuildScope build(engine);
        SceneObject* p = engine.CreateObject(name);
        p->SetPosition(at);
        p->Add<engine::BoxCollider>()->size = {0.8f, 0.8f, 0.8f};
        auto* body = p->Add<engine::RigidBody>();
        body->mass = 50;
        body->useGravity = gravity;
        p->Add<CargoItemController>();
        return p;
    }
};

}  // namespace

TEST_F(CargoTest, PieceOnTheTrailerOrAWallIsFineAndOneOnTheRoadFailsTheLevel) {
    Build();
    SceneObject* trailer = kits::BuildTrailerBody(engine, kits::TrailerSpec{}, "Trailer");
    SceneObject* wall = nullptr;
    {
        engine::Engine::BuildScope build(engine);
        wall = engine.CreateObject("Wall");
        wall->Add<engine::BoxCollider>()->size = {1, 6, 6};
        wall->SetPosition({20, 3, 0});
    }
    engine.RunGameSeconds(1);  // the trailer settles on its legs and wheels
    float deck =
        trailer->Position().y + kits::TrailerSpec{}.deckHeight + kits::TrailerSpec{}.deckSize.y;
    SceneObject* onDeck = Piece("OnDeck", trailer->Position() + Vec3{0, deck + 0.6f, 0});
    // The wall's near face is at x = 19.5 and the piece's front at 18.4, so at 4 m/s it meets the
    // wall after about 0.3 s. Without gravity it stays at y = 5, within the wall's height of 0 to
    // 6.
    SceneObject* atWall = Piece("AtWall", {18.0f, 5.0f, 0}, false);  // floats into the wall
    atWall->Get<engine::RigidBody>()->SetVelocity({4, 0, 0});
    engine.RunGameSeconds(4);
    EXPECT_GT(onDeck->Position().y, 1.0f);                            // resting on the deck
    EXPECT_LT(atWall->Get<engine::RigidBody>()->Velocity().x, 3.0f);  // it met the wall
    EXPECT_GT(atWall->Position().y, 4.0f);
    EXPECT_FALSE(end->levelFailPanel->Shown());

    // The underside starts 1.6 m up, and a free fall at 9.81 m/s² takes about 0.57 s, so 0.6 s is
    // just enough to land. The level fails only after a further delay, hence the panel is checked
    // twice.
    SceneObject* fallen = Piece("Fallen", {6, 2, 0});
    engine.RunGameSeconds(0.6);  // lands on the road
    EXPECT_LT(fallen->Position().y, 0.6f);
    EXPECT_FALSE(end->levelFailPanel->Shown());
    engine.RunGameSeconds(2.0);
    EXPECT_TRUE(end->levelFailPanel->Shown());
}

TEST_F(CargoTest, FailOfAPieceStopsWhenItsLoadIsHidden) {
    Build();
    SceneObject* load = engine.CreateObject("Load");
    SceneObject* piece = Piece("Piece", {0, 1.5f, 0});
    piece->SetParent(load);
    engine.RunGameSeconds(1);
    // The piece drops about 1.1 m and lands in roughly half a second, so its failure is already
    // pending here. The 3 s that follow outlast the delay seen in the test above.
    load->Hide();
    engine.RunGameSeconds(3);
    EXPECT_FALSE(end->levelFailPanel->Shown());
}

TEST(TruckSpawnTest, OnAndroidTheTouchControlsDriveTheTruck) {
    engine::MemoryStore store;
    engine::InstallStore(&store);
    kits::VehicleSettings& settings = kits::VehicleSettings::Instance();
    const bool saved = settings.mobileControllerEnabled;
    for (engine::PlatformKind platform :
         {engine::PlatformKind::Linux, engine::PlatformKind::Android}) {
        // The settings object is shared by the whole process, so each round starts from false;
        // otherwise a value left by one platform could pass for the result of the next.
        settings.mobileControllerEnabled = false;
        engine::EngineOptions options;
        options.platform = platform;
        engine::Engine e(options);
        InventoryController* inventory = nullptr;
        SceneObject* spawn = nullptr;
        {
            // The scope closes before SpawnVehicle is called, so the inventory has its vehicle
            // list and has been through its creation steps by then.
            engine::Engine::BuildScope build(e);
            inventory = e.CreateObject("Inventory")->Add<InventoryController>();
            inventory->vehicles = {TruckPrefab()};
            spawn = e.CreateObject("Spawn");
        }
        inventory->SpawnVehicle(spawn);
        ASSERT_NE(inventory->spawnedVehicle, nullptr);
        EXPECT_NE(inventory->spawnedVehicleRCC, nullptr);
        EXPECT_NE(inventory->spawnedVehicleController, nullptr);
        EXPECT_EQ(settings.mobileControllerEnabled, platform == engine::PlatformKind::Android);
        // No trailer in this scene: the look-up 3 s in leaves it empty.
        e.RunGameSeconds(3.5);
        EXPECT_EQ(inventory->spawnedTrailer, nullptr);
    }
    settings.mobileControllerEnabled = saved;
    engine::InstallStore(nullptr);
}
