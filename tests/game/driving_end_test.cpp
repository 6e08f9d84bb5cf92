// How a drive ends: the complete and fail sequences and their timing, the
// rewards, the level countdown, and the level manager's own end toolkit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/frontend/Achivements.h"
#include "kits/vehicle/Trailer.h"
#include "tests/game/driving_scene.h"
#include "tests/game/recording_store.h"

using namespace drivingtest;

namespace {

class EndTest : public DrivingTest {
protected:
    // The complete sequence as the final zone starts it, hosted by the truck.
    void Complete() { scene.Zones()->StartRoutine(scene.end->LevelCompleted()); }
    void Fail(engine::Component* host) { host->StartRoutine(scene.end->LevelFailed()); }
};

}  // namespace

TEST_F(EndTest, CompleteSequenceStepByStep) {
    SceneOptions withTrailer;
    withTrailer.tweak = [](engine::Engine& e, DrivingScene&) {
        SceneObject* trailer = e.CreateObject("Trailer");
        trailer->SetPosition({0, 1, -30});
        trailer->Add<kits::Trailer>();
    };
    Load(0, 0, withTrailer);
    Run(3.1);  // the trailer look-up
    ASSERT_EQ(scene.inventory->spawnedTrailer, scene.Find("Trailer"));
    scene.Truck()->Get<engine::RigidBody>()->SetVelocity({0, 0, 5});
    ASSERT_FALSE(scene.Shown("CompleteSet"));  // hidden at the start

    Complete();
    // At once: the result is recorded and the truck stopped.
    EXPECT_EQ(MyPrefsController::GetCoins(), 1000);
    EXPECT_EQ(MyPrefsController::CheckIfLevelUnlocked(0, 1), 1);
    EXPECT_FALSE(scene.inventory->spawnedVehicleRCC->canControl);
    EXPECT_NEAR(scene.Body()->Velocity().z, 0, 1e-3);
    engine.Frame();
    EXPECT_EQ(scene.manager->LevelScore->text, "1000");  // within a frame
    EXPECT_EQ(scene.manager->TotlelScore->text, "1000");

    Run(1.95);
    EXPECT_FALSE(scene.Shown("BlackOverlay"));
    EXPECT_TRUE(scene.Shown("Trailer"));
    Run(0.05);  // 2 s: blackout, trailer gone, presentation view
    EXPECT_TRUE(scene.Shown("BlackOverlay"));
    EXPECT_FALSE(scene.Shown("Trailer"));
    EXPECT_FALSE(scene.Shown("HudCanvas"));
    EXPECT_FALSE(scene.Shown("RccCanvas"));
    EXPECT_FALSE(scene.Shown("RccCamera"));
    EXPECT_FALSE(scene.Shown("Minimap1"));
    EXPECT_TRUE(scene.Shown("CinemachineCamera"));
    EXPECT_TRUE(scene.Shown("CompleteSet"));
    EXPECT_NEAR(Distance(scene.Truck()->Position(), scene.Find("PresentationSpot")->Position()), 0,
                0.05f);
    EXPECT_NEAR(std::abs(scene.Truck()->Rotation().YawDegrees()), 180, 1.0f);
    EXPECT_FALSE(scene.Shown("CompletePanel"));

    Run(0.45);
    EXPECT_FALSE(scene.Shown("CompletePanel"));
    Run(0.05);  // 2.5 s after the request
    EXPECT_TRUE(scene.Shown("CompletePanel"));
    EXPECT_FALSE(scene.Shown("BlackOverlay"));
    EXPECT_TRUE(scene.end->levelCompleteSound->IsPlaying());
    EXPECT_EQ(engine.TimeScale(), 1.0f);  // the end panels leave time running
}

TEST_F(EndTest, SecondCompleteOnlyWritesTheLogLine) {
    Career(4);
    Complete();
    Run(3);
    engine::LogCapture log;
    scene.end->levelCompletePanel->Hide();
    Complete();
    Run(3);
    EXPECT_TRUE(log.Contains("complete function called again"));
    EXPECT_EQ(MyPrefsController::GetCoins(), 5000);
    EXPECT_FALSE(scene.Shown("CompletePanel"));
}

