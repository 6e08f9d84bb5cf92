// The level scripts and the zone entries that drive them: every career
// level's stages, the repeat latch and its two re-arms, the location drive,
// the race and the fallbacks for stored indices outside the lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/driving_scene.h"

using namespace drivingtest;

namespace {

// One zone entry of a level and what must hold afterwards.
struct Stage {
    const char* tag;  // "" enters nothing: time passes
    double runAfter;  // game seconds run after the entry, before the checks
    std::vector<const char*> shown;
    std::vector<const char*> hidden;
    bool completes = false;  // the next level's unlock flag is written
    bool countdown = false;  // a level countdown is running
    bool held = false;       // the truck's body is frozen on every axis
    int cutscene = -1;       // the cutscene that is playing, if any
};

struct LevelScript {
    int level;
    std::vector<const char*> shownAtStart;
    std::vector<const char*> hiddenAtStart;
    bool countdownAtStart;
    std::vector<Stage> stages;
};

// Every career level driven in order, one zone after the other.
const std::vector<LevelScript> kScripts = {
    {0, {"Final0"}, {}, false, {{"ParkingPoint", 0.1, {}, {}, true}}},
    {1,
     {"parkingPoint1Level2"},
     {"parkingPoint2Level2", "oilTankerLevel2"},
     false,
     {{"Trailer", 0.1, {"parkingPoint2Level2"}, {"parkingPoint1Level2"}, false, false, false, 0},
      {"ParkingPoint", 0.1, {}, {}, true}}},
    {2,
     {"FinishLine", "AITruck"},
     {"RaceCounter"},
     false,
     {{"ParkingPoint", 0.1, {"AITruck"}, {}, false},
      {"Level3FinishLine", 0.1, {}, {"AITruck"}, true}}},
    {3,
     {"parkingPoint1Level4"},
     {"parkingPoint2Level4"},
     false,
     {{"Trailer", 0.1, {"parkingPoint2Level4"}, {"parkingPoint1Level4"}, false, true},
      {"ParkingPoint", 0.1, {}, {}, true, true}}},
    {4,
     {"parkingPoint1Level5", "cargoObjectsLevel5"},
     {"parkingPoint2Level5"},
     false,
     {{"Trailer", 0.1, {"parkingPoint2Level5"}, {"parkingPoint1Level5"}},
      {"ParkingPoint", 0.1, {}, {"cargoObjectsLevel5"}, true}}},
    {5,
     {"parkingPoint1Level6"},
     {"parkingPoint2Level6"},
     false,
     {{"Trailer", 0.1, {"parkingPoint2Level6"}, {"parkingPoint1Level6"}},
      {"ParkingPoint", 0.1, {}, {}, true}}},
    {6,
     {"parkingPoint1Level7", "cargoObjectsLevel7"},
     {"parkingPoint2Level7"},
     false,
     {{"Trailer", 0.1, {"parkingPoint2Level7"}, {"parkingPoint1Level7"}, false, true},
      {"ParkingPoint", 0.1, {}, {"cargoObjectsLevel7"}, true, true}}},
    {7, {"Final7"}, {}, true, {{"ParkingPoint", 0.1, {}, {}, true, true}}},
    {8,
     {"parkingPoint1Level9"},
     {"parkingPoint2Level9", "oilTankerLevel9"},
     false,
     {{"Trailer",
       1.05,
       {"parkingPoint2Level9"},
       {"parkingPoint1Level9", "oilTankerLevel9"},
       false,
       false,
       true,
       1},
      // Released 1 s after the freeze.
      {"ParkingPoint", 1.0, {}, {}, true}}},
    {9,
     {"parkingPoint1Level10", "fruitCargoLevel10"},
     {"parkingPoint2Level10", "parkingPoint3Level10"},
     false,
     {{"Level10Petrol",
       1.05,
       {"parkingPoint2Level10"},
       {"parkingPoint1Level10", "parkingPoint3Level10"},
       false,
       false,
       true},
      // The latch re-arms 3 s after the petrol stop.
      {"", 2.0, {"parkingPoint2Level10"}, {"parkingPoint3Level10"}},
      {"Trailer", 0.1, {"parkingPoint3Level10"}, {"parkingPoint1Level10", "parkingPoint2Level10"}},
      {"ParkingPoint", 0.1, {}, {"fruitCargoLevel10"}, true}}},
    {10,
     {"parkingPoint1Level11", "cargoObjectsLevel11"},
     {"parkingPoint2Level11"},
     false,
     {{"Trailer", 0.1, {"parkingPoint2Level11"}, {"parkingPoint1Level11"}},
      {"ParkingPoint", 0.1, {}, {"cargoObjectsLevel11"}, true}}},
    {11,
     {"parkingPoint1Level12", "cargoObjectsLevel12"},
     {"parkingPoint2Level12", "parkingPoint3Level12"},
     false,
     {{"Trailer", 3.1, {"parkingPoint2Level12"}, {"parkingPoint1Level12", "parkingPoint3Level12"}},
      {"Level12Cargo",
       0.1,
       {"parkingPoint3Level12"},
       {"parkingPoint1Level12", "parkingPoint2Level12"},
       false,
       false,
       false,
       2},
      {"ParkingPoint", 0.1, {}, {"cargoObjectsLevel12"}, true}}},
    {12,
     {"parkingPoint1Level13", "cargoObjectsLevel13"},
     {"parkingPoint2Level13"},
     false,
     {{"Trailer", 1.05, {"parkingPoint2Level13"}, {"parkingPoint1Level13"}, false, false, true, 3},
      {"ParkingPoint", 1.0, {}, {"cargoObjectsLevel13"}, true}}},
};

class LevelsTest : public DrivingTest {
protected:
    bool Unlocked(int level) { return MyPrefsController::CheckIfLevelUnlocked(0, level) == 1; }
    bool CountdownRunning() { return engine.RoutineRunning(scene.script->timerCoroutine); }
    bool Held() { return scene.Body() && scene.Body()->Constraints() == engine::FreezeAll; }
    int PlayingCutscene() {
        for (size_t k = 0; k < scene.cutscenes->cutScenes.size(); ++k)
            if (scene.cutscenes->cutScenes[k]->Playing()) return static_cast<int>(k);
        return -1;
    }
    void Enter(const char* tag) { scene.Zones()->OnZoneEntered(tag); }

