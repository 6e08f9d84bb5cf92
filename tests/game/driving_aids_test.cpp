// The smaller behaviours of the driving scene: the two typewriters, the fuel
// tank, the weather, the cutscene switches and the navigation aids.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/render.h"
#include "engine/sound.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "game/common/TextUnits.h"
#include "game/driving/CameraRotator.h"
#include "game/driving/CutscenesController.h"
#include "game/driving/DayTimeController.h"
#include "game/driving/DirectionArrow.h"
#include "game/driving/FuelSystemController.h"
#include "game/driving/FuelWarning.h"
#include "game/driving/GameEndController.h"
#include "game/driving/GameManager.h"
#include "game/driving/GameplayModeController.h"
#include "game/driving/LocationModeMap.h"
#include "game/driving/ObjectivesController.h"
#include "game/driving/TORVIK.h"
#include "game/driving/Watpoint.h"
#include "game/driving/WeatherController.h"
#include "game/state/MyPrefsController.h"
#include "tests/game/driving_scene.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

struct AidsTest : ::testing::Test {
    AidsTest() { engine::InstallStore(&store); }
    ~AidsTest() override { engine::InstallStore(nullptr); }
    engine::MemoryStore store;
    engine::Engine engine;
};

// ---------------------------------------------------------------- typewriters

struct TypewriterTest : AidsTest {
    ObjectivesController* objectives = nullptr;
    GameManager* manager = nullptr;
    engine::SoundSource* typeSound = nullptr;
    TypewriterTest() {
        engine::Engine::BuildScope build(engine);
        SceneObject* root = engine.CreateObject("Objectives");
        objectives = root->Add<ObjectivesController>();
        objectives->objectivesPanel = engine.CreateObject("Panel", root);
        objectives->objectivesPanel->Hide();
        objectives->objectiveTextField = engine.CreateObject("Text", root)->Add<engine::Label>();
        objectives->objectivesOKButton = engine.CreateObject("OK", root);
        typeSound = engine.CreateObject("TypeSound", root)->Add<engine::SoundSource>();
        typeSound->loop = true;
        objectives->typeSound = typeSound;

        SceneObject* m = engine.CreateObject("Manager");
        manager = m->Add<GameManager>();
        manager->objectivesPanel = engine.CreateObject("ManagerPanel", m);
        manager->objectiveTextField = engine.CreateObject("ManagerText", m)->Add<engine::Label>();
        manager->objectivesOKButton = engine.CreateObject("ManagerOK", m);
        manager->typeSound = engine.CreateObject("ManagerTypeSound", m);
    }
};

}  // namespace

TEST_F(TypewriterTest, OneCharacterEveryFiftyMilliseconds) {
    objectives->WriteObjective("Drive");
    EXPECT_TRUE(objectives->objectivesPanel->Shown());
    EXPECT_FALSE(objectives->objectivesOKButton->Shown());
    EXPECT_TRUE(typeSound->IsPlaying());
    std::vector<std::string> seen{objectives->objectiveTextField->text};
    for (int step = 0; step < 5; ++step) {
        engine.RunFrames(3);  // 0.05 s
        seen.push_back(objectives->objectiveTextField->text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"D", "Dr", "Dri", "Driv", "Drive", "Drive"}));
    EXPECT_TRUE(objectives->objectivesOKButton->Shown());
    EXPECT_FALSE(typeSound->IsPlaying());
}

TEST_F(TypewriterTest, SecondCallStartsOverWithItsOwnText) {
    objectives->WriteObjective("First objective");
    engine.RunGameSeconds(0.2);
    objectives->WriteObjective("Go");
    EXPECT_EQ(objectives->objectiveTextField->text, "G");
    EXPECT_FALSE(objectives->objectivesOKButton->Shown());
    engine.RunFrames(3);
    EXPECT_EQ(objectives->objectiveTextField->text, "Go");
    EXPECT_FALSE(objectives->objectivesOKButton->Shown());
    engine.RunFrames(3);
    EXPECT_TRUE(objectives->objectivesOKButton->Shown());
    engine.RunGameSeconds(1);
    EXPECT_EQ(objectives->objectiveTextField->text, "Go");
}