TEST_F(EndTest, RewardsAndUnlocksByLevel) {
    struct Case {
        int mode, level, reward;
        bool unlocksNext;
    };
    const Case cases[] = {
        {0, 0, 1000, true}, {0, 1, 1500, true},  {0, 2, 3000, true},  {0, 3, 3500, true},
        {0, 4, 5000, true}, {0, 5, 5500, true},  {0, 6, 7000, true},  {0, 7, 7500, true},
        {0, 8, 9000, true}, {0, 9, 9500, true},  {0, 10, 777, true},  {0, 11, 777, true},
        {0, 12, 777, true}, {1, 2, 3000, false}, {1, 11, 777, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
        int before = MyPrefsController::GetCoins();
        Load(c.mode, c.level);
        Complete();
        engine.Frame();
        EXPECT_EQ(MyPrefsController::GetCoins() - before, c.reward);
        EXPECT_EQ(scene.end->totalReward, c.reward);
        EXPECT_EQ(scene.manager->LevelScore->text, std::to_string(c.reward));
        EXPECT_EQ(MyPrefsController::CheckIfLevelUnlocked(0, c.level + 1), c.unlocksNext ? 1 : 0);
        store.SetInt("Mode0Level" + std::to_string(c.level + 1) + "Unlocked", 0);
    }
}

// "UnlockedLevels" counts the career levels finished in order, and only the
// real level end moves it in play.
TEST_F(EndTest, TheLevelEndKeepsTheCountOfLevelsFinishedInOrder) {
    struct Case {
        const char* name;
        int mode, level, stored, expected;
    };
    const Case cases[] = {
        {"the first level", 0, 0, 0, 1},
        {"the next level in order", 0, 2, 2, 3},
        {"a count left behind catches up", 0, 4, 2, 5},
        {"a level finished before", 0, 2, 5, 5},
        {"location mode counts nothing", 1, 4, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.SetInt("UnlockedLevels", c.stored);
        Load(c.mode, c.level);
        Complete();
        EXPECT_EQ(store.GetInt("UnlockedLevels"), c.expected);
    }
    // Stored levels the menus never write: no overflow, no count from nothing.
    store.SetInt("UnlockedLevels", 0);
    GameEndController::KeepUnlockedLevels(-1);
    EXPECT_EQ(store.GetInt("UnlockedLevels"), 0);
    GameEndController::KeepUnlockedLevels(std::numeric_limits<int>::max());
    EXPECT_EQ(store.GetInt("UnlockedLevels"), std::numeric_limits<int>::max());
}

// The unlock, the count and the reward land together, or not at all.
TEST_F(EndTest, ACompletionIsOneTransactionAndARefusedOneRecordsNothing) {
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "saved");
        storetest::RecordingStore recording;
        engine::InstallStore(&recording);
        Career(3);
        recording.looseWrites.clear();
        recording.refuseCommits = refused;
        Complete();
        EXPECT_EQ(recording.commits, refused ? 0 : 1);
        EXPECT_TRUE(recording.looseWrites.empty())
            << recording.looseWrites.size() << " writes on their own, first "
            << recording.looseWrites.front();
        EXPECT_EQ(MyPrefsController::CheckIfLevelUnlocked(0, 4), refused ? 0 : 1);
        EXPECT_EQ(MyPrefsController::GetCoins(), refused ? 0 : 3500);
        EXPECT_EQ(recording.GetInt("UnlockedLevels"), refused ? 0 : 4);
        engine::InstallStore(&store);
    }
}