    // Shown flags of every object of the levels, the places and the panels,
    // the countdown, cutscenes, the driver's control and the store's coins.
    std::string Snapshot() {
        std::string out;
        for (SceneObject* root : engine.Roots())
            for (SceneObject* o : root->Hierarchy(true)) out += o->Shown() ? '1' : '0';
        out += CountdownRunning() ? 'T' : 't';
        out += std::to_string(PlayingCutscene());
        out += scene.inventory->spawnedVehicleRCC->canControl ? 'C' : 'c';
        out += std::to_string(MyPrefsController::GetCoins());
        return out;
    }
};

}  // namespace

TEST_F(LevelsTest, EveryLevelsStagesInOrder) {
    for (const LevelScript& script : kScripts) {
        SCOPED_TRACE("level index " + std::to_string(script.level));
        Career(script.level);
        ASSERT_NE(scene.Zones(), nullptr);
        for (size_t l = 0; l < scene.levelRoots.size(); ++l)
            EXPECT_EQ(scene.levelRoots[l]->Shown(), static_cast<int>(l) == script.level);
        for (const char* n : script.shownAtStart) EXPECT_TRUE(scene.Shown(n)) << n;
        for (const char* n : script.hiddenAtStart) EXPECT_FALSE(scene.Shown(n)) << n;
        EXPECT_EQ(CountdownRunning(), script.countdownAtStart);
        EXPECT_FALSE(scene.Shown("RaceCounter"));
        for (const Stage& stage : script.stages) {
            SCOPED_TRACE(stage.tag);
            if (*stage.tag) Enter(stage.tag);
            Run(stage.runAfter);
            for (const char* n : stage.shown) EXPECT_TRUE(scene.Shown(n)) << n;
            for (const char* n : stage.hidden) EXPECT_FALSE(scene.Shown(n)) << n;
            EXPECT_EQ(Unlocked(script.level + 1), stage.completes);
            EXPECT_EQ(CountdownRunning(), stage.countdown);
            EXPECT_EQ(Held(), stage.held);
            EXPECT_EQ(PlayingCutscene(), stage.cutscene);
            if (stage.cutscene >= 0) {
                EXPECT_FALSE(scene.Shown("RccCamera"));
                EXPECT_TRUE(scene.Shown("CinemachineCamera"));
                scene.cutscenes->cutScenes[static_cast<size_t>(stage.cutscene)]->Stop();
                scene.cutscenes->EndCutScene();
            }
        }
        // Unlocks are per level: reset them for the next case.
        store.SetInt("Mode0Level" + std::to_string(script.level + 1) + "Unlocked", 0);
    }
}

