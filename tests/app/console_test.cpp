// The console on a small scene of the test's own.
#include "app/Console.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/engine.h"
#include "engine/layout.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "kits/vehicle/TruckController.h"
#include "kits/vehicle/TruckFactory.h"

using namespace engine;

namespace {

class Counter : public Component {
    ENGINE_COMPONENT(Counter)
public:
    int taps = 0;
    float volume = 0;
    std::string name;
    void Tap() { ++taps; }
    void Add(int n) { taps += n; }
    void Volume(float v) { volume = v; }
    void Name(std::string s) { name = s; }
    void Freeze() { GetEngine().SetTimeScale(0); }
    void RegisterOperations(OperationTable& t) override {
        t.Add("Tap", &Counter::Tap);
        t.Add("Add", &Counter::Add);
        t.Add("Volume", &Counter::Volume);
        t.Add("Name", &Counter::Name);
        t.Add("Freeze", &Counter::Freeze);
    }
};

void BuildTestScene(Engine& e) {
    SceneObject* ground = e.CreateObject("Ground");
    ground->Add<BoxCollider>()->size = {400, 1, 400};
    ground->SetPosition({0, -0.5f, 0});
    SceneObject* zone = e.CreateObject("Zone");
    zone->SetPosition({0, 1, 50});
    auto* zc = zone->Add<BoxCollider>();
    zc->size = {8, 4, 8};
    zc->isTrigger = true;

    SceneObject* hud = e.CreateObject("HUD");
    auto* counter = hud->Add<Counter>();
    SceneObject* button = e.CreateObject("Button", hud);
    button->Add<Button>()->AddAction(counter, "Tap");
    SceneObject* hidden = e.CreateObject("HiddenButton", hud);
    hidden->Add<Button>()->AddAction(counter, "Tap");
    hidden->Hide();
    SceneObject* label = e.CreateObject("Title", hud);
    label->Add<Label>()->text = "LEVEL 1";
    SceneObject* slider = e.CreateObject("Music", hud);
    slider->Add<Slider>()->AddAction(counter, "Volume");
    SceneObject* field = e.CreateObject("NameField", hud);
    field->Add<TextField>()->onEndEdit.push_back(Action{counter, "Name", {}, true, {}});

    SceneObject* truck = kits::BuildTruckBody(e, kits::TruckSpec{}, "Truck");
    auto* ctl = truck->Get<kits::TruckController>();
    ctl->engineRunning = false;
    kits::TruckController::SetActivePlayerVehicle(ctl);
}

struct ConsoleTest : ::testing::Test {
    MemoryStore store;
    Engine engine;
    std::ostringstream out;
    app::Console console{engine, out};
    ConsoleTest() {
        InstallStore(&store);
        engine.RegisterScene("Test", BuildTestScene);
        engine.RegisterScene("Other", [](Engine& e) { e.CreateObject("Elsewhere"); });
        engine.LoadSceneNow("Test");
    }
    ~ConsoleTest() override { InstallStore(nullptr); }
    bool Run(const std::string& script) {
        std::istringstream in(script);
        return console.Run(in);
    }
    Counter* counter() { return engine.Find("HUD")->Get<Counter>(); }
};

}  // namespace

