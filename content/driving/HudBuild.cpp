// The screens over the drive: the banners (MainCanvas), the HUD with its
// read-outs and switches, the on-screen driving controls (RCCCanvas) and the
// level end's black, each widget placed as it is made.
#include <string>

#include "content/HudLayout.h"
#include "content/HudReadouts.h"
#include "content/SoundCues.h"
#include "content/driving/DrivingParts.h"
#include "engine/theme.h"
#include "kits/motion/Tween.h"
#include "kits/vehicle/DrivingCamera.h"
#include "kits/vehicle/MobileControls.h"

namespace content::driving {

namespace {

namespace L = hud_layout;
using engine::Vec3;

kits::DashboardButton* Dashboard(BuildKit& b, SceneObject* parent, const std::string& name,
                                 const std::string& caption, kits::DashboardButton::Kind kind,
                                 Vec3 local, const Spot& spot) {
    engine::Button* button = b.MakeButton(parent, name, caption, local);
    auto* d = button->Object().Add<kits::DashboardButton>();
    d->kind = kind;
    button->AddAction(d, "Press");
    Place(button->Object(), spot);
    return d;
}

engine::Button* HudButton(BuildKit& b, SceneObject* parent, const std::string& name,
                          const std::string& caption, Vec3 local, const Spot& spot) {
    engine::Button* button = b.MakeButton(parent, name, caption, local);
    Place(button->Object(), spot);
    return button;
}

}  // namespace

void BuildHud(BuildKit& b, HudParts& out) {
    out.mainCanvas = b.Root("MainCanvas");
    SceneObject* warning = b.Child(out.mainCanvas, "WarningPanel", {0, 260, 0});
    b.Picture(warning, "warning_banner", engine::theme::kWarning);
    out.warningTween = warning->Add<kits::Tween>();
    out.warningTween->fromPosition = {0, 420, 0};
    out.warningTween->toPosition = {0, 260, 0};
    out.warningTween->duration = 0.35f;
    out.warningText = b.Text(warning, "Text", "", 28);
    Fill(out.warningText->Object(), L::kWarningTextMargin);
    Place(*warning, L::kWarningPanel);
    out.raceCounter = b.Child(out.mainCanvas, "RaceCounter");
    // The race's start reads at a glance over any background.
    out.raceCounterText = b.Text(out.raceCounter, "Text", "3", 200);
    Fill(out.raceCounterText->Object());
    AddCountdownBeeps(b.e, *out.raceCounter, out.raceCounterText);
    Place(*out.raceCounter, L::kRaceCounter);
    out.typewriterSound = b.Child(out.mainCanvas, "TypewriterSound");
    auto* tick = out.typewriterSound->Add<engine::SoundSource>();
    tick->clip = "typewriter";
    tick->loop = true;
    tick->playOnStart = true;
    out.objectiveCounter = b.Text(out.mainCanvas, "ObjectiveCounter", "", 22, {-380, 200, 0});
    Place(out.objectiveCounter->Object(), L::kObjectiveCounter);
    MakeScreen(*out.mainCanvas, kBannerSortOrder);

    out.controllerCanvas = b.Root("ControllerCanvas");

    SceneObject* hud = b.Root("HUD");
    out.hudCanvas = hud;
    // The dial first, so the digital read-out draws over it.
    SceneObject* dial = b.Child(hud, "Speedometer");
    out.speedometer = b.Picture(dial, "speedometer_120");
    out.speedometer->fillAmount = 0;
    Place(*dial, L::kSpeedometer);
    out.speedText = b.Text(hud, "SpeedText", "0", 40, {380, -220, 0});
    Place(out.speedText->Object(), L::kSpeedText);
    Place(b.Text(hud, "SpeedUnit", "km/h", 22, {380, -250, 0})->Object(), L::kSpeedUnit);
    out.levelText = b.Text(hud, "LevelText", "LEVEL 1", 28, {0, 250, 0});
    Place(out.levelText->Object(), L::kLevelText);
    out.pauseButton = HudButton(b, hud, "PauseButton", "II", {420, 250, 0}, L::kPauseButton);
    out.hornButton = HudButton(b, hud, "HornButton", "HORN", {300, -120, 0}, L::kHornButton);
    out.headlightOnButton =
        HudButton(b, hud, "HeadlightOnButton", "LIGHTS ON", {300, -60, 0}, L::kHeadlightButton);
    out.headlightOffButton =
        HudButton(b, hud, "HeadlightOffButton", "LIGHTS OFF", {300, -60, 0}, L::kHeadlightButton);
    out.mirrorButton = HudButton(b, hud, "MirrorButton", "MIRRORS", {300, 0, 0}, L::kMirrorButton);
    out.resetButton = HudButton(b, hud, "ResetButton", "RESET", {300, 60, 0}, L::kResetButton);
    SetButtonIcon(out.pauseButton->Object(), "pause");
    SetButtonIcon(out.hornButton->Object(), "horn");
    SetButtonIcon(out.headlightOnButton->Object(), "lights_on");
    SetButtonIcon(out.headlightOffButton->Object(), "lights_off");
    SetButtonIcon(out.mirrorButton->Object(), "mirror");
    SetButtonIcon(out.resetButton->Object(), "restart");

    out.timerObject = b.Child(hud, "Timer", {0, 200, 0});
    b.Picture(out.timerObject, "timer_back");
    out.timerText = b.Text(out.timerObject, "TimerText", "5:50", 56);
    Fill(out.timerText->Object());
    Place(*out.timerObject, L::kTimer);

    out.minimap = b.Child(hud, "Minimap", {-380, 180, 0});
    b.Picture(out.minimap, "minimap_frame");
    auto* mapCam = out.minimap->Add<engine::Camera>();
    mapCam->fieldOfView = 30;
    mapCam->depth = 2;
    out.minimap->Add<kits::TruckViewPoint>();
    Place(*out.minimap, L::kMinimap);

    // Each mirror looks back from its own housing on the truck.
    out.mirrorLeft = b.Child(hud, "MirrorLeft", {-300, 220, 0});
    b.Picture(out.mirrorLeft, "mirror");
    out.mirrorLeft->Add<engine::Camera>()->depth = 3;
    out.mirrorLeft->Add<kits::TruckViewPoint>()->point = "MirrorEyeL";
    Place(*out.mirrorLeft, L::kMirrorLeft);
    out.mirrorRight = b.Child(hud, "MirrorRight", {300, 220, 0});
    b.Picture(out.mirrorRight, "mirror");
    out.mirrorRight->Add<engine::Camera>()->depth = 3;
    out.mirrorRight->Add<kits::TruckViewPoint>()->point = "MirrorEyeR";
    Place(*out.mirrorRight, L::kMirrorRight);

    out.fuelGauge = b.Child(hud, "FuelGauge", {-420, -200, 0});
    b.Picture(out.fuelGauge, "fuel_gauge");
    for (int i = 0; i < 6; ++i) {
        SceneObject* cell =
            b.Child(out.fuelGauge, "Cell" + std::to_string(i + 1), {0, 12.0f * i, 0});
        b.Picture(cell, "fuel_cell", {0.2f, 0.9f, 0.2f, 1});
        LayOutFuelCell(*cell, i);
        out.fuelCells.push_back(cell);
    }
    LabelFuelGauge(b.e, *out.fuelGauge);
    Place(*out.fuelGauge, L::kFuelGauge);

    out.killPanel = b.Child(hud, "KillPanel", {-300, -200, 0});
    // The ignition key is the tile: no frame drawn round it.
    b.Picture(out.killPanel, "ignition_panel", {0, 0, 0, 0});
    SceneObject* ignition = b.Child(out.killPanel, "IgnitionButton");
    b.Picture(ignition, "ignition_key");
    ignition->Add<engine::Label>()->text = "IGNITION";
    auto* ignitionKey = ignition->Add<kits::DashboardButton>();
    ignitionKey->kind = kits::DashboardButton::Kind::StartEngine;
    ignition->Add<engine::Button>()->AddAction(ignitionKey, "Press");
    Fill(*ignition, L::kIgnitionMargin);
    SetButtonIcon(*ignition, "engine");
    Place(*out.killPanel, L::kKillPanel);
    MakeScreen(*hud, kHudSortOrder);

    out.blackOverlay = b.Root("BlackOverlay", false);
    b.Picture(out.blackOverlay, "fullscreen", {0, 0, 0, 1});
    MakeScreen(*out.blackOverlay, kOverlaySortOrder);
}

void BuildOnScreenControls(BuildKit& b, HudParts& out) {
    out.rccCanvas = b.Root("RCCCanvas");
    out.mobile = out.rccCanvas->Add<kits::MobileControls>();
    auto pedal = [&](const char* name, const char* op, float lo, Vec3 at, const char* caption,
                     const Spot& spot) -> engine::Slider* {
        SceneObject* o = b.Child(out.rccCanvas, name, at);
        b.Picture(o, std::string("pedal_") + name);
        auto* s = o->Add<engine::Slider>();
        s->minValue = lo;
        s->maxValue = 1;
        s->AddAction(out.mobile, op);
        CaptionControl(*o, caption);
        Place(*o, spot);
        return s;
    };
    engine::Slider* gas = pedal("Gas", "PressGas", 0, {420, -200, 0}, "GAS", L::kGas);
    engine::Slider* brake = pedal("Brake", "PressBrake", 0, {330, -200, 0}, "BRAKE", L::kBrake);
    engine::Slider* steering =
        pedal("Steering", "Steer", -1, {-330, -180, 0}, "<   STEER   >", L::kSteering);
    out.startEngine =
        Dashboard(b, out.rccCanvas, "StartEngineButton", "START",
                  kits::DashboardButton::Kind::StartEngine, {-120, -240, 0}, L::kStartEngineButton);
    out.gear = Dashboard(b, out.rccCanvas, "GearButton", "D/R", kits::DashboardButton::Kind::Gear,
                         {-40, -240, 0}, L::kGearButton);
    out.changeCamera =
        Dashboard(b, out.rccCanvas, "ChangeCameraButton", "CAMERA",
                  kits::DashboardButton::Kind::ChangeCamera, {40, -240, 0}, L::kChangeCameraButton);
    SetButtonIcon(out.startEngine->Object(), "engine");
    SetButtonIcon(out.changeCamera->Object(), "camera");
    // The gear reads at a glance.
    if (auto* l = out.gear->Object().Get<engine::Label>()) l->fontSize = 48;
    MakeScreen(*out.rccCanvas, kControlsSortOrder);

    // What the truck is doing, shown on the widgets above (see HudReadouts).
    auto* readouts = out.hudCanvas->Add<HudReadouts>();
    readouts->engineText = out.startEngine->Object().Get<engine::Label>();
    readouts->gearText = out.gear->Object().Get<engine::Label>();
    readouts->gas = gas;
    readouts->brake = brake;
    readouts->steering = steering;
    readouts->speedometer = out.speedometer;
    readouts->dialTopKmh = 120.0f;
    readouts->mobile = out.mobile;
}

}  // namespace content::driving