TEST_F(TypewriterTest, EmptyTextOffersOkAtOnce) {
    objectives->WriteObjective("");
    EXPECT_TRUE(objectives->objectivesOKButton->Shown());
    EXPECT_FALSE(typeSound->IsPlaying());
    EXPECT_EQ(objectives->objectiveTextField->text, "");
}

TEST_F(TypewriterTest, TypingStandsStillWhilePaused) {
    objectives->WriteObjective("Wait");
    engine.SetTimeScale(0);
    engine.RunFrames(60);
    EXPECT_EQ(objectives->objectiveTextField->text, "W");
    engine.SetTimeScale(1);
    engine.RunGameSeconds(0.15);
    EXPECT_EQ(objectives->objectiveTextField->text, "Wait");
    EXPECT_FALSE(objectives->objectivesOKButton->Shown());
    engine.RunGameSeconds(0.05);  // four characters: 0.2 s of game time
    EXPECT_TRUE(objectives->objectivesOKButton->Shown());
}

TEST_F(TypewriterTest, TextUnitsKeepThePaceAndNeverSplitACharacter) {
    struct Case {
        std::string text;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"Zoë", {"Z", "o", "ë"}},
        {"a€b", {"a", "€", "b"}},
        // Outside the basic plane: two units, the character with the first.
        {"\xF0\x9F\x9A\x9A!", {"\xF0\x9F\x9A\x9A", "", "!"}},
        // A malformed byte counts as one unit and is kept.
        {"x\xC3", {"x", "\xC3"}},
        {"\xE2\x82", {"\xE2", "\x82"}},
    };
    for (const Case& c : cases) EXPECT_EQ(TypewriterSteps(c.text), c.steps) << c.text;

    objectives->WriteObjective("\xF0\x9F\x9A\x9A!");
    engine.RunFrames(3);
    EXPECT_EQ(objectives->objectiveTextField->text, "\xF0\x9F\x9A\x9A");
    engine.RunFrames(3);
    EXPECT_EQ(objectives->objectiveTextField->text, "\xF0\x9F\x9A\x9A!");
}

TEST_F(TypewriterTest, ManagersTwinShowsAndHidesItsSoundObject) {
    manager->WriteObjective("Abc");
    EXPECT_TRUE(manager->objectivesPanel->Shown());
    EXPECT_TRUE(manager->typeSound->Shown());
    EXPECT_FALSE(manager->objectivesOKButton->Shown());
    EXPECT_EQ(manager->objectiveTextField->text, "A");
    engine.RunFrames(3);
    manager->WriteObjective("Xy");
    EXPECT_EQ(manager->objectiveTextField->text, "X");
    engine.RunFrames(6);
    EXPECT_EQ(manager->objectiveTextField->text, "Xy");
    EXPECT_TRUE(manager->objectivesOKButton->Shown());
    EXPECT_FALSE(manager->typeSound->Shown());
}

// ---------------------------------------------------------------- fuel

namespace {
struct FuelTest : AidsTest {
    FuelSystemController* fuel = nullptr;
    GameEndController* end = nullptr;
    std::vector<SceneObject*> cells;
    void Build(bool enabled) {
        engine::Engine::BuildScope build(engine);
        SceneObject* endRoot = engine.CreateObject("LevelEnd");
        end = endRoot->Add<GameEndController>();
        end->levelFailPanel = engine.CreateObject("FailPanel", endRoot);
        end->levelFailPanel->Hide();
        SceneObject* gauge = engine.CreateObject("Fuel");
        fuel = gauge->Add<FuelSystemController>();
        fuel->enableFuelSystem = enabled;
        fuel->totalFuel = 100;
        fuel->fuelConsumptionRate = 2;
        for (int i = 0; i < 4; ++i)
            cells.push_back(engine.CreateObject("Cell" + std::to_string(i), gauge));
        fuel->fuelCells = cells;
    }
    std::string Lit() {
        std::string s;
        for (SceneObject* c : cells) s += c->Shown() ? '1' : '0';
        return s;
    }
};
}  // namespace