// Played through, the milestones of the achievements panel come within
// reach, and each one passed waits to be claimed once.
TEST_F(EndTest, MilestonesReachedInPlayCanBeClaimedOnTheAchievementsPanel) {
    int rewards = 0;
    for (int level = 0; level <= 6; ++level) {
        Career(level);
        Complete();
        rewards += GameEndController::RewardForLevel(level, 0);
    }
    EXPECT_EQ(store.GetInt("UnlockedLevels"), 7);

    SceneObject* panel = engine.CreateObject("Achievements");
    auto* achievements = panel->Add<Achivements>();
    for (int i = 0; i < 4; ++i) {
        Torvik t;
        t.Claim = engine.CreateObject("Claim" + std::to_string(i), panel);
        t.UnClaim = engine.CreateObject("UnClaim" + std::to_string(i), panel);
        t.Mark = engine.CreateObject("Mark" + std::to_string(i), panel);
        t.Claim->Hide();
        t.Mark->Hide();
        achievements->Array.push_back(t);
    }
    engine.Frame();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(achievements->Array[static_cast<size_t>(i)].Claim->Shown(), i < 2) << i;
    for (int tap = 0; tap < 3; ++tap) achievements->Claim1();
    EXPECT_EQ(MyPrefsController::GetCoins(), rewards + 100);
    EXPECT_TRUE(achievements->Array[0].Mark->Shown());
    EXPECT_TRUE(achievements->Array[1].Mark->Shown());
    EXPECT_FALSE(achievements->Array[2].Mark->Shown());
}

TEST_F(EndTest, FailPanelTwoSecondsAfterEveryRequest) {
    Career(0);
    scene.Find("Minimap1")->Show();
    Fail(scene.end);
    EXPECT_FALSE(scene.Shown("Minimap1"));
    EXPECT_FALSE(scene.inventory->spawnedVehicleRCC->canControl);
    Run(1.95);
    EXPECT_FALSE(scene.Shown("FailPanel"));
    Run(0.05);
    EXPECT_TRUE(scene.Shown("FailPanel"));
    // No guard: a later request shows it again after its own wait; nothing is paid.
    scene.end->levelFailPanel->Hide();
    Fail(scene.end);
    Run(2.0);
    EXPECT_TRUE(scene.Shown("FailPanel"));
    EXPECT_EQ(MyPrefsController::GetCoins(), 0);
}

TEST_F(EndTest, FailStopsWithItsHost) {
    Career(4);
    // A fail raised by a cargo piece ends if the load is hidden first.
    SceneObject* piece = scene.engine->CreateObject("Piece", scene.Find("cargoObjectsLevel5"));
    auto* host = piece->Add<CargoItemController>();
    Fail(host);
    Run(1);
    scene.Find("cargoObjectsLevel5")->Hide();
    Run(2);
    EXPECT_FALSE(scene.Shown("FailPanel"));
}

TEST_F(EndTest, FailAfterCompleteStillShowsItsPanel) {
    Career(0);
    Complete();
    Run(3);
    Fail(scene.end);
    Run(2);
    EXPECT_TRUE(scene.Shown("CompletePanel"));
    EXPECT_TRUE(scene.Shown("FailPanel"));
}

// ---------------------------------------------------------------- countdown

TEST_F(EndTest, CountdownReadsMinutesAndSecondsAndFailsWhenItReadsZero) {
    Career(0);
    scene.script->timerCoroutine = scene.script->StartRoutine(scene.hud->_StartTimer(65));
    Run(0.95);
    EXPECT_FALSE(scene.Shown("Timer"));
    std::vector<std::string> read;
    std::vector<std::string> expected;
    for (int s = 65; s >= 0; --s)
        expected.push_back(std::to_string(s / 60) + (s % 60 < 10 ? ":0" : ":") +
                           std::to_string(s % 60));
    for (int tick = 0; tick <= 65; ++tick) {
        Run(tick == 0 ? 0.05 : 1.0);
        EXPECT_TRUE(scene.Shown("Timer"));
        read.push_back(scene.hud->timerText->text);
        // The fail sequence starts with the tick that shows 0:00, not earlier.
        EXPECT_EQ(scene.inventory->spawnedVehicleRCC->canControl, tick < 65) << read.back();
    }
    EXPECT_EQ(read, expected);
    EXPECT_EQ(read.front(), "1:05");
    EXPECT_EQ(read[5], "1:00");
    EXPECT_EQ(read[6], "0:59");
    Run(1.95);
    EXPECT_FALSE(scene.Shown("FailPanel"));
    Run(0.05);
    EXPECT_TRUE(scene.Shown("FailPanel"));  // 2 s after 0:00
    EXPECT_TRUE(scene.Shown("FailReason"));
    EXPECT_EQ(scene.manager->levelFailReasonText->text,
              GameEndController::FailReasonText(FailReason::TimeUp));
    EXPECT_EQ(scene.hud->timerText->text, "0:00");
    EXPECT_FALSE(engine.RoutineRunning(scene.script->timerCoroutine));
}

