// The engine contract: hierarchy, activity, component lifecycle and frame order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"

using namespace engine;

namespace {

std::vector<std::string> g_events;

class Probe : public Component {
    ENGINE_COMPONENT(Probe)
public:
    std::string label;
    int order = 0;
    int updates = 0;
    explicit Probe(std::string l = "p", int o = 0) : label(std::move(l)), order(o) {}
    int ExecutionOrder() const override { return order; }

protected:
    void OnCreate() override { g_events.push_back(label + ".create"); }
    void OnEnable() override { g_events.push_back(label + ".enable"); }
    void OnDisable() override { g_events.push_back(label + ".disable"); }
    void Start() override { g_events.push_back(label + ".start"); }
    void Update() override {
        ++updates;
        g_events.push_back(label + ".update");
    }
    void LateUpdate() override { g_events.push_back(label + ".late"); }
    void OnDestroy() override { g_events.push_back(label + ".destroy"); }
};

class Loader : public Component {
    ENGINE_COMPONENT(Loader)
public:
    bool sawOldSceneAfterRequest = false;

protected:
    void Update() override {
        if (GetEngine().SceneName() != "One") return;
        GetEngine().LoadScene("Two");
        sawOldSceneAfterRequest = GetEngine().Find("FromOne") != nullptr;
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_events.clear(); }
    Engine engine;
    std::vector<std::string> Only(const std::string& suffix) {
        std::vector<std::string> out;
        for (auto& e : g_events)
            if (e.ends_with(suffix)) out.push_back(e);
        return out;
    }
};

}  // namespace

TEST_F(LifecycleTest, HierarchyActivityFollowsEveryParent) {
    SceneObject* root = engine.CreateObject("Root");
    SceneObject* mid = engine.CreateObject("Mid", root);
    SceneObject* leaf = engine.CreateObject("Leaf", mid);
    EXPECT_TRUE(leaf->ActiveInHierarchy());
    root->Hide();
    EXPECT_TRUE(leaf->Shown());
    EXPECT_FALSE(leaf->ActiveInHierarchy());
    mid->Hide();
    root->Show();
    EXPECT_FALSE(leaf->ActiveInHierarchy());
    mid->Show();
    EXPECT_TRUE(leaf->ActiveInHierarchy());
    EXPECT_EQ(engine.Find("Root/Mid/Leaf"), leaf);
    EXPECT_EQ(leaf->Path(), "Root/Mid/Leaf");
    EXPECT_EQ(engine.Find("Root/Nope"), nullptr);
    EXPECT_EQ(engine.Find(""), nullptr);
}