TEST_F(FuelTest, CellsGoOutAsTheTankDrainsAndDryFailsAtFortyNineAndAHalfSeconds) {
    Build(true);
    engine.Frame();  // the start step fills the tank; the first drain puts the top cell out
    EXPECT_EQ(Lit(), "1110");
    struct Mark {
        double at;  // game seconds since the scene started
        const char* lit;
    };
    // Cell i goes out below (i + 1) / 4 of the tank: 75 after 12.5 s, 50 after 25 s, 25 after 37.5
    // s.
    const Mark marks[] = {{12.45, "1110"}, {12.55, "1100"}, {24.95, "1100"},
                          {25.05, "1000"}, {37.45, "1000"}, {37.55, "0000"}};
    for (const Mark& m : marks) {
        engine.RunGameSeconds(m.at - engine.Time());
        EXPECT_EQ(Lit(), m.lit) << m.at;
    }
    engine.RunGameSeconds(49.45 - engine.Time());
    EXPECT_TRUE(fuel->enableFuelSystem);
    engine.RunGameSeconds(49.5 + 1.0 / 60 + 1e-6 - engine.Time());
    EXPECT_FALSE(fuel->enableFuelSystem);  // dry, to within a frame of 49.5 s
    EXPECT_LT(fuel->FuelLeft(), 1.0f);
    float left = fuel->FuelLeft();
    engine.RunGameSeconds(1.9);
    EXPECT_FALSE(end->levelFailPanel->Shown());
    engine.RunGameSeconds(0.15);
    EXPECT_TRUE(end->levelFailPanel->Shown());
    EXPECT_EQ(fuel->FuelLeft(), left);  // nothing drains after the failure

    fuel->ResetFuelBars();  // refilled, but the switch stays off
    EXPECT_EQ(Lit(), "1111");
    engine.RunGameSeconds(1);
    EXPECT_EQ(Lit(), "1111");
    EXPECT_FLOAT_EQ(fuel->FuelLeft(), 100);
}

TEST_F(FuelTest, NothingDrainsWhilePaused) {
    Build(true);
    engine.Frame();
    engine.SetTimeScale(0);
    float left = fuel->FuelLeft();
    engine.RunGameSeconds(30);
    EXPECT_EQ(fuel->FuelLeft(), left);
    EXPECT_EQ(Lit(), "1110");
}

TEST_F(FuelTest, SwitchedOffInTheSceneItNeverFails) {
    Build(false);
    engine.RunGameSeconds(60);
    EXPECT_EQ(Lit(), "1111");
    EXPECT_FALSE(end->levelFailPanel->Shown());
}

TEST_F(FuelTest, AnEmptyGaugeOrTankDoesNotBreak) {
    Build(true);
    fuel->fuelCells.clear();
    fuel->totalFuel = 0;
    engine.RunGameSeconds(1);
    EXPECT_FALSE(fuel->enableFuelSystem);  // an empty tank is dry at once
}

// ---------------------------------------------------------------- weather

namespace {
struct WeatherTest : AidsTest {
    WeatherController* weather = nullptr;
    engine::Light* sun = nullptr;
    SceneObject* rain = nullptr;
    const engine::Color dayLight{1, 0.9f, 0.8f, 1}, nightLight{0.2f, 0.2f, 0.4f, 1};
    const engine::Color dayAmbient{0.6f, 0.6f, 0.6f, 1}, nightAmbient{0.1f, 0.1f, 0.2f, 1};
    // A new weather object, dressed at its start step on the next frame.
    void Build() {
        if (weather) engine.Destroy(&weather->Object());
        engine.Render() = {};
        engine::Engine::BuildScope build(engine);
        SceneObject* root = engine.CreateObject("Weather");
        weather = root->Add<WeatherController>();
        weather->daySkybox = {"DaySky", {0.5f, 0.7f, 1, 1}};
        weather->nightSkybox = {"NightSky", {0, 0, 0.1f, 1}};
        weather->dayLight = dayLight;
        weather->nightLight = nightLight;
        weather->hdrDayLight = dayAmbient;
        weather->hdrNightLight = nightAmbient;
        sun = engine.CreateObject("Sun", root)->Add<engine::Light>();
        weather->directionalLight = sun;
        rain = engine.CreateObject("Rain", root);
        weather->rainObject = rain;
    }
};
}  // namespace

