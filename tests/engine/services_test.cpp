// Operations by name, widgets, sound, platform, random numbers, log and the main-thread queue.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/sound.h"
#include "engine/ui.h"

using namespace engine;

namespace {

class Panel : public Component {
    ENGINE_COMPONENT(Panel)
public:
    std::vector<std::string> calls;
    void Open() { calls.push_back("Open"); }
    void SetLevel(int i) { calls.push_back("SetLevel " + std::to_string(i)); }
    void SetVolume(float f) { calls.push_back("SetVolume " + std::to_string(f)); }
    void Toggle(bool b) { calls.push_back(std::string("Toggle ") + (b ? "on" : "off")); }
    void Name(std::string s) { calls.push_back("Name " + s); }
    void Target(SceneObject* o) { calls.push_back("Target " + (o ? o->name : "null")); }
    void Fail() { calls.push_back("Fail"); }
    void Fail(std::string why) { calls.push_back("Fail " + why); }
    Routine Later() {
        co_await Wait(1);
        calls.push_back("Later");
    }
    void RegisterOperations(OperationTable& t) override {
        t.Add("Open", &Panel::Open);
        t.Add("SetLevel", &Panel::SetLevel);
        t.Add("SetVolume", &Panel::SetVolume);
        t.Add("Toggle", &Panel::Toggle);
        t.Add("Name", &Panel::Name);
        t.Add("Target", &Panel::Target);
        t.Add("Fail", static_cast<void (Panel::*)()>(&Panel::Fail));
        t.Add("Fail", static_cast<void (Panel::*)(std::string)>(&Panel::Fail));
        t.Add("Later", &Panel::Later);
    }
};

class Watch : public Component {
    ENGINE_COMPONENT(Watch)
public:
    std::vector<bool> seen;

protected:
    void OnAppPause(bool p) override { seen.push_back(p); }
};

struct ServicesTest : ::testing::Test {
    Engine engine;
    SceneObject* obj = engine.CreateObject("Menu");
    Panel* panel = obj->Add<Panel>();
};

}  // namespace

TEST_F(ServicesTest, OperationsByNameWithEveryArgumentType) {
    struct Case {
        const char* op;
        Value arg;
        const char* expect;
    };
    SceneObject* spot = engine.CreateObject("Spot");
    const Case cases[] = {
        {"Open", {}, "Open"},
        {"SetLevel", 4, "SetLevel 4"},
        {"SetLevel", std::string("7"), "SetLevel 7"},
        {"SetVolume", 0.25f, "SetVolume 0.250000"},
        {"SetVolume", 1, "SetVolume 1.000000"},
        {"Toggle", true, "Toggle on"},
        {"Toggle", std::string("false"), "Toggle off"},
        {"Name", std::string("Łukasz"), "Name Łukasz"},
        {"Target", spot, "Target Spot"},
        {"Target", std::string("Spot"), "Target Spot"},
        {"Fail", {}, "Fail"},
        {"Fail", std::string("Out of fuel"), "Fail Out of fuel"},
    };
    for (const Case& c : cases) {
        panel->calls.clear();
        EXPECT_TRUE(CallOperation(*panel, c.op, c.arg)) << c.op;
        ASSERT_EQ(panel->calls.size(), 1u) << c.op;
        EXPECT_EQ(panel->calls[0], c.expect);
    }
}

TEST_F(ServicesTest, BadCallsAreLoggedAndDoNothing) {
    LogCapture log;
    EXPECT_FALSE(CallOperation(*panel, "Explode"));
    EXPECT_FALSE(CallOperation(*panel, "SetLevel", std::string("four")));
    EXPECT_FALSE(CallOperation(*panel, "SetLevel", std::string("99999999999999")));
    EXPECT_FALSE(CallOperation(*panel, "Target", std::string("No/Such/Object")));
    EXPECT_FALSE(CallOperation(*panel, "Open", 3));
    EXPECT_TRUE(panel->calls.empty());
    EXPECT_TRUE(log.Contains("no operation Panel.Explode"));
    EXPECT_TRUE(log.Contains("wrong argument for Panel.SetLevel"));
}

TEST_F(ServicesTest, RoutineOperationIsStartedOnTheComponent) {
    EXPECT_TRUE(CallOperation(*panel, "Later"));
    engine.RunGameSeconds(1.1);
    EXPECT_EQ(panel->calls, std::vector<std::string>{"Later"});
}

TEST_F(ServicesTest, ButtonRunsWiredAndRunTimeActionsOnlyWhenShownAndInteractable) {
    SceneObject* b = engine.CreateObject("PlayButton");
    auto* button = b->Add<Button>();
    button->AddAction(panel, "SetLevel", 2);
    int extra = 0;
    button->AddListener([&] { ++extra; });
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(panel->calls, std::vector<std::string>{"SetLevel 2"});
    EXPECT_EQ(extra, 1);
    button->interactable = false;
    EXPECT_FALSE(button->Click());
    button->interactable = true;
    b->Hide();
    EXPECT_FALSE(button->Click());
    EXPECT_EQ(extra, 1);
    // A target that is gone is logged, not called.
    b->Show();
    engine.Destroy(obj);
    LogCapture log;
    EXPECT_TRUE(button->Click());
    EXPECT_TRUE(log.Contains("has no target"));
    EXPECT_EQ(extra, 2);
}

