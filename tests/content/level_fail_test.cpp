// A lost drive as the player meets it in the shipped scene: each way of losing
// names itself on the fail panel, and a countdown stops at the time that was
// really left. Also what the HUD shows on a location drive.
#include <functional>
#include <string>

#include "content_fixture.h"
#include "engine/physics.h"
#include "game/driving/FuelSystemController.h"
#include "game/driving/GameplayController.h"
#include "game/driving/GameplayModeController.h"

using contenttest::SceneTest;
using engine::SceneObject;

namespace {

struct LostDrive {
    const char* name;
    int level;
    float countdown;  // seconds on the clock when the drive starts
    // Brings about the loss in the running scene.
    std::function<void(SceneTest&)> lose;
    const char* reason;      // the panel's sentence
    const char* clockAtEnd;  // what the countdown reads over the panel
};

std::string Text(SceneTest& t, const std::string& path) {
    SceneObject* o = t.engine.Find(path);
    auto* label = o ? o->Get<engine::Label>() : nullptr;
    return label ? label->text : "<none>";
}

// Runs frames until `done` holds, for at most `seconds` of game time.
bool RunUntil(SceneTest& t, const std::function<bool()>& done, double seconds) {
    for (double left = seconds; left > 0 && !done(); left -= t.engine.FrameTime()) t.engine.Frame();
    return done();
}

}  // namespace

TEST_F(SceneTest, EveryWayOfLosingIsNamedOnTheFailPanelOverTheTimeThatWasLeft) {
    const LostDrive drives[] = {
        {"the clock runs out", 0, 3, [](SceneTest&) {}, "Time ran out before you got there.",
         "0:00"},
        {"the tank runs dry", 3, 30,
         [](SceneTest&) {
             FuelSystemController* fuel = FuelSystemController::Instance();
             fuel->enableFuelSystem = true;
             fuel->totalFuel = fuel->fuelConsumptionRate * 0.25f + 1.0f;
             fuel->ResetFuelBars();
         },
         "The truck ran out of fuel.", "0:29"},
        {"a log falls on the road", 4, 30,
         [](SceneTest& t) {
             SceneObject* log = t.Find("Levels/Level5/CargoTrailer/Cargo/Log1");
             log->SetPosition(t.Truck()->Position() + engine::Vec3{6, 3, 0});
         },
         "Cargo fell onto the road.", "0:28"},  // it falls for a while,
        {"the rival crosses the finish line first", 2, 30,
         [](SceneTest& t) {
             t.Find("Levels/Level3/RivalTruck")
                 ->SetPosition(t.Find("Levels/Level3/Level3FinishLine")->Position());
         },
         "The rival reached the finish line first.", "0:29"},
        {"the truck hits the rival", 2, 30,
         [](SceneTest& t) {
             SceneObject* rival = t.Find("Levels/Level3/RivalTruck");
             rival->SetPosition(t.Truck()->Position() + t.Truck()->Forward() * 4.0f);
         },
         "You crashed into the rival's truck.", "0:29"},
    };
    for (const LostDrive& d : drives) {
        SCOPED_TRACE(d.name);
        LoadLevel(d.level);
        GameplayModeController* script = GameplayModeController::Instance();
        script->timerCoroutine =
            script->StartRoutine(GameplayController::Instance()->_StartTimer(d.countdown));
        engine.RunGameSeconds(2.5);  // the clock reads 0:29
        d.lose(*this);
        ASSERT_TRUE(RunUntil(
            *this, [&] { return Shown("FailPanel"); }, 10));
        EXPECT_TRUE(Shown("FailPanel/Reason"));
        EXPECT_EQ(Text(*this, "FailPanel/Reason/Text"), d.reason);
        EXPECT_TRUE(Shown("HUD/Timer"));
        EXPECT_EQ(Text(*this, "HUD/Timer/TimerText"), d.clockAtEnd);
        // Nothing runs on behind the panel: the clock holds and the cause stays.
        engine.RunGameSeconds(40);
        EXPECT_EQ(Text(*this, "HUD/Timer/TimerText"), d.clockAtEnd);
        EXPECT_EQ(Text(*this, "FailPanel/Reason/Text"), d.reason);
    }
}

// The location drive has no race and no level number: no counter stands over
// the truck, and the HUD names where the cargo goes.
TEST_F(SceneTest, LocationDriveShowsNoRaceCounterAndNamesItsDestination) {
    store.SetInt("CurrentMode", 1);
    store.SetInt("Location1", 1);
    store.SetInt("Location2", 5);
    engine.LoadSceneNow("GamePlay");
    engine.RunGameSeconds(60);
    EXPECT_FALSE(Shown("MainCanvas/RaceCounter"));
    EXPECT_EQ(Text(*this, "HUD/LevelText"), "TO HARBOUR PORT");
    // The career's race still counts down.
    LoadLevel(2);
    EXPECT_FALSE(Shown("MainCanvas/RaceCounter"));
    engine.RunGameSeconds(5);
    ASSERT_TRUE(Tap("ObjectivesPanel/OKButton"));
    engine.Frame();
    EXPECT_TRUE(Shown("MainCanvas/RaceCounter"));
    EXPECT_EQ(Text(*this, "MainCanvas/RaceCounter/Text"), "3");
    EXPECT_EQ(Text(*this, "HUD/LevelText"), "LEVEL 3");
}