TEST_F(EndTest, PausingDelaysTheCountdownByThePause) {
    Career(0);
    scene.script->timerCoroutine = scene.script->StartRoutine(scene.hud->_StartTimer(5));
    Run(2.5);
    EXPECT_EQ(scene.hud->timerText->text, "0:04");
    scene.hud->LevelPaused();
    Run(10);  // ten seconds of real time, none of game time
    EXPECT_EQ(scene.hud->timerText->text, "0:04");
    scene.hud->LevelResume();
    Run(3.45);
    EXPECT_EQ(scene.hud->timerText->text, "0:01");
    EXPECT_TRUE(scene.inventory->spawnedVehicleRCC->canControl);
    Run(0.05);  // 6 s of game time, 16 s of real time, after the start
    EXPECT_EQ(scene.hud->timerText->text, "0:00");
    EXPECT_FALSE(scene.inventory->spawnedVehicleRCC->canControl);
}

// Any other way of losing stops the clock where it stood: the panel is seen
// over the time that was left, and no second fail follows when it runs out.
TEST_F(EndTest, FailHoldsTheCountdownAtTheTimeLeft) {
    Career(0);
    scene.script->timerCoroutine = scene.script->StartRoutine(scene.hud->_StartTimer(20));
    Run(5.5);
    EXPECT_EQ(scene.hud->timerText->text, "0:16");
    Fail(scene.end);
    Run(30);
    EXPECT_TRUE(scene.Shown("FailPanel"));
    EXPECT_TRUE(scene.Shown("Timer"));
    EXPECT_EQ(scene.hud->timerText->text, "0:16");
    EXPECT_FALSE(engine.RoutineRunning(scene.script->timerCoroutine));
    EXPECT_FALSE(scene.Shown("FailReason"));  // a fail without a cause has no reason line
}

TEST_F(EndTest, TimedLevelCountsFromThreeHundredFiftyAndStopsAtCompletion) {
    Career(3);
    scene.Zones()->OnZoneEntered("Trailer");
    Run(1.0);
    EXPECT_EQ(scene.hud->timerText->text, "5:50");
    Run(1.0);
    EXPECT_EQ(scene.hud->timerText->text, "5:49");
    scene.Zones()->OnZoneEntered("ParkingPoint");
    Run(2.0);
    EXPECT_FALSE(scene.Shown("Timer"));
    EXPECT_FALSE(engine.RoutineRunning(scene.script->timerCoroutine));
    Run(400);
    EXPECT_FALSE(scene.Shown("FailPanel"));
}

TEST_F(EndTest, CountdownOfOddValuesDoesNotBreak) {
    Career(0);
    for (float s : {0.0f, -3.0f, 2.5f, 1e30f}) {
        engine::RoutineHandle h = scene.script->StartRoutine(scene.hud->_StartTimer(s));
        Run(3.5);
        scene.script->StopRoutine(h);
    }
    EXPECT_EQ(scene.hud->timerText->text.substr(0, 11), "2147483647:");  // minutes saturate
}

// ---------------------------------------------------------------- the manager's toolkit

TEST_F(EndTest, ManagerLabelsTheLevelAndShowsOnlyItsRoot) {
    Career(0);
    EXPECT_EQ(scene.manager->levelText->text, "LEVEL 1");
    EXPECT_EQ(scene.manager->currentLevel, 0);
    EXPECT_TRUE(scene.levelRoots[0]->Shown());
    for (size_t l = 1; l < scene.levelRoots.size(); ++l) EXPECT_FALSE(scene.levelRoots[l]->Shown());
    EXPECT_FALSE(scene.Shown("Timer"));
    EXPECT_FALSE(scene.Shown("WarningPanel"));
    EXPECT_FALSE(scene.Shown("ManagerTypeSound"));
    EXPECT_FALSE(scene.Shown("CutsceneRig"));
    EXPECT_TRUE(scene.Shown("MainCanvas"));
    Career(12);
    EXPECT_EQ(scene.manager->levelText->text, "LEVEL 13");
}

