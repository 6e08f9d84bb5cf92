// The driving HUD and the pause and scene controls, the truck's lights and
// sounds, and the sound desk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/driving_scene.h"

using namespace drivingtest;

namespace {

class HudTest : public DrivingTest {
protected:
    int Clicks() { return scene.sound ? scene.sound->soundsAudios[0]->PlayCount() : 0; }
    VehicleController* Behaviour() { return scene.inventory->spawnedVehicleController; }
};

}  // namespace

TEST_F(HudTest, StartStepSetsTheHudUp) {
    Career(0);
    EXPECT_FALSE(scene.Shown("BlackOverlay"));
    EXPECT_FALSE(scene.Shown("CinemachineCamera"));
    EXPECT_TRUE(scene.Shown("RccCamera"));
    EXPECT_TRUE(scene.Shown("Traffic"));
    EXPECT_FALSE(scene.Shown("Timer"));
    // Lights off, with the button that turns them on.
    EXPECT_FALSE(scene.Shown("Headlights"));
    EXPECT_TRUE(scene.Shown("HeadlightOff"));
    EXPECT_FALSE(scene.Shown("HeadlightOn"));
    scene.hud->TurnOnLights();
    EXPECT_TRUE(scene.Shown("Headlights"));
    EXPECT_TRUE(scene.Shown("HeadlightOn"));
    EXPECT_FALSE(scene.Shown("HeadlightOff"));
    scene.hud->TurnOffLights();
    EXPECT_FALSE(scene.Shown("Headlights"));
}

TEST_F(HudTest, SpeedLabelIsLeftAloneUntilThereIsATruck) {
    SceneOptions none;
    none.trucks.clear();
    Load(0, 0, none);
    Run(0.5);
    EXPECT_EQ(scene.hud->speedText->text, "-");
}

TEST_F(HudTest, SpeedLabelShowsWholeKilometresPerHour) {
    // Speeds are set on a truck floating free, so nothing slows it down.
    SceneOptions floating;
    floating.ground = false;
    Load(0, 0, floating);
    engine.GetPhysics().SetGravity({0, 0, 0});
    struct Case {
        float kmh;
        const char* shown;
    };
    const Case cases[] = {{43.9f, "43"}, {0.99f, "0"}, {0.0f, "0"}, {80.2f, "80"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kmh);
        scene.Body()->SetVelocity(scene.Truck()->Forward() * (c.kmh / 3.6f));
        engine.RunFrames(3);
        EXPECT_NEAR(scene.inventory->spawnedVehicleRCC->Speed(), c.kmh, 0.05f);
        EXPECT_EQ(scene.hud->speedText->text, c.shown);
    }
}

TEST_F(HudTest, MirrorsToggleTogether) {
    Career(0);
    struct Case {
        bool left, right;  // shown before the press
        bool leftAfter, rightAfter;
    };
    const Case cases[] = {{true, true, false, false},
                          {false, false, true, true},
                          {true, false, true, true},
                          {false, true, true, true}};
    for (const Case& c : cases) {
        scene.hud->MirrorLeft->SetShown(c.left);
        scene.hud->MirrorRight->SetShown(c.right);
        scene.hud->HideMirrors();
        EXPECT_EQ(scene.hud->MirrorLeft->Shown(), c.leftAfter);
        EXPECT_EQ(scene.hud->MirrorRight->Shown(), c.rightAfter);
    }
    // Visible means shown with every parent: under a hidden canvas a press shows both.
    scene.hud->MirrorLeft->Show();
    scene.hud->MirrorRight->Show();
    scene.hud->hudCanvas->Hide();
    scene.hud->HideMirrors();
    EXPECT_TRUE(scene.hud->MirrorLeft->Shown());
    EXPECT_TRUE(scene.hud->MirrorRight->Shown());
}

