// Path mover, tween, cutscene player and camera rig, all in game time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/operations.h"
#include "engine/physics.h"
#include "kits/cinematics/CutscenePlayer.h"
#include "kits/motion/PathFollower.h"
#include "kits/motion/Tween.h"

using namespace engine;
using namespace kits;

namespace {

class ZoneCounter : public Component {
    ENGINE_COMPONENT(ZoneCounter)
public:
    int entries = 0;

protected:
    void OnTriggerEnter(Collider&) override { ++entries; }
};

struct MotionTest : ::testing::Test {
    Engine engine;
    template <class T>
    T* On(const std::string& name) {
        return engine.CreateObject(name)->Add<T>();
    }
};

}  // namespace

TEST_F(MotionTest, PathFollowerCoversSpeedTimesTimeFacingAlongAndStopsAtTheEnd) {
    auto* mover = On<PathFollower>("AITruck");
    mover->path = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
    mover->speed = 5;
    engine.RunGameSeconds(1);
    EXPECT_EQ(mover->Travelled(), 0);  // idle until told
    mover->StartFollowing();
    EXPECT_TRUE(mover->Moving());
    engine.RunGameSeconds(1);
    EXPECT_NEAR(mover->Travelled(), 5, 1e-3);
    EXPECT_NEAR(mover->Object().Position().x, 5, 1e-3);
    EXPECT_NEAR(mover->Object().Rotation().YawDegrees(), 90, 0.1);  // facing +x
    engine.RunGameSeconds(2);
    EXPECT_NEAR(mover->Object().Position().z, 5, 1e-3);
    EXPECT_NEAR(mover->Object().Rotation().YawDegrees(), 0, 0.1);  // round the corner, facing +z

    engine.SetTimeScale(0);
    engine.RunFrames(60);
    EXPECT_NEAR(mover->Travelled(), 15, 1e-3);
    engine.SetTimeScale(1);

    engine.RunGameSeconds(3);
    EXPECT_FALSE(mover->Moving());
    EXPECT_NEAR(mover->Travelled(), 20, 1e-4);
    EXPECT_NEAR(Distance(mover->Object().Position(), {10, 0, 10}), 0, 1e-4);
    mover->StartFollowing();  // from the end it starts over
    engine.RunGameSeconds(0.2);
    EXPECT_NEAR(mover->Object().Position().x, 1, 1e-3);
}

TEST_F(MotionTest, PathFollowerStopsAndResumesAndALoopRunsBackToTheStart) {
    auto* mover = On<PathFollower>("Loop");
    mover->path = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    mover->speed = 10;
    mover->loop = true;
    EXPECT_NEAR(mover->Length(), 40, 1e-4);
    EXPECT_TRUE(CallOperation(*mover, "StartFollowing"));
    engine.RunGameSeconds(0.5);
    EXPECT_TRUE(CallOperation(*mover, "Stop"));
    engine.RunGameSeconds(1);
    EXPECT_NEAR(mover->Travelled(), 5, 1e-3);
    mover->StartFollowing();
    engine.RunGameSeconds(3.7);  // 42 m: past the closing segment
    EXPECT_TRUE(mover->Moving());
    EXPECT_NEAR(mover->Travelled(), 2, 1e-2);
    EXPECT_NEAR(mover->Object().Position().x, 2, 1e-2);
    EXPECT_NEAR(mover->Object().Position().z, 0, 1e-3);
}

TEST_F(MotionTest, PathFollowerCarriesAKinematicBodyThroughATriggerZone) {
    ZoneCounter* counter = nullptr;
    PathFollower* mover = nullptr;
    {
        Engine::BuildScope build(engine);
        SceneObject* zone = engine.CreateObject("Level3FinishLine");
        zone->SetPosition({20, 0, 0});
        auto* box = zone->Add<BoxCollider>();
        box->size = {1, 4, 4};
        box->isTrigger = true;
        counter = zone->Add<ZoneCounter>();
        SceneObject* ai = engine.CreateObject("AITruck");
        ai->Add<BoxCollider>();
        ai->Add<RigidBody>()->isKinematic = true;
        mover = ai->Add<PathFollower>();
        mover->path = {{0, 0, 0}, {30, 0, 0}};
        mover->speed = 15;
    }
    mover->StartFollowing();
    engine.RunGameSeconds(2.5);
    EXPECT_FALSE(mover->Moving());
    EXPECT_EQ(counter->entries, 1);
}

TEST_F(MotionTest, TweenPlaysForwardAndReversesFromWhereItIs) {
    auto* tween = On<Tween>("WarningPanel");
    tween->fromPosition = {0, 0, 0};
    tween->toPosition = {10, 0, 0};
    tween->fromScale = {1, 1, 1};
    tween->toScale = {2, 2, 2};
    tween->duration = 1;
    EXPECT_TRUE(CallOperation(*tween, "PlayForward"));
    engine.RunGameSeconds(0.5);
    EXPECT_NEAR(tween->Progress(), 0.5f, 1e-3);
    EXPECT_NEAR(tween->Object().LocalPosition().x, 5, 1e-2);
    EXPECT_NEAR(tween->Object().LocalScale().x, 1.5f, 1e-3);
    tween->PlayReverse();
    EXPECT_EQ(tween->Direction(), -1);
    engine.RunGameSeconds(0.25);
    EXPECT_NEAR(tween->Progress(), 0.25f, 1e-3);
    engine.SetTimeScale(0);
    engine.RunFrames(30);
    EXPECT_NEAR(tween->Progress(), 0.25f, 1e-3);
    engine.SetTimeScale(1);
    engine.RunGameSeconds(0.5);
    EXPECT_EQ(tween->Progress(), 0);
    EXPECT_FALSE(tween->Playing());
    EXPECT_EQ(tween->Object().LocalPosition(), (Vec3{0, 0, 0}));
    tween->PlayForward();
    engine.RunGameSeconds(1.5);
    EXPECT_EQ(tween->Progress(), 1);
    EXPECT_EQ(tween->Object().LocalPosition(), (Vec3{10, 0, 0}));

    tween->duration = 0;  // nothing to watch: straight to the end
    tween->PlayReverse();
    EXPECT_EQ(tween->Progress(), 0);
    EXPECT_EQ(tween->Object().LocalScale(), (Vec3{1, 1, 1}));
}

