// Game time, the time scale, waiting routines and delayed calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"

using namespace engine;

namespace {

class Host : public Component {
    ENGINE_COMPONENT(Host)
public:
    std::vector<double> marks;
    int calls = 0;
    Routine Ticker(double step, int count) {
        for (int i = 0; i < count; ++i) {
            co_await Wait(step);
            marks.push_back(GetEngine().Time());
        }
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame();
            marks.push_back(static_cast<double>(GetEngine().FrameCount()));
        }
    }
    Routine StartsImmediately() {
        marks.push_back(-1);
        co_await Wait(1);
        marks.push_back(GetEngine().Time());
    }
    void Ping() { ++calls; }
    void RegisterOperations(OperationTable& t) override { t.Add("Ping", &Host::Ping); }
};

struct Self : Component {
    ENGINE_COMPONENT(Self)
public:
    RoutineHandle mine;
    int after = 0;
    int childRan = 0;
    Routine Child() {
        ++childRan;
        co_await Wait(0.1);
        ++childRan;
    }
    Routine StopsItself() {
        co_await Wait(0.1);
        StartRoutine(Child());
        StopRoutine(mine);
        co_await Wait(0.1);
        ++after;
    }
};

struct RoutineTest : ::testing::Test {
    Engine engine;
    SceneObject* obj = engine.CreateObject("Host");
    Host* host = obj->Add<Host>();
};

}  // namespace

TEST_F(RoutineTest, GameTimeFollowsTheTimeScale) {
    engine.RunFrames(60);
    EXPECT_NEAR(engine.Time(), 1.0, 1e-9);
    engine.SetTimeScale(0.5f);
    engine.RunFrames(60);
    EXPECT_NEAR(engine.Time(), 1.5, 1e-9);
    engine.SetTimeScale(0);
    engine.RunFrames(60);
    EXPECT_NEAR(engine.Time(), 1.5, 1e-9);
    EXPECT_FLOAT_EQ(engine.DeltaTime(), 0);
    EXPECT_GT(engine.UnscaledDeltaTime(), 0);
}

TEST_F(RoutineTest, WaitsCountGameTimeAndFreezeAtScaleZero) {
    host->StartRoutine(host->Ticker(0.05, 4));
    engine.RunFrames(3);  // exactly 0.05 s
    ASSERT_EQ(host->marks.size(), 1u);
    EXPECT_NEAR(host->marks[0], 0.05, 1e-9);
    engine.SetTimeScale(0);
    engine.RunFrames(100);
    EXPECT_EQ(host->marks.size(), 1u);
    engine.SetTimeScale(1);
    engine.RunFrames(9);
    EXPECT_EQ(host->marks.size(), 4u);
}

TEST_F(RoutineTest, StartRunsToTheFirstWaitAtOnce) {
    host->StartRoutine(host->StartsImmediately());
    ASSERT_EQ(host->marks.size(), 1u);
    engine.RunGameSeconds(1.0);
    EXPECT_EQ(host->marks.size(), 2u);
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrameEvenWhenFrozen) {
    engine.SetTimeScale(0);
    host->StartRoutine(host->Frames(3));
    engine.RunFrames(5);
    EXPECT_EQ(host->marks, (std::vector<double>{1, 2, 3}));
}

TEST_F(RoutineTest, StoppedByHandleByHidingAndByDestroying) {
    RoutineHandle h = host->StartRoutine(host->Ticker(0.1, 100));
    EXPECT_TRUE(engine.RoutineRunning(h));
    host->StopRoutine(h);
    EXPECT_FALSE(engine.RoutineRunning(h));
    engine.RunGameSeconds(1);
    EXPECT_TRUE(host->marks.empty());

    host->StartRoutine(host->Ticker(0.1, 100));
    obj->Hide();
    engine.RunGameSeconds(1);
    EXPECT_TRUE(host->marks.empty());
    EXPECT_EQ(engine.RoutineCount(), 0u);
    // A hidden component cannot start one either.
    EXPECT_FALSE(host->StartRoutine(host->Ticker(0.1, 1)));
    obj->Show();

    host->StartRoutine(host->Ticker(0.1, 100));
    engine.Destroy(obj);
    engine.RunGameSeconds(1);
    EXPECT_EQ(engine.RoutineCount(), 0u);
}

TEST_F(RoutineTest, DelayedCallByNameRunsOnceInGameTime) {
    host->CallLater("Ping", 3.0);
    engine.RunGameSeconds(2.9);
    EXPECT_EQ(host->calls, 0);
    engine.SetTimeScale(0);
    engine.RunFrames(600);
    EXPECT_EQ(host->calls, 0);
    engine.SetTimeScale(1);
    engine.RunGameSeconds(0.2);
    EXPECT_EQ(host->calls, 1);
    engine.RunGameSeconds(5);
    EXPECT_EQ(host->calls, 1);

    host->CallLater("Ping", 1.0);
    obj->Hide();
    obj->Show();
    engine.RunGameSeconds(2);
    EXPECT_EQ(host->calls, 1);  // hiding the host cancelled it

    LogCapture log;
    host->CallLater("NoSuchThing", 0.1);
    engine.RunGameSeconds(0.5);
    EXPECT_TRUE(log.Contains("no operation Host.NoSuchThing"));
}

TEST_F(RoutineTest, ARoutineMayStopItselfOrStartAnother) {
    Self* s = obj->Add<Self>();
    s->mine = s->StartRoutine(s->StopsItself());
    engine.RunGameSeconds(1);
    EXPECT_EQ(s->after, 0);
    EXPECT_EQ(s->childRan, 2);
    EXPECT_EQ(engine.RoutineCount(), 0u);
}