TEST_F(HudTest, PauseAndResume) {
    Career(0);
    Run(1.1);  // the truck's sounds are collected after its first second
    Behaviour()->truckSounds.front()->Play();
    scene.Find("Minimap1")->Show();
    scene.hud->LevelPaused();
    EXPECT_EQ(engine.TimeScale(), 0.0f);
    EXPECT_TRUE(scene.Shown("PausePanel"));
    EXPECT_FALSE(scene.Shown("Minimap1"));
    EXPECT_TRUE(Behaviour()->truckSounds.front()->IsPaused());
    EXPECT_EQ(Clicks(), 1);
    scene.hud->LevelResume();
    EXPECT_EQ(engine.TimeScale(), 1.0f);
    EXPECT_FALSE(scene.Shown("PausePanel"));
    EXPECT_TRUE(scene.Shown("Minimap1"));
    EXPECT_TRUE(Behaviour()->truckSounds.front()->IsPlaying());
    EXPECT_EQ(Clicks(), 2);
}

TEST_F(HudTest, ControlsWorkSilentlyWithoutASoundDesk) {
    SceneOptions silent;
    silent.soundDesk = false;
    Load(0, 4, silent);
    scene.hud->LevelPaused();
    EXPECT_EQ(engine.TimeScale(), 0.0f);
    scene.hud->LevelResume();
    EXPECT_EQ(engine.TimeScale(), 1.0f);
    scene.hud->LevelNext();
    engine.Frame();
    EXPECT_EQ(MyPrefsController::GetCurrentLevel(), 5);
    EXPECT_EQ(engine.SceneName(), "Gameplay");
}

TEST_F(HudTest, SceneControlsSetTimeRunningAndStoreTheNextLevel) {
    struct Case {
        const char* what;
        int mode, level;
        const char* control;
        const char* scene;
        int storedAfter;
    };
    const Case cases[] = {
        {"next from 4", 0, 4, "LevelNext", "Gameplay", 5},
        {"next from 0", 0, 0, "LevelNext", "Gameplay", 1},
        {"next from 11", 0, 11, "LevelNext", "Gameplay", 12},
        // After the last of the thirteen levels the game goes home.
        {"next from 12", 0, 12, "LevelNext", "MainMenu", 0},
        {"next from 14", 0, 14, "LevelNext", "MainMenu", 0},
        {"next from the int limit", 0, 2147483647, "LevelNext", "MainMenu", 0},
        {"next in location mode", 1, 3, "LevelNext", "MainMenu", 3},
        {"restart", 0, 6, "LevelRestart", "Gameplay", 6},
        {"home", 0, 6, "LevelLoadHome", "MainMenu", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.mode, c.level);
        // Stored again after the load: a level the scene lacks is put back to 0 there.
        MyPrefsController::SetCurrentLevel(c.level);
        scene.hud->LevelPaused();
        const int clicks = Clicks();
        // Pressed during a frame, as a tap is: the load waits for the frame's
        // end and the steps after it still run.
        scene.hud->CallLater(c.control, 0);
        int clicksInFrame = -1;
        std::string sceneInFrame;
        engine.drawHook = [&] {
            clicksInFrame = Clicks();
            sceneInFrame = engine.SceneName();
        };
        engine.Frame();
        engine.drawHook = nullptr;
        EXPECT_EQ(clicksInFrame, clicks + 1);
        EXPECT_EQ(sceneInFrame, "Gameplay");
        EXPECT_EQ(engine.SceneName(), c.scene);
        EXPECT_EQ(MyPrefsController::GetCurrentLevel(), c.storedAfter);
        EXPECT_EQ(engine.TimeScale(), 1.0f);
    }
}

// Between frames (a console command) the load waits for the next frame's end,
// so the control that asked is not destroyed under its own feet.
TEST_F(HudTest, SceneControlsCalledBetweenFramesLoadAtTheNextFrameEnd) {
    for (const char* control : {"LevelNext", "LevelRestart", "LevelLoadHome"}) {
        SCOPED_TRACE(control);
        Career(3);
        scene.hud->LevelPaused();
        EXPECT_TRUE(engine::CallOperation(*scene.hud, control));
        EXPECT_EQ(engine.TimeScale(), 1.0f);
        EXPECT_NE(engine.Find("Truck0"), nullptr);  // still the old scene
        engine.RunFrames(2);
    }
    EXPECT_EQ(engine.SceneName(), "MainMenu");
}