TEST_F(LevelsTest, ZonesOfOtherLevelsChangeNothingAndLeaveTheLatchClear) {
    const std::vector<std::string> stageTags = {"Trailer", "Level10Petrol", "Level12Cargo",
                                                "Level3FinishLine", "Nowhere"};
    for (const LevelScript& script : kScripts) {
        SCOPED_TRACE("level index " + std::to_string(script.level));
        Career(script.level);
        Run(1.5);  // typing done, traffic and countdown display settled
        const std::string before = Snapshot();
        const Stage* first = nullptr;
        for (const Stage& s : script.stages)
            if (*s.tag && std::string(s.tag) != "ParkingPoint") {
                first = &s;
                break;
            }
        for (const std::string& tag : stageTags) {
            if (first && tag == first->tag) continue;
            // The second stage of level indices 9 and 11 acts if reached
            // first; in the scene its zone is hidden until then.
            if (script.level == 9 && tag == "Trailer") continue;
            if (script.level == 11 && tag == "Level12Cargo") continue;
            Enter(tag.c_str());
            Run(0.1);
            EXPECT_EQ(Snapshot(), before) << tag;
        }
        if (first) {  // the latch is still clear: the level's own first stage acts
            Enter(first->tag);
            Run(first->runAfter);
            for (const char* n : first->shown) EXPECT_TRUE(scene.Shown(n)) << n;
            for (const char* n : first->hidden) EXPECT_FALSE(scene.Shown(n)) << n;
        }
    }
}

TEST_F(LevelsTest, FinalZoneFirstCompletesWhateverTheStage) {
    // The final zone ignores the latch: entered before the first stage (its
    // zone is hidden in play, so only a scene control could do this), it
    // still completes, and the first stage still acts afterwards.
    Career(4);
    Enter("ParkingPoint");
    EXPECT_TRUE(Unlocked(5));
    EXPECT_FALSE(scene.Shown("cargoObjectsLevel5"));
    Enter("Trailer");
    EXPECT_TRUE(scene.Shown("parkingPoint2Level5"));
}

TEST_F(LevelsTest, LatchMakesTheFirstStageOneShot) {
    Career(3);
    Enter("Trailer");
    engine::RoutineHandle first = scene.script->timerCoroutine;
    ASSERT_TRUE(CountdownRunning());
    Run(5);
    Enter("Trailer");
    EXPECT_EQ(scene.script->timerCoroutine, first);  // one countdown only
    EXPECT_EQ(engine.RoutineCount(), 1u);

    Career(1);
    Enter("Trailer");
    scene.cutscenes->cutScenes[0]->Stop();
    Run(10);  // level index 1 never re-arms
    Enter("Trailer");
    EXPECT_EQ(PlayingCutscene(), -1);
}

TEST_F(LevelsTest, SecondStageBeforeTheReArmIsIgnoredAndActsAfterIt) {
    struct ReArm {
        int level;
        const char* first;
        const char* second;
        const char* shownBySecond;
    };
    const ReArm cases[] = {{9, "Level10Petrol", "Trailer", "parkingPoint3Level10"},
                           {11, "Trailer", "Level12Cargo", "parkingPoint3Level12"}};
    for (const ReArm& c : cases) {
        SCOPED_TRACE(c.level);
        Career(c.level);
        Enter(c.first);
        Run(2.9);
        Enter(c.second);
        EXPECT_FALSE(scene.Shown(c.shownBySecond)) << "acted before the re-arm";
        Run(0.2);
        Enter(c.second);
        EXPECT_TRUE(scene.Shown(c.shownBySecond));
        // Re-armed once only: the stage after it is one-shot again.
        Run(5);
        scene.Find(c.shownBySecond)->Hide();
        Enter(c.second);
        EXPECT_FALSE(scene.Shown(c.shownBySecond));
    }
    EXPECT_TRUE(engine::LogContains("--------x"));
}