TEST_F(LifecycleTest, WorldPlacementGoesThroughParents) {
    SceneObject* root = engine.CreateObject("Root");
    SceneObject* child = engine.CreateObject("Child", root);
    root->SetPositionAndRotation({10, 0, 0}, Quat::AxisAngle(Vec3::Up(), 90));
    child->SetLocalPosition({0, 0, 5});  // five ahead of a parent facing +x
    Vec3 p = child->Position();
    EXPECT_NEAR(p.x, 15, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    child->SetPosition({0, 0, 0});
    EXPECT_NEAR(child->Position().x, 0, 1e-4);
    child->SetParent(nullptr);  // keeps its world placement
    EXPECT_NEAR(child->Position().x, 0, 1e-4);
    EXPECT_NEAR(child->Rotation().YawDegrees(), 90, 1e-3);
}

TEST_F(LifecycleTest, SceneCreationStepsAllRunBeforeAnyStartInExecutionOrder) {
    engine.RegisterScene("S", [](Engine& e) {
        SceneObject* a = e.CreateObject("A");
        a->Add<Probe>("late", 10);
        a->Add<Probe>("early", -100);
        SceneObject* b = e.CreateObject("B");
        b->Add<Probe>("mid1", 0);
        b->Add<Probe>("mid2", 0);
    });
    engine.LoadSceneNow("S");
    EXPECT_EQ(Only(".create").size(), 4u);
    EXPECT_TRUE(Only(".start").empty());
    engine.Frame();
    EXPECT_EQ(Only(".start"),
              (std::vector<std::string>{"early.start", "mid1.start", "mid2.start", "late.start"}));
    // Start comes before the first update of the same frame, late updates after updates.
    auto firstUpdate = std::find(g_events.begin(), g_events.end(), "early.update");
    auto lastStart = std::find(g_events.begin(), g_events.end(), "late.start");
    EXPECT_LT(lastStart, firstUpdate);
    EXPECT_LT(std::find(g_events.begin(), g_events.end(), "late.update"),
              std::find(g_events.begin(), g_events.end(), "early.late"));
}

TEST_F(LifecycleTest, HiddenAtSceneStartGetsCreationAndStartWhenFirstShown) {
    Probe* p = nullptr;
    SceneObject* holder = nullptr;
    engine.RegisterScene("S", [&](Engine& e) {
        holder = e.CreateObject("Holder");
        p = holder->Add<Probe>("hidden");
        holder->Hide();
    });
    engine.LoadSceneNow("S");
    engine.RunFrames(3);
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(p->updates, 0);
    holder->Show();
    EXPECT_EQ(g_events, (std::vector<std::string>{"hidden.create", "hidden.enable"}));
    engine.Frame();
    EXPECT_EQ(p->updates, 1);
    holder->Hide();
    engine.RunFrames(5);
    EXPECT_EQ(p->updates, 1);  // no update while hidden
    holder->Show();
    engine.Frame();
    EXPECT_EQ(Only(".create").size(), 1u);
    EXPECT_EQ(Only(".start").size(), 1u);
    EXPECT_EQ(Only(".enable").size(), 2u);
    EXPECT_EQ(Only(".disable").size(), 1u);
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdatesAndAddAtRunTimeCreatesAtOnce) {
    SceneObject* o = engine.CreateObject("O");
    Probe* p = o->Add<Probe>("rt");
    EXPECT_EQ(g_events, (std::vector<std::string>{"rt.create", "rt.enable"}));
    engine.Frame();
    EXPECT_EQ(p->updates, 1);
    p->SetEnabled(false);
    engine.RunFrames(3);
    EXPECT_EQ(p->updates, 1);
    EXPECT_TRUE(o->ActiveInHierarchy());
}

TEST_F(LifecycleTest, SceneLoadTakesEffectAtFrameEndAndSurvivorsStay) {
    engine.RegisterScene("One", [](Engine& e) { e.CreateObject("FromOne")->Add<Probe>("one"); });
    engine.RegisterScene("Two", [](Engine& e) { e.CreateObject("FromTwo"); });
    engine.LoadSceneNow("One");
    SceneObject* keeper = engine.CreateObject("Keeper");
    keeper->SurviveSceneChanges();

    Loader* loader = keeper->Add<Loader>();
    engine.Frame();
    EXPECT_TRUE(loader->sawOldSceneAfterRequest);
    EXPECT_EQ(engine.SceneName(), "Two");
    EXPECT_EQ(engine.Find("FromOne"), nullptr);
    EXPECT_NE(engine.Find("FromTwo"), nullptr);
    EXPECT_EQ(engine.Find("Keeper"), keeper);
    EXPECT_EQ(Only(".destroy"), std::vector<std::string>{"one.destroy"});

    LogCapture log;
    engine.LoadScene("Nowhere");
    EXPECT_EQ(engine.SceneName(), "Two");
    EXPECT_TRUE(log.Contains("unknown scene 'Nowhere'"));
}

TEST_F(LifecycleTest, LookUpsByClassTagAndPath) {
    SceneObject* a = engine.CreateObject("A");
    a->tag = "Player";
    Probe* pa = a->Add<Probe>("a");
    SceneObject* b = engine.CreateObject("B");
    b->tag = "Player";
    b->Add<Probe>("b");
    EXPECT_EQ(engine.FindWithTag("Player"), a);
    EXPECT_EQ(engine.FindComponent<Probe>(), pa);
    a->Hide();
    EXPECT_EQ(engine.FindWithTag("Player"), b);
    EXPECT_EQ(engine.FindComponent<Probe>()->label, "b");
    EXPECT_EQ(engine.FindComponent<Probe>(true), pa);
    EXPECT_EQ(engine.FindComponents<Probe>(true).size(), 2u);
    EXPECT_EQ(engine.FindWithTag("Nobody"), nullptr);
    // Look-ups by class keep up with components added and destroyed, and
    // find a class through its base.
    Probe* pc = engine.CreateObject("C")->Add<Probe>("c");
    EXPECT_EQ(engine.FindComponents<Probe>(), (std::vector<Probe*>{b->Get<Probe>(), pc}));
    engine.Destroy(b);
    EXPECT_EQ(engine.FindComponent<Probe>(), pc);
    EXPECT_EQ(engine.FindComponents<Component>(true).size(), 2u);
    engine.Destroy(a);
    engine.Destroy(engine.Find("C"));
    EXPECT_EQ(engine.FindComponent<Probe>(true), nullptr);
}

TEST_F(LifecycleTest, RefForgetsDestroyedComponents) {
    SceneObject* a = engine.CreateObject("A");
    Ref<Probe> ref = a->Add<Probe>("a");
    EXPECT_TRUE(ref);
    engine.Destroy(a);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Only(".destroy").size(), 1u);
}

TEST_F(LifecycleTest, InstantiateBuildsTheWholeTemplateBeforeItsCreationSteps) {
    Prefab prefab{"Truck", [](Engine& e) {
                      SceneObject* root = e.CreateObject("Truck");
                      root->Add<Probe>("root");
                      e.CreateObject("Cab", root)->Add<Probe>("cab");
                      return root;
                  }};
    SceneObject* t = engine.Instantiate(prefab, {1, 2, 3}, Quat::AxisAngle(Vec3::Up(), 90));
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"root.create", "root.enable", "cab.create", "cab.enable"}));
    EXPECT_EQ(t->Parent(), nullptr);
    EXPECT_NEAR(t->Position().y, 2, 1e-5);
    EXPECT_NEAR(t->Rotation().YawDegrees(), 90, 1e-3);
}