TEST_F(HudTest, HornPlaysOneOfItsSources) {
    Career(0);
    for (int press = 1; press <= 12; ++press) {
        scene.hud->PlayHorn();
        int total = 0;
        for (engine::SoundSource* h : scene.hud->horns) total += h->PlayCount();
        EXPECT_EQ(total, press);
    }
    int used = 0;
    for (engine::SoundSource* h : scene.hud->horns) used += h->PlayCount() > 0 ? 1 : 0;
    EXPECT_GT(used, 1);
    scene.hud->horns.clear();
    scene.hud->PlayHorn();  // an empty list plays nothing
}

TEST_F(HudTest, StopAndStartVehicleSwitchTheDriversControl) {
    Career(0);
    scene.Body()->SetVelocity({3, 0, 4});
    scene.hud->StopVehicle();
    EXPECT_EQ(scene.Body()->Velocity(), Vec3(0, 0, 0));
    EXPECT_FALSE(scene.inventory->spawnedVehicleRCC->canControl);
    scene.hud->StartVehicle();
    EXPECT_TRUE(scene.inventory->spawnedVehicleRCC->canControl);
}

TEST_F(HudTest, TruckSoundsAreCollectedAfterItsFirstSecond) {
    Career(0);
    VehicleController* truck = Behaviour();
    ASSERT_EQ(truck->truckSounds.size(), 1u);  // the template's own list
    SceneObject* added = engine.CreateObject("Hiss", scene.Truck());
    auto* hiss = added->Add<engine::SoundSource>();
    SceneObject* hidden = engine.CreateObject("Muted", scene.Truck());
    hidden->Add<engine::SoundSource>();
    hidden->Hide();
    hiss->Play();
    scene.hud->LevelPaused();  // during the first second: only the template's list
    EXPECT_FALSE(hiss->IsPaused());
    scene.hud->LevelResume();
    Run(1.0);
    EXPECT_EQ(truck->truckSounds.size(), 2u);  // the engine sound and the hiss, not the muted one
    scene.hud->LevelPaused();
    EXPECT_TRUE(hiss->IsPaused());
    scene.hud->LevelResume();
    EXPECT_TRUE(hiss->IsPlaying());
}

TEST_F(HudTest, SoundDeskSlidersStoreAndApplyTheVolumes) {
    Career(0);
    scene.sound->AdjustMusicVolumeSlider(0.25f);
    EXPECT_FLOAT_EQ(MyPrefsController::GetMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(scene.sound->musicAudio->volume, 0.25f);
    for (engine::SoundSource* s : scene.sound->soundsAudios) EXPECT_FLOAT_EQ(s->volume, 1.0f);
    scene.sound->AdjustSoundsVolumeSlider(0.5f);
    EXPECT_FLOAT_EQ(MyPrefsController::GetSoundsVolume(), 0.5f);
    for (engine::SoundSource* s : scene.sound->soundsAudios) EXPECT_FLOAT_EQ(s->volume, 0.5f);
    EXPECT_FLOAT_EQ(scene.sound->musicAudio->volume, 0.25f);
    // A slider reaches the desk by name, passing its value.
    auto* slider = engine.CreateObject("MusicSlider")->Add<engine::Slider>();
    slider->AddAction(scene.sound, "AdjustMusicVolumeSlider");
    slider->SetValue(0.75f);
    EXPECT_FLOAT_EQ(scene.sound->musicAudio->volume, 0.75f);
    scene.sound->soundsAudios.clear();
    scene.sound->PlayClick();  // no click source: nothing
}

TEST_F(HudTest, ButtonsReachTheControlsByName) {
    Career(0);
    auto* pause = engine.CreateObject("PauseButton")->Add<engine::Button>();
    pause->AddAction(scene.hud, "LevelPaused");
    ASSERT_TRUE(pause->Click());
    EXPECT_EQ(engine.TimeScale(), 0.0f);
    EXPECT_TRUE(engine::CallOperation(*scene.hud, "LevelResume"));
    EXPECT_EQ(engine.TimeScale(), 1.0f);
    // The countdown by name runs hosted by the controller it was called on.
    EXPECT_TRUE(engine::CallOperation(*scene.hud, "_StartTimer", 3));
    Run(1.0);
    EXPECT_EQ(scene.hud->timerText->text, "0:03");
    EXPECT_TRUE(
        engine::CallOperation(*scene.Zones(), "OnZoneEntered", std::string("ParkingPoint")));
    EXPECT_EQ(MyPrefsController::CheckIfLevelUnlocked(0, 1), 1);
}