TEST_F(LevelsTest, CargoExchangeTakesTheWheelUntilItsOk) {
    Career(11);
    Enter("Trailer");
    Run(3.1);
    Enter("Level12Cargo");
    EXPECT_FALSE(scene.inventory->spawnedVehicleRCC->canControl);
    scene.cutscenes->Level12ShowOK();
    EXPECT_EQ(engine.TimeScale(), 0.0f);
    scene.cutscenes->Level12OKPressed();
    EXPECT_EQ(engine.TimeScale(), 1.0f);
    EXPECT_TRUE(scene.inventory->spawnedVehicleRCC->canControl);
}

TEST_F(LevelsTest, FinalZoneHidesTheCargoEvenAfterACompletion) {
    Career(4);
    Enter("ParkingPoint");
    Run(3);
    scene.Find("cargoObjectsLevel5")->Show();
    engine::LogCapture log;
    Enter("ParkingPoint");
    EXPECT_FALSE(scene.Shown("cargoObjectsLevel5"));
    EXPECT_TRUE(log.Contains("complete function called again"));
}

TEST_F(LevelsTest, CareerStartShowsItsLevelSpawnsTypesAndShowsTheMinimap) {
    Career(0);
    ASSERT_NE(scene.Truck(), nullptr);
    EXPECT_EQ(scene.Truck()->name, "Truck0");  // no stored truck: truck 0
    EXPECT_EQ(scene.Truck()->Parent(), nullptr);
    EXPECT_EQ(scene.script->currentSpawnPosition, scene.Find("Spawn0"));
    EXPECT_NEAR(Distance(scene.Truck()->Position(), scene.Find("Spawn0")->Position()), 0, 0.05f);
    EXPECT_TRUE(scene.Shown("Minimap1"));
    EXPECT_FALSE(scene.Shown("LocationMap"));
    EXPECT_FALSE(scene.Shown("RaceCounter"));
    for (SceneObject* place : scene.places) EXPECT_FALSE(place->Shown());
    Run(1);
    EXPECT_EQ(scene.objectives->objectiveTextField->text, "Objective 0");
    EXPECT_EQ(scene.manager->Player, scene.Truck());
    EXPECT_EQ(scene.hud->hudSystem->PlayerController, scene.Truck());
    EXPECT_EQ(kits::TruckController::ActivePlayerVehicle(), scene.inventory->spawnedVehicleRCC);

    MyPrefsController::SetCurrentPlayer(1);
    Career(5);
    EXPECT_EQ(scene.Truck()->name, "Truck1");
}