namespace {
std::vector<std::string> g_phases;

class PhaseProbe : public Component {
    ENGINE_COMPONENT(PhaseProbe)
public:
    Routine Later() {
        co_await NextFrame();
        g_phases.push_back("routine");
    }
    void Delayed() { g_phases.push_back("delayed"); }
    void RegisterOperations(OperationTable& t) override { t.Add("Delayed", &PhaseProbe::Delayed); }

protected:
    void Start() override {
        g_phases.push_back("start");
        StartRoutine(Later());
        CallLater("Delayed", 0);
    }
    void FixedUpdate() override { g_phases.push_back("fixed"); }
    void Update() override {
        g_phases.push_back("update");
        GetEngine().LoadScene("Next");
    }
    void LateUpdate() override { g_phases.push_back("late"); }
};
}  // namespace

TEST(FrameOrderTest, OneFrameRunsItsPhasesInTheContractOrder) {
    Engine engine(EngineOptions{.frameTime = 0.02});  // exactly one fixed step a frame
    g_phases.clear();
    engine.RegisterScene("First", [](Engine& e) { e.CreateObject("Probe")->Add<PhaseProbe>(); });
    engine.RegisterScene("Next", [](Engine&) { g_phases.push_back("load"); });
    engine.LoadSceneNow("First");
    engine.MainThread().Post([] { g_phases.push_back("queue"); });
    engine.drawHook = [] { g_phases.push_back("draw"); };
    engine.Frame();
    // The routine waits for the next frame, the delayed call (0 s) too; the
    // load requested in the update comes last, after the draw.
    EXPECT_EQ(g_phases, (std::vector<std::string>{"queue", "start", "fixed", "update", "late",
                                                  "draw", "load"}));
    EXPECT_EQ(engine.SceneName(), "Next");
}

TEST(FrameOrderTest, RoutinesAndDelayedCallsRunAfterUpdatesAndBeforeLateUpdates) {
    Engine engine(EngineOptions{.frameTime = 0.02});
    g_phases.clear();
    SceneObject* keeper = engine.CreateObject("Probe");
    keeper->SurviveSceneChanges();  // the probe asks for a load every update
    engine.RegisterScene("Next", [](Engine&) {});
    keeper->Add<PhaseProbe>();
    engine.Frame();  // start: routine and delayed call scheduled
    g_phases.clear();
    engine.Frame();
    EXPECT_EQ(g_phases,
              (std::vector<std::string>{"fixed", "update", "routine", "delayed", "late"}));
}

namespace {
// Each class has one of the per-frame steps; the others are the base's.
class OnlyFixed : public Component {
    ENGINE_COMPONENT(OnlyFixed)
protected:
    void FixedUpdate() override { g_phases.push_back(Object().name + ".fixed"); }
};
class OnlyLate : public Component {
    ENGINE_COMPONENT(OnlyLate)
protected:
    void LateUpdate() override { g_phases.push_back(Object().name + ".late"); }
};
class Spawner : public Component {
    ENGINE_COMPONENT(Spawner)
protected:
    void Update() override {
        g_phases.push_back(Object().name + ".update");
        if (!GetEngine().Find("Spawned")) GetEngine().CreateObject("Spawned")->Add<OnlyLate>();
    }
};
class NoSteps : public Component {
    ENGINE_COMPONENT(NoSteps)
};
}  // namespace

TEST(FrameOrderTest, EachStepReachesTheComponentsWithItInCreationOrder) {
    Engine engine(EngineOptions{.frameTime = 0.02});
    g_phases.clear();
    engine.CreateObject("A")->Add<OnlyLate>();
    engine.CreateObject("B")->Add<NoSteps>();
    engine.CreateObject("C")->Add<OnlyFixed>();
    SceneObject* d = engine.CreateObject("D");
    d->Add<Spawner>();
    engine.CreateObject("E")->Add<OnlyLate>();
    engine.CreateObject("F")->Add<OnlyFixed>();
    engine.Frame();
    EXPECT_EQ(g_phases,
              (std::vector<std::string>{"C.fixed", "F.fixed", "D.update", "A.late", "E.late"}));
    // What an update adds starts in the next frame, after those made before it;
    // a hidden component skips its steps and keeps them, a destroyed one is gone.
    g_phases.clear();
    engine.Find("A")->Hide();
    engine.Destroy(engine.Find("F"));
    engine.Frame();
    EXPECT_EQ(g_phases,
              (std::vector<std::string>{"C.fixed", "D.update", "E.late", "Spawned.late"}));
    g_phases.clear();
    engine.Find("A")->Show();
    engine.Destroy(d);
    engine.Frame();
    EXPECT_EQ(g_phases, (std::vector<std::string>{"C.fixed", "A.late", "E.late", "Spawned.late"}));
}
