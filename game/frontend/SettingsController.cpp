#include "game/frontend/SettingsController.h"

#include "engine/log.h"
#include "engine/scene_object.h"
#include "game/frontend/MenuSoundController.h"
#include "game/state/MyPrefsController.h"
#include "kits/vehicle/TruckController.h"

void SettingsController::Start() {
    EnableControls(MyPrefsController::GetSelectedControls());
    MenuSoundController::isMusic = true;
    MenuSoundController::isSound = true;
    MusicEnable(true);
    SoundEnable(true);
}

void SettingsController::ApplyControlScheme(int controlIndex) {
    kits::VehicleSettings& settings = kits::VehicleSettings::Instance();
    switch (controlIndex) {
        case 0:
            settings.mobileController = kits::MobileControlMode::Buttons;
            break;
        case 1:
            settings.mobileController = kits::MobileControlMode::SteeringWheel;
            break;
        case 2:
            settings.mobileController = kits::MobileControlMode::Tilt;
            break;
        default:
            break;
    }
}

void SettingsController::EnableControls(int controlIndex) {
    MyPrefsController::SetSelectedControls(controlIndex);
    EnableSelectedControls(controlIndex);
    ApplyControlScheme(controlIndex);
    PlayMenuClick();
}

void SettingsController::EnableSelectedControls(int controlIndex) {
    for (size_t k = 0; k < controlsSelectedObjects.size(); ++k)
        if (engine::SceneObject* o = controlsSelectedObjects[k])
            o->SetShown(static_cast<int>(k) == controlIndex);
}

namespace {
void ShowIf(engine::SceneObject* o, bool shown) {
    if (o) o->SetShown(shown);
}
}  // namespace

void SettingsController::MusicEnable(bool setActive) {
    MenuSoundController* sound = MenuSoundController::Instance();
    ShowIf(musicOn, setActive);
    ShowIf(musicOff, !setActive);
    if (setActive) {
        if (sound) sound->TurnOnMusic();
        engine::Log("Music on");
    } else {
        if (sound) sound->TurnOffMusic();
        engine::Log("Music off");
    }
    PlayMenuClick();
}

void SettingsController::SoundEnable(bool setActive) {
    MenuSoundController* sound = MenuSoundController::Instance();
    ShowIf(soundOn, setActive);
    ShowIf(soundOff, !setActive);
    if (sound) {
        if (setActive)
            sound->TurnOSound();
        else
            sound->TurnOffSound();
    }
    PlayMenuClick();
}

void SettingsController::RegisterOperations(engine::OperationTable& t) {
    t.Add("EnableControls", &SettingsController::EnableControls);
    t.Add("MusicEnable", &SettingsController::MusicEnable);
    t.Add("SoundEnable", &SettingsController::SoundEnable);
}