TEST_F(EndTest, ManagerEndsTheMissionOnce) {
    Career(4);
    store.SetInt("UnlockedLevels", 2);
    scene.Find("Minimap1")->Show();
    scene.manager->LevelCompleted();
    EXPECT_EQ(store.GetInt("UnlockedLevels"), 3);
    EXPECT_EQ(engine.TimeScale(), 0.0f);
    EXPECT_TRUE(scene.Shown("ManagerCompletePanel"));
    EXPECT_FALSE(scene.Shown("Minimap1"));
    engine.SetTimeScale(0.5f);
    scene.manager->LevelFailed();
    scene.manager->LevelFailed(std::string("Out of fuel"));
    scene.manager->LevelCompleted();
    EXPECT_FALSE(scene.Shown("ManagerFailPanel"));
    EXPECT_FALSE(scene.Shown("FailReason"));
    EXPECT_EQ(store.GetInt("UnlockedLevels"), 3);
    EXPECT_EQ(engine.TimeScale(), 0.5f);

    Career(4);
    store.SetInt("UnlockedLevels", 5);
    scene.manager->LevelCompleted();
    EXPECT_EQ(store.GetInt("UnlockedLevels"), 5);

    Career(4);
    scene.Find("Minimap1")->Show();
    scene.manager->LevelFailed(std::string("Out of fuel"));
    EXPECT_TRUE(scene.Shown("ManagerFailPanel"));
    EXPECT_TRUE(scene.Shown("FailReason"));
    EXPECT_EQ(scene.manager->levelFailReasonText->text, "Out of fuel");
    EXPECT_TRUE(scene.Shown("Minimap1"));  // this variant leaves the minimap alone
    EXPECT_EQ(engine.TimeScale(), 0.0f);

    Career(4);
    store.SetInt("UnlockedLevels", 2147483647);
    store.SetInt("CurrentLevel", 2147483647);
    scene.manager->LevelCompleted();
    EXPECT_EQ(store.GetInt("UnlockedLevels"), 2147483647);
}

TEST_F(EndTest, WarningBannerWaitsForTimeToRun) {
    Career(0);
    scene.hud->LevelPaused();
    scene.manager->EnableWarningPanel("Low fuel");
    EXPECT_TRUE(scene.Shown("WarningPanel"));
    EXPECT_EQ(scene.manager->warningPanelText->text, "Low fuel");
    EXPECT_EQ(scene.manager->warningPanel->Direction(), 1);
    Run(5);  // paused: stays up
    EXPECT_TRUE(scene.Shown("WarningPanel"));
    scene.hud->LevelResume();
    Run(1.5);
    EXPECT_EQ(scene.manager->warningPanel->Direction(), -1);
    Run(0.95);
    EXPECT_TRUE(scene.Shown("WarningPanel"));
    Run(0.05);
    EXPECT_FALSE(scene.Shown("WarningPanel"));

    // A new warning while one is up starts over with the banner still shown.
    scene.manager->EnableWarningPanel("One");
    Run(2.0);
    scene.manager->EnableWarningPanel("Two");
    EXPECT_EQ(scene.manager->warningPanel->Direction(), 1);
    Run(2.0);
    EXPECT_TRUE(scene.Shown("WarningPanel"));
    EXPECT_EQ(scene.manager->warningPanelText->text, "Two");
    Run(0.5);
    EXPECT_FALSE(scene.Shown("WarningPanel"));
}

TEST_F(EndTest, ManagerSwitchPositionTakesPositionThenRotation) {
    Career(0);
    SceneObject* a = engine.CreateObject("A");
    SceneObject* b = engine.CreateObject("B");
    b->SetPositionAndRotation({4, 5, 6}, engine::Quat::AxisAngle(Vec3::Up(), 90));
    scene.manager->SwitchPosition(a, b);
    EXPECT_EQ(a->Position(), b->Position());
    EXPECT_NEAR(a->Rotation().YawDegrees(), 90, 1e-3);
    scene.manager->SwitchPosition(nullptr, b);
    scene.manager->SwitchPosition(a, nullptr);
}