TEST_F(MotionTest, CutsceneFiresEventsInTimeOrderAtTheirTimeAndFreezesAtTimeScaleZero) {
    std::vector<std::string> fired;
    auto mark = [&](std::string s) {
        Action a;
        a.code = [&fired, s] { fired.push_back(s); };
        return a;
    };
    SceneObject* oilTanker = engine.CreateObject("OilTanker");
    oilTanker->Hide();
    SceneObject* hud = engine.CreateObject("HUD");
    auto* tween = On<Tween>("Banner");
    tween->duration = 10;
    auto* player = On<CutscenePlayer>("Cutscene");
    Action toTween;
    toTween.target = tween;
    toTween.operation = "PlayForward";
    player->events = {
        {1.0f, nullptr, nullptr, mark("b")}, {0.5f, oilTanker, nullptr, mark("show")},
        {0.0f, nullptr, nullptr, mark("a")}, {1.0f, nullptr, hud, mark("c")},
        {1.5f, nullptr, nullptr, toTween},
    };
    player->duration = 2;
    EXPECT_TRUE(CallOperation(*player, "Play"));
    EXPECT_EQ(fired, std::vector<std::string>{"a"});  // time 0 fires at once
    engine.RunGameSeconds(0.45);
    EXPECT_FALSE(oilTanker->Shown());
    engine.RunGameSeconds(0.1);
    EXPECT_TRUE(oilTanker->Shown());
    EXPECT_TRUE(hud->Shown());
    engine.RunGameSeconds(0.4);  // 0.95 s
    EXPECT_EQ(fired.size(), 2u);
    engine.RunGameSeconds(0.1);
    EXPECT_EQ(fired,
              (std::vector<std::string>{"a", "show", "b", "c"}));  // equal times in list order
    EXPECT_FALSE(hud->Shown());

    engine.SetTimeScale(0);
    engine.RunFrames(120);
    EXPECT_NEAR(player->Elapsed(), 1.05f, 0.01);
    EXPECT_EQ(tween->Direction(), 0);
    engine.SetTimeScale(1);
    engine.RunGameSeconds(0.5);
    EXPECT_EQ(tween->Direction(), 1);  // the signal reached the tween by name
    EXPECT_TRUE(player->Playing());
    engine.RunGameSeconds(0.5);
    EXPECT_FALSE(player->Playing());
}

TEST_F(MotionTest, CutsceneSkipsObjectsDestroyedMeanwhileAndStopHaltsIt) {
    int signals = 0;
    SceneObject* gone = engine.CreateObject("Gone");
    auto* player = On<CutscenePlayer>("Cutscene");
    Action count;
    count.code = [&] { ++signals; };
    player->events = {{0.2f, gone, gone, count}, {0.6f, nullptr, nullptr, count}};
    player->Play();
    engine.Destroy(gone);
    engine.RunGameSeconds(0.3);
    EXPECT_EQ(signals, 1);
    player->Stop();
    engine.RunGameSeconds(1);
    EXPECT_EQ(signals, 1);
    EXPECT_FALSE(player->Playing());
    player->events[0].show = player->events[0].hide = nullptr;  // the scene forgets the dead object
    player->Play();  // again from the start, with the events as they are now
    engine.RunGameSeconds(1);
    EXPECT_EQ(signals, 3);
}

TEST_F(MotionTest, CameraRigOrbitsItsTargetWhileShown) {
    SceneObject* truck = engine.CreateObject("Truck");
    truck->SetPosition({10, 0, 10});
    auto* rig = On<CameraRig>("CinemachineCamera");
    rig->target = truck;
    rig->degreesPerSecond = 90;
    engine.RunGameSeconds(1);
    SceneObject& cam = rig->Object();
    EXPECT_NEAR(rig->Angle(), 90, 0.5);
    Vec3 offset = cam.Position() - truck->Position();
    EXPECT_NEAR(std::hypot(offset.x, offset.z), rig->radius, 1e-3);
    EXPECT_NEAR(offset.y, rig->height, 1e-3);
    EXPECT_NEAR(offset.x, rig->radius, 0.2);  // a quarter round from behind +z
    EXPECT_GT(Dot(cam.Forward(), (truck->Position() - cam.Position()).Normalized()), 0.99f);
    cam.Hide();
    engine.RunGameSeconds(1);
    EXPECT_NEAR(rig->Angle(), 90, 0.5);
    cam.Show();
    engine.Destroy(truck);
    engine.RunGameSeconds(1);  // nothing left to circle
    EXPECT_NEAR(rig->Angle(), 90, 0.5);
}