TEST_F(LevelsTest, StoredIndicesOutsideTheListsFallBackAndSaySo) {
    struct Case {
        int level, truck;
        const char* logLine;
    };
    const Case cases[] = {{13, 0, "stored level 13 is not a level; using 0"},
                          {-1, 0, "stored level -1 is not a level; using 0"},
                          {2147483647, 0, "stored level 2147483647"},
                          {0, 7, "stored truck 7 is not a truck; using 0"},
                          {0, -3, "stored truck -3 is not a truck; using 0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logLine);
        engine::LogCapture log;
        MyPrefsController::SetCurrentPlayer(c.truck);
        Career(c.level);
        EXPECT_TRUE(log.Contains(c.logLine));
        EXPECT_TRUE(scene.levelRoots[0]->Shown());
        ASSERT_NE(scene.Truck(), nullptr);
        EXPECT_EQ(scene.Truck()->name, "Truck0");
        EXPECT_EQ(scene.script->currentSpawnPosition, scene.Find("Spawn0"));
        // The store is put right too, so the zones and the label agree with the level played.
        EXPECT_EQ(MyPrefsController::GetCurrentLevel(), 0);
        EXPECT_EQ(MyPrefsController::GetCurrentPlayer(), 0);
        Run(2.5);
        engine.RunFrames(2);
    }
    // An empty truck list spawns nothing and nothing else breaks.
    MyPrefsController::SetCurrentPlayer(0);
    SceneOptions none;
    none.trucks.clear();
    Load(0, 3, none);
    EXPECT_EQ(scene.Truck(), nullptr);
    scene.hud->ResetVehicle();
    scene.hud->LevelPaused();
    scene.hud->LevelResume();
    Run(4);
}

TEST_F(LevelsTest, StopTimerWithoutACountdownChangesNothing) {
    Career(0);
    Run(1.5);
    scene.Find("Timer")->Show();
    scene.script->StopTimer();
    EXPECT_TRUE(scene.Shown("Timer"));
}

// ---------------------------------------------------------------- location mode

TEST_F(LevelsTest, LocationDriveFromStartToDestination) {
    MyPrefsController::SetLocation1(0);
    MyPrefsController::SetLocation2(1);
    Load(1, 2);
    EXPECT_TRUE(scene.Shown("LocationMap"));
    EXPECT_FALSE(scene.Shown("Minimap1"));
    EXPECT_FALSE(scene.Shown("PlaceZone0"));
    EXPECT_TRUE(scene.Shown("PlaceZone1"));
    EXPECT_TRUE(scene.Shown("Place0"));
    EXPECT_TRUE(scene.Shown("Place1"));
    EXPECT_FALSE(scene.Shown("Place2"));
    for (SceneObject* root : scene.levelRoots) EXPECT_FALSE(root->Shown());
    EXPECT_EQ(scene.script->currentSpawnPosition, scene.Find("PlaceSpawn0"));
    EXPECT_NEAR(Distance(scene.Truck()->Position(), scene.Find("PlaceSpawn0")->Position()), 0,
                0.05f);
    Run(3);
    EXPECT_EQ(scene.objectives->objectiveTextField->text,
              "Deliver this cargo from Harbour to Quarry");

    // Only the delivery zone acts; the career's stage zones do nothing.
    const std::string before = Snapshot();
    for (const char* tag : {"Trailer", "Level10Petrol", "Level12Cargo", "Level3FinishLine"}) {
        Enter(tag);
        Run(0.1);
    }
    EXPECT_EQ(Snapshot(), before);
    Enter("ParkingPoint");
    EXPECT_EQ(MyPrefsController::GetCoins(), 3000);  // the stored career level's reward
    for (int l = 0; l <= 13; ++l) EXPECT_FALSE(Unlocked(l));
}

TEST_F(LevelsTest, LocationDriveWithTheSamePlaceTwiceKeepsItsZone) {
    MyPrefsController::SetLocation1(2);
    MyPrefsController::SetLocation2(2);
    Load(1, 0);
    EXPECT_TRUE(scene.Shown("PlaceZone2"));
    EXPECT_TRUE(scene.Shown("Place2"));
    Run(3);
    EXPECT_EQ(scene.objectives->objectiveTextField->text, "Deliver this cargo from Farm to Farm");
}

TEST_F(LevelsTest, LocationDriveWithStoredPlacesOutsideTheListUsesTheFirstPair) {
    engine::LogCapture log;
    MyPrefsController::SetLocation1(9);
    MyPrefsController::SetLocation2(-4);
    Load(1, 0);
    EXPECT_TRUE(log.Contains("stored start place 9 is not a place; using 0"));
    EXPECT_TRUE(log.Contains("stored destination -4 is not a place; using 1"));
    EXPECT_EQ(scene.script->currentSpawnPosition, scene.Find("PlaceSpawn0"));
    EXPECT_TRUE(scene.Shown("PlaceZone1"));
    Run(3);
    EXPECT_EQ(scene.objectives->objectiveTextField->text,
              "Deliver this cargo from Harbour to Quarry");
}

TEST_F(LevelsTest, OtherModesIgnoreEveryZone) {
    Load(5, 0);
    Run(3);
    const std::string before = Snapshot();
    for (const char* tag : {"ParkingPoint", "Trailer", "Level3FinishLine"}) Enter(tag);
    Run(3);
    EXPECT_EQ(Snapshot(), before);
}

// ---------------------------------------------------------------- the race

class RaceTest : public LevelsTest {
protected:
    void SetUp() override { Career(2); }
    kits::PathFollower* Mover() { return scene.opponent->Object().Get<kits::PathFollower>(); }
    bool TyresTurn() {
        for (engine::Animation* t : scene.opponent->tyres)
            if (!t->Enabled()) return false;
        return true;
    }
};

TEST_F(RaceTest, StartHidesTheDashboardAndThenTheTraffic) {
    EXPECT_FALSE(scene.Shown("StartEngine"));
    EXPECT_FALSE(scene.Shown("KillPanel"));
    EXPECT_FALSE(scene.Shown("Gear"));
    EXPECT_TRUE(scene.Shown("Traffic"));  // the HUD's start shows it
    Run(0.3);
    EXPECT_FALSE(scene.Shown("Traffic"));
    EXPECT_FALSE(Mover()->Moving());
    EXPECT_FALSE(TyresTurn());
}

TEST_F(RaceTest, CountdownAfterOkReleasesTheOpponentFourSecondsLater) {
    PressOk();
    bool engineBefore = scene.inventory->spawnedVehicleRCC->engineRunning;
    struct Tick {
        double at;
        const char* text;
        bool counterShown;
        bool released;
    };
    const Tick ticks[] = {{0.0, "3", true, false},     {0.95, "3", true, false},
                          {1.0, "2", true, false},     {2.0, "1", true, false},
                          {3.0, "GO...", true, false}, {3.95, "GO...", true, false},
                          {4.0, "GO...", false, true}};
    double now = 0;
    for (const Tick& t : ticks) {
        SCOPED_TRACE(t.at);
        Run(t.at - now);
        now = t.at;
        EXPECT_EQ(scene.script->raceCounterTextLevel3->text, t.text);
        EXPECT_EQ(scene.Shown("RaceCounter"), t.counterShown);
        EXPECT_EQ(Mover()->Moving(), t.released);
        EXPECT_EQ(TyresTurn(), t.released);
        if (t.at >= 3.0)  // the player's engine is toggled at "GO..."
            EXPECT_NE(scene.inventory->spawnedVehicleRCC->engineRunning, engineBefore);
        else
            EXPECT_EQ(scene.inventory->spawnedVehicleRCC->engineRunning, engineBefore);
    }
}

TEST_F(RaceTest, EveryOkPressStartsAnotherCountdown) {
    PressOk();
    Run(1.5);
    ASSERT_TRUE(scene.okButton->Click());
    EXPECT_EQ(scene.script->raceCounterTextLevel3->text, "3");
    Run(1.0);
    EXPECT_EQ(scene.script->raceCounterTextLevel3->text, "2");  // the first one's "1" came and went
}

TEST_F(RaceTest, WonWhenThePlayerCrossesTheFinishFirst) {
    PressOk();
    Run(4.1);
    Enter("Level3FinishLine");
    EXPECT_FALSE(scene.opponent->Object().Shown());
    Run(2.6);
    EXPECT_TRUE(scene.Shown("CompletePanel"));
    EXPECT_EQ(MyPrefsController::GetCoins(), 3000);
    EXPECT_TRUE(Unlocked(3));
    engine::LogCapture log;
    Enter("Level3FinishLine");  // crossing again does nothing
    Run(3);
    EXPECT_FALSE(log.Contains("complete function called again"));
    EXPECT_FALSE(scene.Shown("FailPanel"));
}

TEST_F(RaceTest, LostWhenTheOpponentReachesTheFinish) {
    PressOk();
    Run(4.1);
    SceneObject* ai = &scene.opponent->Object();
    Vec3 finish = scene.Find("FinishLine")->Position();
    // The opponent drives into the finish zone (moved by code, as its mover does).
    for (int i = 0; i <= 30; ++i) {
        ai->SetPosition(Lerp({finish.x - 20, finish.y + 0.5f, finish.z}, finish,
                             static_cast<float>(i) / 30.0f));
        engine.Frame();
    }
    EXPECT_FALSE(scene.Shown("FailPanel"));
    Run(2.0);
    EXPECT_TRUE(scene.Shown("FailPanel"));
    EXPECT_FALSE(Unlocked(3));
}

TEST_F(RaceTest, LostWhenTheOpponentTouchesThePlayer) {
    PressOk();
    Run(4.1);
    ASSERT_TRUE(Mover()->Moving());
    SceneObject* ai = &scene.opponent->Object();
    SceneObject* truck = scene.Truck();
    Vec3 side = truck->Position() + Vec3{2.6f, 1.0f, 0};
    for (int i = 0; i <= 20 && Mover()->Moving(); ++i) {
        ai->SetPosition(Lerp(side + Vec3{10, 0, 0}, side, static_cast<float>(i) / 20.0f));
        engine.Frame();
    }
    EXPECT_FALSE(Mover()->Moving());  // stopped where it is
    Vec3 stoppedAt = ai->Position();
    EXPECT_FALSE(scene.Shown("FailPanel"));
    Run(2.05);
    EXPECT_TRUE(scene.Shown("FailPanel"));
    EXPECT_NEAR(Distance(ai->Position(), stoppedAt), 0, 1e-4);
}