TEST_F(ConsoleTest, WidgetsOperationsAndStoreRoundTrip) {
    EXPECT_TRUE(Run(R"(# widgets
tap HUD/Button
tap HUD/Button
slide HUD/Music 0.25
type HUD/NameField "Zoë K"
call HUD Counter.Add 5
set Name string Ana Maria
set TotalCoins int 250
set MusicVolume float 0.5
expect store TotalCoins int 250
expect store MusicVolume float 0.5
expect store Name string Ana Maria
expect text HUD/Title LEVEL 1
expect shown HUD/Button
expect hidden HUD/HiddenButton
expect coins 250
expect scene Test
)")) << out.str();
    EXPECT_EQ(counter()->taps, 7);
    EXPECT_FLOAT_EQ(counter()->volume, 0.25f);
    EXPECT_EQ(counter()->name, "Zoë K");
}

TEST_F(ConsoleTest, FailedExpectationStopsWithTheLineAndWhatItSaw) {
    EXPECT_FALSE(Run("frames 1\nexpect text HUD/Title LEVEL 2\ntap HUD/Button\n"));
    EXPECT_NE(out.str().find("line 2: expect text HUD/Title LEVEL 2"), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("saw \"LEVEL 1\""), std::string::npos) << out.str();
    EXPECT_EQ(counter()->taps, 0);  // the script stopped there
}

TEST_F(ConsoleTest, BadInputIsReportedAndNeverCrashes) {
    const char* bad[] = {
        "tap HUD/HiddenButton",       // not shown: a player could not tap it
        "tap HUD/Nowhere",            // no object on that path
        "tap HUD/Title",              // not a button
        "call HUD Counter.Explode",   // unregistered operation
        "call HUD Counter.Add many",  // wrong argument type
        "call HUD Nobody.Tap",        // no such component
        "load NoSuchScene",
        "frames -3",
        "set TotalCoins int lots",
        "expect store TotalCoins int",
        "fly to the moon",
        "expect position 1 2",
        "slide HUD/Button 3",
        // One spelling and one bound for every number, whichever command reads it.
        "frames 1e3",
        "frames 2.5",
        "frames 1000001",
        "seconds inf",
        "wait 0x10",
        "drive 1 1 1e308",
        "drive 1 1 1000001",
        "throttle 1 1e308",
        "brake 1 -1",
        "steer nan 1",
        "timescale 1e3",
        "timescale -1",
        "set K int 0x10",
        "set K int 2147483648",
        "set F float 1e39",
        "set F float inf",
        "set F float 1000000000000000000000000000000000000000",
        "call HUD Counter.Add 1e1",
        "call HUD Counter.Volume 0x1p3",
    };
    for (const char* line : bad) {
        out.str("");
        EXPECT_FALSE(console.Execute(line, 1)) << line;
        EXPECT_NE(out.str().find("line 1: "), std::string::npos) << line;
    }
    EXPECT_EQ(counter()->taps, 0);
    EXPECT_EQ(engine.SceneName(), "Test");
    EXPECT_EQ(engine.FrameCount(), 0);  // no refused duration ran the game
    EXPECT_FALSE(store.HasKey("K"));
    EXPECT_FALSE(store.HasKey("F"));
}

// A laid-out screen: a button with a rect, one without, and a panel that
// can cover them.
void BuildLaidOutScene(Engine& e) {
    SceneObject* hud = e.CreateObject("HUD");
    hud->Add<Screen>();
    auto* counter = hud->Add<Counter>();
    SceneObject* button = e.CreateObject("Button", hud);
    button->Add<RectLayout>()->Place({0.5f, 0.5f}, {200, 100});
    button->Add<Button>()->AddAction(counter, "Tap");
    SceneObject* loose = e.CreateObject("Loose", hud);
    loose->Add<Button>()->AddAction(counter, "Tap");
    SceneObject* panel = e.CreateObject("Panel");
    panel->Add<Screen>()->sortOrder = 1;
    panel->Add<RectLayout>()->Fill();
    panel->Add<Picture>();
    panel->Hide();
    // A full-screen ad's screen over every other, with a slider, a text field
    // and a drop-down of the HUD's beneath it.
    auto widget = [&](const char* name, float y) {
        SceneObject* o = e.CreateObject(name, hud);
        o->Add<RectLayout>()->Place({0.5f, 0.2f}, {400, 80}, {0, y});
        return o;
    };
    widget("Music", 0)->Add<Slider>()->AddAction(counter, "Volume");
    widget("NameField", 100)
        ->Add<TextField>()
        ->onEndEdit.push_back(Action{counter, "Name", {}, true, {}});
    widget("Gender", 200)->Add<Dropdown>()->options = {"A", "B", "C"};
    SceneObject* ad = e.CreateObject("Ad");
    auto* adScreen = ad->Add<Screen>();
    adScreen->sortOrder = 30;
    adScreen->takesAllInput = true;
    ad->Add<RectLayout>()->Fill();
    ad->Add<Picture>();
    ad->Hide();
}

TEST_F(ConsoleTest, TapOnALaidOutSceneGoesThroughTheHitTest) {
    engine.RegisterScene("Laid", BuildLaidOutScene);
    engine.LoadSceneNow("Laid");
    EXPECT_TRUE(console.Execute("tap HUD/Button", 1));
    EXPECT_EQ(counter()->taps, 1);
    // A button with no place on screen is one a player could not press.
    out.str("");
    EXPECT_FALSE(console.Execute("tap HUD/Loose", 2));
    EXPECT_NE(out.str().find("no place on a shown screen"), std::string::npos) << out.str();
    // A panel over the button takes the press instead.
    engine.Find("Panel")->Show();
    out.str("");
    EXPECT_FALSE(console.Execute("tap HUD/Button", 3));
    EXPECT_NE(out.str().find("Panel lies over it"), std::string::npos) << out.str();
    EXPECT_TRUE(console.Execute("tap-at 960 540", 4));
    EXPECT_NE(out.str().find("tap-at 960 540: Panel"), std::string::npos) << out.str();
    EXPECT_EQ(counter()->taps, 1);
}

// A full-screen ad takes every input: the console's sliders, typing and
// picking are refused while it is up, as its taps are, and reach the widgets
// once it closes.
TEST_F(ConsoleTest, AFullScreenAdTakesEveryWidgetCommand) {
    engine.RegisterScene("Laid", BuildLaidOutScene);
    engine.LoadSceneNow("Laid");
    const char* commands[] = {"tap HUD/Button", "slide HUD/Music 0.25", "type HUD/NameField Ana",
                              "select HUD/Gender 2"};
    engine.Find("Ad")->Show();
    for (const char* line : commands) {
        out.str("");
        EXPECT_FALSE(console.Execute(line, 1)) << line;
        EXPECT_NE(out.str().find("Ad lies over it"), std::string::npos) << line << out.str();
    }
    EXPECT_EQ(counter()->taps, 0);
    EXPECT_FLOAT_EQ(counter()->volume, 0.0f);
    EXPECT_EQ(counter()->name, "");
    EXPECT_EQ(engine.Find("HUD/Gender")->Get<Dropdown>()->Value(), 0);
    engine.Find("Ad")->Hide();
    for (const char* line : commands) EXPECT_TRUE(console.Execute(line, 2)) << line << out.str();
    EXPECT_EQ(counter()->taps, 1);
    EXPECT_FLOAT_EQ(counter()->volume, 0.25f);
    EXPECT_EQ(counter()->name, "Ana");
    EXPECT_EQ(engine.Find("HUD/Gender")->Get<Dropdown>()->Value(), 2);
    // A hidden drop-down is out of reach too.
    engine.Find("HUD/Gender")->Hide();
    EXPECT_FALSE(console.Execute("select HUD/Gender 1", 3));
}

// Headless, the console lays the screens out for a screen it is told of: an
// upright phone's canvas, where a button's portrait rect takes the taps.
TEST_F(ConsoleTest, ScreenSizeLaysTheScreensOutForThatWindow) {
    engine.RegisterScene("Laid", BuildLaidOutScene);
    engine.LoadSceneNow("Laid");
    engine.Find("HUD/Button")
        ->Get<RectLayout>()
        ->PlacePortrait({0.5f, 1}, {200, 100}, {}, {0.5f, 1});
    EXPECT_TRUE(console.Execute("screen-size 1080 2340", 1));
    EXPECT_NE(out.str().find("canvas 1080x2340"), std::string::npos) << out.str();
    out.str("");
    // The bottom 3% of a tall phone is kept clear: the button stands above it.
    EXPECT_TRUE(console.Execute("tap-at 540 2200", 2));
    EXPECT_NE(out.str().find(": HUD/Button"), std::string::npos) << out.str();
    EXPECT_TRUE(console.Execute("tap HUD/Button", 3));
    EXPECT_EQ(counter()->taps, 2);
    for (const char* bad : {"screen-size", "screen-size 1080", "screen-size 0 100",
                            "screen-size 100 x", "screen-size 20000 1080"})
        EXPECT_FALSE(console.Execute(bad, 4)) << bad;
    EXPECT_EQ(engine.screenWidth, 1080);
}

// Where a test's finger must land: the rect in canvas points and on the
// screen the console was told of; widgets a finger cannot reach have none.
TEST_F(ConsoleTest, PrintRectGivesCanvasAndScreenRects) {
    engine.RegisterScene("Laid", BuildLaidOutScene);
    engine.LoadSceneNow("Laid");
    EXPECT_TRUE(console.Execute("screen-size 960 540", 1));
    out.str("");
    EXPECT_TRUE(console.Execute("print rect HUD/Button", 2));
    EXPECT_NE(out.str().find("rect HUD/Button: canvas 860 490 200 100, screen 430 245 100 50"),
              std::string::npos)
        << out.str();
    for (const char* bad :
         {"print rect HUD/Loose", "print rect Panel", "print rect Nothing", "print rect"})
        EXPECT_FALSE(console.Execute(bad, 3)) << bad;
}

TEST_F(ConsoleTest, TimeScaleSceneLoadAndLog) {
    EXPECT_TRUE(Run(R"(seconds 1
call HUD Counter.Freeze
expect timescale 0
seconds 2
timescale 1
echo hello
load Other
frames 1
expect scene Other
)")) << out.str();
    EXPECT_NEAR(engine.Time(), 1.0 + 1.0 / 60, 1e-6);  // the frame after time ran again
    EXPECT_NE(out.str().find("hello"), std::string::npos);
    Log("complete function called again");
    EXPECT_TRUE(console.Execute("expect log called again", 1));
    EXPECT_FALSE(console.Execute("expect log nothing like this", 2));
}

TEST_F(ConsoleTest, DrivesTheTruckAndPlacesItOnAZone) {
    EXPECT_TRUE(Run(R"(seconds 1
throttle 1 2
expect speed < 1
engine start
throttle 1 4
expect speed > 10
brake 1 6
expect speed < 1
place Zone
seconds 0.5
expect position 0 0 50 1.5
expect frozen none
)")) << out.str();
    console.Execute("print truck", 1);
    EXPECT_NE(out.str().find("truck at"), std::string::npos);
}