TEST_F(WeatherTest, StoredIndexChoosesSkyLightAndRain) {
    struct Case {
        bool stored;
        int index;
        bool night, rain;
    };
    // The first case runs on the fresh store: nothing stored is day with rain.
    const Case cases[] = {{false, 0, false, true}, {true, 0, false, true}, {true, 1, true, true},
                          {true, 2, false, false}, {true, 3, true, false}, {true, 7, true, false},
                          {true, -1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        if (c.stored) MyPrefsController::SetCurrentWeather(c.index);
        Build();
        engine.Frame();
        EXPECT_EQ(engine.Render().sky.name, c.night ? "NightSky" : "DaySky");
        EXPECT_EQ(engine.Render().ambient, c.night ? nightAmbient : dayAmbient);
        EXPECT_EQ(sun->color, c.night ? nightLight : dayLight);
        EXPECT_EQ(rain->Shown(), c.rain);
    }
}

TEST_F(WeatherTest, FlagsApplyDayThenNightThenRain) {
    Build();
    engine.Frame();
    weather->SelectWeather(2);
    weather->SelectWeather(false, false, true);  // only the rain changes
    EXPECT_EQ(engine.Render().sky.name, "DaySky");
    EXPECT_EQ(sun->color, dayLight);
    EXPECT_TRUE(rain->Shown());
    weather->SelectWeather(true, true, false);  // night wins
    EXPECT_EQ(engine.Render().sky.name, "NightSky");
    EXPECT_EQ(engine.Render().ambient, nightAmbient);
    EXPECT_EQ(sun->color, nightLight);
    EXPECT_FALSE(rain->Shown());
    EXPECT_TRUE(engine::CallOperation(*weather, "SelectWeather", 2));
    EXPECT_EQ(engine.Render().sky.name, "DaySky");
}

// ---------------------------------------------------------------- cutscene switches

TEST_F(AidsTest, CutsceneSwitchesHudAndCamerasOffAndOn) {
    GameplayController* hud = nullptr;
    CutscenesController* cutscenes = nullptr;
    kits::CutscenePlayer* player = nullptr;
    {
        engine::Engine::BuildScope build(engine);
        hud = engine.CreateObject("Hud")->Add<GameplayController>();
        hud->mainCanvas = engine.CreateObject("Main");
        hud->rccCanvas = engine.CreateObject("Rcc");
        hud->hudCanvas = engine.CreateObject("HudCanvas");
        hud->rccCamera = engine.CreateObject("RccCamera");
        hud->cinemachineCamera = engine.CreateObject("Cinemachine");
        cutscenes = engine.CreateObject("Cutscenes")->Add<CutscenesController>();
        player = engine.CreateObject("Scene0")->Add<kits::CutscenePlayer>();
        player->duration = 5;
    }
    engine.Frame();

    // Without a start the end leaves the HUD on and the cinematic camera off.
    cutscenes->EndCutScene();
    for (SceneObject* o : {hud->mainCanvas, hud->rccCanvas, hud->hudCanvas, hud->rccCamera})
        EXPECT_TRUE(o->Shown());
    EXPECT_FALSE(hud->cinemachineCamera->Shown());

    cutscenes->StartCutScene(player);
    for (SceneObject* o : {hud->mainCanvas, hud->rccCanvas, hud->hudCanvas, hud->rccCamera})
        EXPECT_FALSE(o->Shown());
    EXPECT_TRUE(hud->cinemachineCamera->Shown());
    EXPECT_TRUE(player->Playing());
    cutscenes->StartCutScene(nullptr);  // nothing to play
    EXPECT_TRUE(engine::CallOperation(*cutscenes, "EndCutScene"));
    for (SceneObject* o : {hud->mainCanvas, hud->rccCanvas, hud->hudCanvas, hud->rccCamera})
        EXPECT_TRUE(o->Shown());
    EXPECT_FALSE(hud->cinemachineCamera->Shown());
}

// ---------------------------------------------------------------- navigation aids

TEST_F(AidsTest, ArrowFacesItsTargetEveryFrame) {
    SceneObject* arrowObject = engine.CreateObject("Arrow");
    auto* arrow = arrowObject->Add<DirectionArrow>();
    arrowObject->SetRotation(engine::Quat::AxisAngle(Vec3::Up(), 30));
    engine.RunFrames(2);
    EXPECT_NEAR(arrowObject->Rotation().YawDegrees(), 30, 1e-3);  // no target: unchanged
    SceneObject* target = engine.CreateObject("Target");
    target->SetPosition({10, 0, 0});
    arrow->arrowTarget = target;
    engine.Frame();
    EXPECT_NEAR(arrowObject->Rotation().YawDegrees(), 90, 1e-2);
    target->SetPosition({0, 0, -10});
    engine.Frame();
    EXPECT_NEAR(std::abs(arrowObject->Rotation().YawDegrees()), 180, 1e-2);
    EXPECT_EQ(DirectionArrow::Instance(), arrow);
}

TEST_F(AidsTest, WaypointLineFollowsItsPoints) {
    SceneObject* routeObject = engine.CreateObject("Route");
    auto* line = routeObject->Add<engine::LineRenderer>();
    auto* route = routeObject->Add<Watpoint>();
    for (int i = 0; i < 3; ++i)
        route->gameobjects.push_back(engine.CreateObject("P" + std::to_string(i)));
    engine.Frame();
    EXPECT_FLOAT_EQ(line->startWidth, 4.0f);
    EXPECT_FLOAT_EQ(line->endWidth, 4.0f);
    EXPECT_EQ(line->startColor, (engine::Color{0, 1, 1, 1}));
    EXPECT_EQ(line->endColor, (engine::Color{1, 1, 1, 1}));
    for (int frame = 1; frame <= 3; ++frame) {
        for (int i = 0; i < 3; ++i)
            route->gameobjects[static_cast<size_t>(i)]->SetPosition(
                {static_cast<float>(i * 10), 0, static_cast<float>(frame)});
        engine.Frame();
        ASSERT_EQ(line->points.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(line->points[static_cast<size_t>(i)],
                      Vec3(static_cast<float>(i * 10), 0, static_cast<float>(frame)));
    }
}

TEST_F(AidsTest, LocationLineRunsBetweenTheStoredPlacesSpawnPoints) {
    engine::LineRenderer* line = nullptr;
    LocationModeMap* map = nullptr;
    {
        engine::Engine::BuildScope build(engine);
        auto* script = engine.CreateObject("Scenario")->Add<GameplayModeController>();
        for (int p = 0; p < 3; ++p) {
            SceneObject* spawn = engine.CreateObject("Spawn" + std::to_string(p));
            spawn->SetPosition({static_cast<float>(p) * 100, 0, 5});
            script->locationSpawnPositions.push_back(spawn);
        }
        SceneObject* mapObject = engine.CreateObject("Map");
        line = mapObject->Add<engine::LineRenderer>();
        map = mapObject->Add<LocationModeMap>();
        map->gameobjects = {engine.CreateObject("StartMarker"), engine.CreateObject("EndMarker")};
    }
    engine.Frame();
    ASSERT_EQ(line->points.size(), 2u);
    EXPECT_EQ(line->points[0], Vec3(0, 0, 5));  // nothing stored: places 0 and 1
    EXPECT_EQ(line->points[1], Vec3(100, 0, 5));
    EXPECT_EQ(map->gameobjects[1]->Position(), Vec3(100, 0, 5));
    EXPECT_EQ(line->startColor, (engine::Color{0, 1, 1, 1}));
    MyPrefsController::SetLocation1(2);
    MyPrefsController::SetLocation2(0);
    engine.Frame();
    EXPECT_EQ(line->points[0], Vec3(200, 0, 5));
    EXPECT_EQ(line->points[1], Vec3(0, 0, 5));
    EXPECT_EQ(map->gameobjects[0]->Position(), Vec3(200, 0, 5));
    // A stored place outside the list leaves its end where it was.
    MyPrefsController::SetLocation2(42);
    engine.Frame();
    EXPECT_EQ(line->points[1], Vec3(0, 0, 5));
}

TEST_F(AidsTest, RotatorTurnsInGameTime) {
    SceneObject* o = engine.CreateObject("Turntable");
    o->Add<CameraRotator>()->speedRotator = 90;
    engine.Frame();  // the start frame turns it too
    float start = o->Rotation().YawDegrees();
    engine.RunGameSeconds(1.0);
    EXPECT_NEAR(o->Rotation().YawDegrees() - start, 90, 0.01);
    engine.SetTimeScale(0);
    engine.RunGameSeconds(1.0);
    EXPECT_NEAR(o->Rotation().YawDegrees() - start, 90, 0.01);
}

TEST_F(AidsTest, BunkerSwitchesBetweenTheTwoBodies) {
    SceneObject* body = engine.CreateObject("BodyA");
    body->tag = "Body";
    SceneObject* body1 = engine.CreateObject("BodyB");
    body1->tag = "Body1";
    auto* torvik = engine.CreateObject("Switch")->Add<TORVIK>();
    engine.Frame();
    EXPECT_EQ(TORVIK::Instance, torvik);
    EXPECT_EQ(torvik->interipor, body);
    EXPECT_EQ(torvik->interipor1, body1);
    EXPECT_FALSE(body1->Shown());
    torvik->mode = 1;
    torvik->Bunker();
    torvik->Bunker();
    EXPECT_TRUE(body1->Shown());
    EXPECT_FALSE(body->Shown());
    torvik->mode = 5;
    torvik->Bunker();
    EXPECT_TRUE(body1->Shown());
    torvik->mode = 0;
    EXPECT_TRUE(engine::CallOperation(*torvik, "Bunker"));
    EXPECT_FALSE(body1->Shown());
    EXPECT_TRUE(body->Shown());
    engine.Destroy(&torvik->Object());
    EXPECT_EQ(TORVIK::Instance, nullptr);
}

TEST_F(AidsTest, InstanceFindsCachesAndForgetsTheSceneController) {
    EXPECT_EQ(DayTimeController::Instance(), nullptr);
    SceneObject* holder = engine.CreateObject("DayTime");
    holder->Hide();
    auto* first = holder->Add<DayTimeController>();
    EXPECT_EQ(DayTimeController::Instance(), first);  // hidden ones count
    engine.Destroy(holder);
    EXPECT_EQ(DayTimeController::Instance(), nullptr);
    auto* second = engine.CreateObject("DayTime2")->Add<DayTimeController>();
    EXPECT_EQ(DayTimeController::Instance(), second);
}

// ---------------------------------------------------------------- low-fuel warnings

namespace {
struct FuelWarningTest : FuelTest {
    GameManager* manager = nullptr;
    SceneObject* banner = nullptr;
    FuelWarning* warning = nullptr;
    void BuildWithBanner(bool enabled) {
        engine::Engine::BuildScope build(engine);
        Build(enabled);
        SceneObject* m = engine.CreateObject("Manager");
        manager = m->Add<GameManager>();
        manager->warningPanel = engine.CreateObject("WarningPanel", m)->Add<kits::Tween>();
        manager->warningPanelText =
            engine.CreateObject("WarningText", &manager->warningPanel->Object())
                ->Add<engine::Label>();
        banner = &manager->warningPanel->Object();
        warning = fuel->Object().Add<FuelWarning>();
    }
    std::string Banner() {
        return banner->ActiveInHierarchy() ? manager->warningPanelText->text : "";
    }
};
}  // namespace

TEST_F(FuelWarningTest, WarnsAtAQuarterAndATenthOfTheTankOnceEach) {
    BuildWithBanner(true);  // 100 units at 2 a second: a quarter at 37.5 s, a tenth at 45 s
    const std::string quarter = FuelWarning::kMarks[0].text, tenth = FuelWarning::kMarks[1].text;
    struct Mark {
        double at;
        std::string banner;
        int passed;
    };
    // The banner stays up 2.5 s each time and is not raised again in between.
    const Mark marks[] = {{1, "", 0},         {37.45, "", 0}, {37.55, quarter, 1},
                          {39.9, quarter, 1}, {40.2, "", 1},  {44.95, "", 1},
                          {45.05, tenth, 2},  {47.7, "", 2},  {49.4, "", 2}};
    for (const Mark& m : marks) {
        engine.RunGameSeconds(m.at - engine.Time());
        EXPECT_EQ(Banner(), m.banner) << m.at;
        EXPECT_EQ(warning->Passed(), m.passed) << m.at;
    }
    engine.RunGameSeconds(5);  // dry: the fail sequence, no further warning
    EXPECT_FALSE(fuel->enableFuelSystem);
    EXPECT_EQ(Banner(), "");
    EXPECT_EQ(warning->Passed(), 2);
}

TEST_F(FuelWarningTest, ATankSwitchedOffNeverWarns) {
    BuildWithBanner(false);
    engine.RunGameSeconds(60);
    EXPECT_EQ(warning->Passed(), 0);
    EXPECT_FALSE(banner->ActiveInHierarchy());
}