TEST_F(ServicesTest, SliderDropdownTextFieldAndScrollViewHoldState) {
    auto* slider = engine.CreateObject("Music")->Add<Slider>();
    slider->AddAction(panel, "SetVolume");
    slider->SetValue(0.5f);
    slider->SetValue(7.0f);  // clamped
    EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
    EXPECT_EQ(panel->calls, (std::vector<std::string>{"SetVolume 0.500000", "SetVolume 1.000000"}));

    auto* dd = engine.CreateObject("Quality")->Add<Dropdown>();
    dd->options = {"Low", "High"};
    dd->SetValue(1);
    dd->SetValue(5);
    EXPECT_EQ(dd->Value(), 1);

    auto* tf = engine.CreateObject("NameField")->Add<TextField>();
    tf->characterLimit = 4;
    tf->onEndEdit.push_back(Action{panel, "Name", {}, true, {}});
    EXPECT_TRUE(tf->Type("Zoë Smith"));
    EXPECT_EQ(tf->text, "Zoë ");
    EXPECT_EQ(panel->calls.back(), "Name Zoë ");

    auto* sv = engine.CreateObject("Levels")->Add<ScrollView>();
    sv->SetHorizontalPosition(1.5f);
    EXPECT_FLOAT_EQ(sv->HorizontalPosition(), 1.0f);
}

TEST_F(ServicesTest, SoundSourcePlaysPausesAndStops) {
    auto* s = obj->Add<SoundSource>();
    s->loop = true;
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    s->Pause();
    EXPECT_FALSE(s->IsPlaying());
    s->UnPause();
    EXPECT_TRUE(s->IsPlaying());
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    s->loop = false;
    s->clipLength = 0.5f;
    s->Play();
    engine.RunGameSeconds(0.6);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->PlayCount(), 2);
    s->Play();
    obj->Hide();
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(ServicesTest, PlatformOpensOnlyWebAddressesAndQuits) {
    Platform& p = engine.GetPlatform();
    EXPECT_FALSE(p.IsAndroid());
    EXPECT_TRUE(p.OpenAddress("https://example.org/privacy"));
    EXPECT_FALSE(p.OpenAddress("file:///etc/passwd"));
    EXPECT_FALSE(p.OpenAddress("https://x.org/;rm -rf ~"));
    EXPECT_EQ(p.OpenedAddresses(), std::vector<std::string>{"https://example.org/privacy"});
    p.Quit();
    EXPECT_TRUE(p.QuitRequested());
    PlatformKind k{};
    EXPECT_TRUE(ParsePlatform("Android", k));
    EXPECT_EQ(k, PlatformKind::Android);
}

TEST_F(ServicesTest, AppPauseNoticesReachActiveComponentsAndQueueDrainsFirstInFrame) {
    auto* w = obj->Add<Watch>();
    engine.SetAppPaused(true);
    engine.SetAppPaused(false);
    EXPECT_EQ(w->seen, (std::vector<bool>{true, false}));
    std::atomic<int> n{0};
    std::thread t([&] { engine.MainThread().Post([&] { ++n; }); });
    t.join();
    EXPECT_EQ(n.load(), 0);
    engine.Frame();
    EXPECT_EQ(n.load(), 1);
}

TEST(RandomTest, SeededRangeRepeatsAndStaysInRange) {
    Random a(42), b(42);
    std::vector<int> counts(3);
    for (int i = 0; i < 3000; ++i) {
        int x = a.Range(0, 3);
        EXPECT_EQ(x, b.Range(0, 3));
        ASSERT_GE(x, 0);
        ASSERT_LT(x, 3);
        ++counts[x];
    }
    for (int c : counts) EXPECT_GT(c, 800);
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(-2, -1), -2);
}

TEST(MainThreadQueueTest, WorkFromManyThreadsRunsOnDrainInPostingOrderPerThread) {
    MainThreadQueue q;
    constexpr int kThreads = 8, kEach = 500;
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) q.Post([&, t, i] { seen[t].push_back(i); });
        });
    size_t ran = 0;
    while (ran < kThreads * kEach) ran += q.Drain();  // drains while they post
    for (auto& th : threads) th.join();
    ran += q.Drain();
    EXPECT_EQ(ran, static_cast<size_t>(kThreads * kEach));
    for (auto& s : seen) {
        ASSERT_EQ(s.size(), static_cast<size_t>(kEach));
        for (int i = 0; i < kEach; ++i) EXPECT_EQ(s[i], i);
    }
}

TEST(LogTest, CaptureSeesLinesLoggedWhileAlive) {
    Log("before");
    LogCapture cap;
    Log("complete function called again");
    EXPECT_TRUE(cap.Contains("called again"));
    EXPECT_FALSE(cap.Contains("before"));
    EXPECT_TRUE(LogContains("before"));
}
