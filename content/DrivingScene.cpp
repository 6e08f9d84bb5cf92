#include "content/DrivingScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "content/GameData.h"
#include "content/HudLayout.h"
#include "content/RoadScenery.h"
#include "content/SceneParts.h"
#include "content/Scenes.h"
#include "content/SoundCues.h"
#include "content/StoredSettings.h"
#include "content/scenery/WorldScenery.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/sound.h"
#include "engine/ui.h"
#include "game/ads/LevelCompleteUIHandler.h"
#include "game/ads/LevelFailUIHandler.h"
#include "game/ads/PausePanelUIHandler.h"
#include "game/driving/CameraRotator.h"
#include "game/driving/CargoItemController.h"
#include "game/driving/CutscenesController.h"
#include "game/driving/DayTimeController.h"
#include "game/driving/DirectionArrow.h"
#include "game/driving/FuelSystemController.h"
#include "game/driving/GameEndController.h"
#include "game/driving/GameManager.h"
#include "game/driving/GameplayController.h"
#include "game/driving/GameplayModeController.h"
#include "game/driving/GameplaySoundController.h"
#include "game/driving/InventoryController.h"
#include "game/driving/Level3CollisionTruck.h"
#include "game/driving/LocationModeMap.h"
#include "game/driving/ObjectivesController.h"
#include "game/driving/TORVIK.h"
#include "game/driving/TriggerEventsController.h"
#include "game/driving/VehicleController.h"
#include "game/driving/Watpoint.h"
#include "game/driving/WeatherController.h"
#include "game/state/MyPrefsController.h"
#include "kits/cinematics/CutscenePlayer.h"
#include "kits/motion/PathFollower.h"
#include "kits/motion/Tween.h"
#include "kits/navigation/HudNavigationSystem.h"
#include "kits/vehicle/DrivingCamera.h"
#include "kits/vehicle/KeyboardInput.h"
#include "kits/vehicle/MobileControls.h"
#include "kits/vehicle/Trailer.h"
#include "kits/vehicle/TruckController.h"
#include "kits/vehicle/TruckFactory.h"

namespace content {

namespace {

using engine::Color;
using engine::Engine;
using engine::Quat;
using engine::SceneObject;
using engine::Vec3;

Quat Yaw(float degrees) { return Quat::AxisAngle(Vec3::Up(), degrees); }

// Object names carry no spaces, so console paths stay one word.
std::string ObjectName(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out += c;
    return out.empty() ? std::string("Place") : out;
}

engine::Action Signal(engine::Component* target, const char* operation) {
    engine::Action a;
    a.target = target;
    a.operation = operation;
    return a;
}

// Which road surface a loose cargo piece may touch without failing the
// level: none. Roads and the open ground around them are all on the layer
// "Road", so a piece that slides off the trailer fails the drive wherever it
// lands; buildings, trucks and trailers stay on "Default".
constexpr const char* kRoadLayer = "Road";

const Color kZoneColors[] = {{0.1f, 0.9f, 0.2f, 0.5f}, {1.0f, 0.8f, 0.1f, 0.5f}};

// One truck of the garage: the physics body from the vehicle kit, then the
// game's own behaviours, lights, sounds and body shells.
SceneObject* BuildTruck(Engine& e, const TruckEntry& entry, kits::DashboardButton* cameraButton) {
    SceneObject* root = kits::BuildTruckBody(e, entry.spec, "PlayerTruck", entry.look);
    const kits::TruckSpec& s = entry.spec;
    // Zone entries and the race opponent read the tag of the collider that
    // touched them, so every solid part says "Player".
    root->tag = "Player";
    for (SceneObject* o : root->Hierarchy(true))
        if (o->Get<engine::Collider>()) o->tag = "Player";
    auto* controller = root->Get<kits::TruckController>();
    // The engine is started by the player (dashboard, ignition key, keyboard)
    // or by the race's GO.
    controller->engineRunning = false;
    // The camera, the on-screen controls and the keyboard drive the active truck.
    kits::TruckController::SetActivePlayerVehicle(controller);

    const float front = s.chassisSize.z * 0.5f;
    const float frameTop = s.wheelRadius + s.groundClearance + s.chassisSize.y;
    SceneObject* lights = e.CreateObject("Lights", root);
    auto lamp = [&](const char* name, Vec3 at, engine::Light::Kind kind, Color color) {
        SceneObject* o = e.CreateObject(name, lights);
        o->SetLocalPosition(at);
        auto* l = o->Add<engine::Light>();
        l->kind = kind;
        l->color = color;
        l->intensity = kind == engine::Light::Kind::Spot ? 2.5f : 0.8f;
        l->range = kind == engine::Light::Kind::Spot ? 45.0f : 6.0f;
        return o;
    };
    const float side = s.chassisSize.x * 0.5f - 0.3f;
    const Color white{1, 0.97f, 0.85f, 1};
    SceneObject* headL = lamp("HeadlightLeft", {-side, frameTop + 0.3f, front + 0.05f},
                              engine::Light::Kind::Spot, white);
    SceneObject* headR = lamp("HeadlightRight", {side, frameTop + 0.3f, front + 0.05f},
                              engine::Light::Kind::Spot, white);
    SceneObject* tail = lamp("TailLights", {0, frameTop + 0.1f, -front - 0.05f},
                             engine::Light::Kind::Point, {1, 0.1f, 0.05f, 1});

    SceneObject* sounds = e.CreateObject("Sounds", root);
    auto sound = [&](const char* name, const char* clip, bool loop, float length) {
        auto* src = e.CreateObject(name, sounds)->Add<engine::SoundSource>();
        src->clip = clip;
        src->loop = loop;
        src->playOnStart = loop;
        src->clipLength = length;
        return src;
    };
    engine::SoundSource* engineSound = sound("EngineSound", "truck_engine", true, 4);
    engine::SoundSource* hornSound = sound("HornSound", "truck_horn", false, 1.2f);
    std::vector<engine::SoundSource*> package =
        AddTruckSoundPackage(e, *root, *sounds, engineSound);

    // Outside shell and cab interior, switched by TORVIK.
    const float cabTop = frameTop + s.cabSize.y;
    SceneObject* shell = e.CreateObject("Body", root);
    shell->tag = "Body";
    shell->SetLocalPosition({0, cabTop * 0.5f, 0});
    auto* shellView = shell->Add<engine::MeshView>();
    shellView->mesh = "truck_shell";
    shellView->size = {s.chassisSize.x, cabTop, s.chassisSize.z};
    shellView->material = {"TruckPaint", {0.8f, 0.1f, 0.1f, 1}};
    SceneObject* interior = e.CreateObject("Interior", root);
    interior->tag = "Body1";
    interior->SetLocalPosition({0, cabTop - s.cabSize.y * 0.5f, front - s.cabSize.z * 0.5f});
    auto* interiorView = interior->Add<engine::MeshView>();
    interiorView->mesh = "cab_interior";
    interiorView->size = s.cabSize;

    auto* behaviour = root->Add<VehicleController>();
    behaviour->lights = {headL, headR, tail};
    behaviour->truckSounds = {engineSound, hornSound};
    behaviour->truckSounds.insert(behaviour->truckSounds.end(), package.begin(), package.end());
    root->Add<TriggerEventsController>();
    auto* torvik = root->Add<TORVIK>();
    torvik->mode = 0;
    torvik->ChangeCamera = cameraButton;
    return root;
}

engine::Prefab TruckTemplate(const TruckEntry& entry,
                             engine::Ref<kits::DashboardButton> cameraButton) {
    return engine::Prefab{entry.name, [entry, cameraButton](Engine& e) {
                              return BuildTruck(e, entry, cameraButton.Get());
                          }};
}

class DrivingSceneBuilder {
public:
    explicit DrivingSceneBuilder(Engine& engine) : e_(engine) {}

    void Build() {
        const GameData* data = SharedGameData();
        if (!data) {
            // The app stops before the first scene when the data cannot be
            // read; a scene asked for anyway stays empty rather than guess.
            engine::Log("driving scene: no game data, nothing to build");
            return;
        }
        data_ = data;
        roadLayer_ = e_.GetPhysics().LayerNamed(kRoadLayer);
        // The stored choices of this drive; the controllers read them again
        // themselves, this only picks the data (fuel, reward, arrow) to set.
        mode_ = MyPrefsController::GetCurrentMode();
        level_ = MyPrefsController::GetCurrentLevel();
        if (level_ < 0 || level_ >= kLevelCount) level_ = 0;

        // The level manager's creation step labels the HUD and shows the
        // level before any other component is created, so its object comes first.
        managerObject_ = Root("GameManager");
        BuildControllersObjects();
        BuildWorld();
        BuildSkyAndWeather();
        BuildCameras();
        BuildHud();
        BuildRccCanvas();
        BuildPanels();
        BuildLevels();
        BuildPlaces();
        BuildTraffic();
        BuildPresentation();
        BuildCutscenes();
        BuildNavigation();
        WireControllers();
    }

private:
    // ------------------------------------------------------------ helpers

    SceneObject* Root(const std::string& name, bool shown = true) {
        SceneObject* o = e_.CreateObject(name);
        if (!shown) o->Hide();
        return o;
    }
    SceneObject* Child(SceneObject* parent, const std::string& name, Vec3 local = {},
                       bool shown = true) {
        SceneObject* o = e_.CreateObject(name, parent);
        o->SetLocalPosition(local);
        if (!shown) o->Hide();
        return o;
    }
    engine::Label* Text(SceneObject* parent, const std::string& name, const std::string& text,
                        int fontSize = 24, Vec3 local = {}) {
        auto* l = Child(parent, name, local)->Add<engine::Label>();
        l->text = text;
        l->fontSize = fontSize;
        return l;
    }
    engine::Picture* Picture(SceneObject* o, const std::string& sprite, Color color = {}) {
        auto* p = o->Add<engine::Picture>();
        p->sprite = sprite;
        p->color = color;
        return p;
    }
    engine::Button* MakeButton(SceneObject* parent, const std::string& name,
                               const std::string& caption, Vec3 local = {}, bool shown = true) {
        SceneObject* o = Child(parent, name, local, shown);
        Picture(o, "button");
        o->Add<engine::Label>()->text = caption;
        return o->Add<engine::Button>();
    }
    engine::SoundSource* Sound(SceneObject* parent, const std::string& name,
                               const std::string& clip, bool loop, float length,
                               bool playOnStart = false) {
        auto* s = Child(parent, name)->Add<engine::SoundSource>();
        s->clip = clip;
        s->loop = loop;
        s->clipLength = length;
        s->playOnStart = playOnStart;
        return s;
    }
    engine::MeshView* View(SceneObject* o, const std::string& mesh, Vec3 size,
                           const std::string& material, Color color) {
        auto* v = o->Add<engine::MeshView>();
        v->mesh = mesh;
        v->size = size;
        v->material = {material, color};
        return v;
    }
    // A solid static box standing on the ground at `base` (centre of its footprint).
    SceneObject* StaticBox(SceneObject* parent, const std::string& name, Vec3 base, Vec3 size,
                           float yaw, int layer, const std::string& material, Color color) {
        SceneObject* o = e_.CreateObject(name, parent);
        o->layer = layer;
        o->SetPositionAndRotation(base, Yaw(yaw));
        auto* c = o->Add<engine::BoxCollider>();
        c->size = size;
        c->center = {0, size.y * 0.5f, 0};
        View(o, "box", size, material, color);
        return o;
    }
    SceneObject* Zone(SceneObject* parent, const ZoneData& z, const std::string& name) {
        SceneObject* o = e_.CreateObject(name, parent);
        o->tag = z.tag;
        o->SetPositionAndRotation(z.position, Yaw(z.yaw));
        auto* c = o->Add<engine::BoxCollider>();
        c->isTrigger = true;
        c->size = z.size;
        View(o, "zone", {z.size.x, 0.05f, z.size.z}, "Zone" + z.tag,
             kZoneColors[z.tag == "ParkingPoint" ? 0 : 1]);
        allZones_.push_back(o);
        return o;
    }
    SceneObject* Placed(SceneObject* parent, const std::string& name, const Placement& p) {
        SceneObject* o = e_.CreateObject(name, parent);
        o->SetPositionAndRotation(p.position, Yaw(p.yaw));
        return o;
    }

    // ------------------------------------------------------------ parts

    void BuildControllersObjects() {
        gameplayModeObject_ = Root("GameplayModeController");
        gameplayObject_ = Root("GameplayController");
        gameEndObject_ = Root("GameEndController");
        objectivesObject_ = Root("ObjectivesController");
        inventoryObject_ = Root("InventoryController");
        cutscenesObject_ = Root("CutscenesController");
        weatherObject_ = Root("WeatherController");
        dayTimeObject_ = Root("DayTimeController");
        fuelObject_ = Root("FuelSystemController");
        soundObject_ = Root("GameplaySoundController");
        // Keyboard (and console) driving input for the active truck.
        Root("Input")->Add<kits::KeyboardInput>();

        manager_ = managerObject_->Add<GameManager>();
        mode_c_ = gameplayModeObject_->Add<GameplayModeController>();
        hud_c_ = gameplayObject_->Add<GameplayController>();
        end_c_ = gameEndObject_->Add<GameEndController>();
        objectives_c_ = objectivesObject_->Add<ObjectivesController>();
        inventory_c_ = inventoryObject_->Add<InventoryController>();
        cutscenes_c_ = cutscenesObject_->Add<CutscenesController>();
        weather_c_ = weatherObject_->Add<WeatherController>();
        dayTimeObject_->Add<DayTimeController>();
        fuel_c_ = fuelObject_->Add<FuelSystemController>();
        sound_c_ = soundObject_->Add<GameplaySoundController>();

        music_ = Sound(soundObject_, "Music", "drive_music", true, 120, true);
        click_ = Sound(soundObject_, "Click", "ui_click", false, 0.15f);
        horn1_ = Sound(soundObject_, "Horn1", "air_horn_low", false, 1.2f);
        horn2_ = Sound(soundObject_, "Horn2", "air_horn_high", false, 1.0f);
        completeSound_ = Sound(soundObject_, "LevelComplete", "fanfare", false, 3.0f);
    }

    void BuildWorld() {
        SceneObject* world = Root("World");
        // Ground, roads and the hills' terrain are all "Road" (see kRoadLayer);
        // the scenery generated round them stands on "Default".
        BuildWorldScenery(e_, world, *data_, roadLayer_);
    }

    void BuildSkyAndWeather() {
        SceneObject* sun = Root("Sun");
        sun->SetRotation(Quat::Euler(50, -30, 0));
        sunLight_ = sun->Add<engine::Light>();
        sunLight_->kind = engine::Light::Kind::Directional;
        sunLight_->intensity = 1.1f;
        rain_ = Root("Rain");
        auto* fx = rain_->Add<engine::ParticleEffect>();
        fx->effect = "rain";
        fx->rate = 800;
    }

    void BuildCameras() {
        rccCamera_ = Root("DrivingCamera");
        rccCamera_->Add<kits::DrivingCamera>();
        rccCamera_->Add<engine::Camera>()->fieldOfView = 60;
        cinematic_ = Root("CinematicCamera");
        rigTarget_ = cinematic_->Add<RigTarget>();
        rig_ = cinematic_->Add<kits::CameraRig>();
        rigTarget_->rig = rig_;
        auto* cam = cinematic_->Add<engine::Camera>();
        cam->fieldOfView = 45;
        cam->depth = 1;
    }

    void BuildHud() {
        mainCanvas_ = Root("MainCanvas");
        SceneObject* warning = Child(mainCanvas_, "WarningPanel", {0, 260, 0});
        Picture(warning, "warning_banner", {0.9f, 0.2f, 0.1f, 0.9f});
        warningTween_ = warning->Add<kits::Tween>();
        warningTween_->fromPosition = {0, 420, 0};
        warningTween_->toPosition = {0, 260, 0};
        warningTween_->duration = 0.35f;
        warningText_ = Text(warning, "Text", "", 28);
        raceCounter_ = Child(mainCanvas_, "RaceCounter");
        raceCounterText_ = Text(raceCounter_, "Text", "3", 96);
        typewriterSound_ = Child(mainCanvas_, "TypewriterSound");
        auto* tick = typewriterSound_->Add<engine::SoundSource>();
        tick->clip = "typewriter";
        tick->loop = true;
        tick->playOnStart = true;
        objectiveCounter_ = Text(mainCanvas_, "ObjectiveCounter", "", 22, {-380, 200, 0});

        controllerCanvas_ = Root("ControllerCanvas");

        hudCanvas_ = Root("HUD");
        speedText_ = Text(hudCanvas_, "SpeedText", "0", 40, {380, -220, 0});
        Text(hudCanvas_, "SpeedUnit", "km/h", 18, {380, -250, 0});
        levelText_ = Text(hudCanvas_, "LevelText", "LEVEL 1", 28, {0, 250, 0});
        pauseButton_ = MakeButton(hudCanvas_, "PauseButton", "II", {420, 250, 0});
        hornButton_ = MakeButton(hudCanvas_, "HornButton", "HORN", {300, -120, 0});
        headlightOnButton_ =
            MakeButton(hudCanvas_, "HeadlightOnButton", "LIGHTS ON", {300, -60, 0});
        headlightOffButton_ =
            MakeButton(hudCanvas_, "HeadlightOffButton", "LIGHTS OFF", {300, -60, 0});
        mirrorButton_ = MakeButton(hudCanvas_, "MirrorButton", "MIRRORS", {300, 0, 0});
        resetButton_ = MakeButton(hudCanvas_, "ResetButton", "RESET", {300, 60, 0});

        timerObject_ = Child(hudCanvas_, "Timer", {0, 200, 0});
        Picture(timerObject_, "timer_back");
        timerText_ = Text(timerObject_, "TimerText", "5:50", 32);

        minimap_ = Child(hudCanvas_, "Minimap", {-380, 180, 0});
        Picture(minimap_, "minimap_frame");
        auto* mapCam = minimap_->Add<engine::Camera>();
        mapCam->fieldOfView = 30;
        mapCam->depth = 2;
        minimap_->Add<kits::TruckViewPoint>();

        // Each mirror looks back from its own housing on the truck.
        mirrorLeft_ = Child(hudCanvas_, "MirrorLeft", {-300, 220, 0});
        Picture(mirrorLeft_, "mirror");
        mirrorLeft_->Add<engine::Camera>()->depth = 3;
        mirrorLeft_->Add<kits::TruckViewPoint>()->point = "MirrorEyeL";
        mirrorRight_ = Child(hudCanvas_, "MirrorRight", {300, 220, 0});
        Picture(mirrorRight_, "mirror");
        mirrorRight_->Add<engine::Camera>()->depth = 3;
        mirrorRight_->Add<kits::TruckViewPoint>()->point = "MirrorEyeR";

        fuelGauge_ = Child(hudCanvas_, "FuelGauge", {-420, -200, 0});
        Picture(fuelGauge_, "fuel_gauge");
        for (int i = 0; i < 6; ++i) {
            SceneObject* cell =
                Child(fuelGauge_, "Cell" + std::to_string(i + 1), {0, 12.0f * i, 0});
            Picture(cell, "fuel_cell", {0.2f, 0.9f, 0.2f, 1});
            fuelCells_.push_back(cell);
        }

        killPanel_ = Child(hudCanvas_, "KillPanel", {-300, -200, 0});
        Picture(killPanel_, "ignition_panel");
        SceneObject* ignition = Child(killPanel_, "IgnitionButton");
        Picture(ignition, "ignition_key");
        ignition->Add<engine::Label>()->text = "IGNITION";
        auto* ignitionKey = ignition->Add<kits::DashboardButton>();
        ignitionKey->kind = kits::DashboardButton::Kind::StartEngine;
        ignition->Add<engine::Button>()->AddAction(ignitionKey, "Press");

        blackOverlay_ = Root("BlackOverlay", false);
        Picture(blackOverlay_, "fullscreen", {0, 0, 0, 1});
    }

    kits::DashboardButton* Dashboard(SceneObject* parent, const std::string& name,
                                     const std::string& caption, kits::DashboardButton::Kind kind,
                                     Vec3 local) {
        engine::Button* b = MakeButton(parent, name, caption, local);
        auto* d = b->Object().Add<kits::DashboardButton>();
        d->kind = kind;
        b->AddAction(d, "Press");
        return d;
    }

    void BuildRccCanvas() {
        rccCanvas_ = Root("RCCCanvas");
        mobile_ = rccCanvas_->Add<kits::MobileControls>();
        auto pedal = [&](const char* name, const char* op, float lo, Vec3 at) {
            SceneObject* o = Child(rccCanvas_, name, at);
            Picture(o, std::string("pedal_") + name);
            auto* s = o->Add<engine::Slider>();
            s->minValue = lo;
            s->maxValue = 1;
            s->AddAction(mobile_, op);
        };
        pedal("Gas", "PressGas", 0, {420, -200, 0});
        pedal("Brake", "PressBrake", 0, {330, -200, 0});
        pedal("Steering", "Steer", -1, {-330, -180, 0});
        startEngine_ = Dashboard(rccCanvas_, "StartEngineButton", "START",
                                 kits::DashboardButton::Kind::StartEngine, {-120, -240, 0});
        gear_ = Dashboard(rccCanvas_, "GearButton", "D/R", kits::DashboardButton::Kind::Gear,
                          {-40, -240, 0});
        changeCamera_ = Dashboard(rccCanvas_, "ChangeCameraButton", "CAMERA",
                                  kits::DashboardButton::Kind::ChangeCamera, {40, -240, 0});
    }

    void BuildPanels() {
        objectivesPanel_ = Root("ObjectivesPanel", false);
        Picture(objectivesPanel_, "objective_panel", {0.05f, 0.05f, 0.1f, 0.85f});
        Text(objectivesPanel_, "Title", "OBJECTIVE", 30, {0, 90, 0});
        objectiveText_ = Text(objectivesPanel_, "Text", "", 24);
        objectivesOK_ = MakeButton(objectivesPanel_, "OKButton", "OK", {0, -90, 0});
        // The OK button only closes the panel; the race hangs its own start on it.
        auto* close = objectivesOK_->Object().Add<PanelSwitch>();
        close->target = objectivesPanel_;
        objectivesOK_->AddAction(close, "HideTarget");
        typeSound_ = Sound(objectivesPanel_, "TypeSound", "typewriter", true, 1.0f);

        pausePanel_ = Root("PausePanel", false);
        pausePanel_->Add<PausePanelUIHandler>();
        Picture(pausePanel_, "panel", {0, 0, 0, 0.8f});
        Text(pausePanel_, "Title", "PAUSED", 40, {0, 120, 0});
        resumeButton_ = MakeButton(pausePanel_, "ResumeButton", "RESUME", {0, 40, 0});
        pauseHome_ = MakeButton(pausePanel_, "HomeButton", "HOME", {-120, -40, 0});
        pauseRestart_ = MakeButton(pausePanel_, "RestartButton", "RESTART", {120, -40, 0});
        auto slider = [&](const char* name, const char* op, float value, Vec3 at) {
            SceneObject* o = Child(pausePanel_, name, at);
            Picture(o, "slider");
            auto* s = o->Add<engine::Slider>();
            s->SetValueWithoutNotify(value);
            s->AddAction(sound_c_, op);
        };
        slider("MusicSlider", "AdjustMusicVolumeSlider", MyPrefsController::GetMusicVolume(),
               {0, -110, 0});
        slider("SoundsSlider", "AdjustSoundsVolumeSlider", MyPrefsController::GetSoundsVolume(),
               {0, -150, 0});

        completePanel_ = Root("CompletePanel", false);
        completePanel_->Add<LevelCompleteUIHandler>();
        Picture(completePanel_, "panel_complete", {0, 0, 0, 0.8f});
        Text(completePanel_, "Title", "LEVEL COMPLETE", 44, {0, 140, 0});
        rewardText_ = Text(completePanel_, "RewardText", "0", 32, {0, 60, 0});
        coinsText_ = Text(completePanel_, "CoinsText", "0", 32, {0, 10, 0});
        nextButton_ = MakeButton(completePanel_, "NextButton", "NEXT", {140, -100, 0});
        completeRestart_ = MakeButton(completePanel_, "RestartButton", "RESTART", {0, -100, 0});
        completeHome_ = MakeButton(completePanel_, "HomeButton", "HOME", {-140, -100, 0});

        failPanel_ = Root("FailPanel", false);
        failPanel_->Add<LevelFailUIHandler>();
        Picture(failPanel_, "panel_fail", {0, 0, 0, 0.8f});
        Text(failPanel_, "Title", "LEVEL FAILED", 44, {0, 140, 0});
        failReason_ = Child(failPanel_, "Reason", {0, 60, 0}, false);
        failReasonText_ = Text(failReason_, "Text", "", 26);
        failRestart_ = MakeButton(failPanel_, "RestartButton", "RESTART", {80, -100, 0});
        failHome_ = MakeButton(failPanel_, "HomeButton", "HOME", {-80, -100, 0});

        // The cargo exchange's prompt stands apart from the canvases that
        // the cutscene hides, so its OK stays tappable.
        exchangePanel_ = Root("CargoExchangePanel", false);
        Picture(exchangePanel_, "panel", {0, 0, 0, 0.7f});
        Text(exchangePanel_, "Text", "The cargo has been swapped. Tap OK to drive on!", 26);
        exchangeOK_ = MakeButton(exchangePanel_, "OKButton", "OK", {0, -80, 0});
        auto* closeExchange = exchangeOK_->Object().Add<PanelSwitch>();
        closeExchange->target = exchangePanel_;
    }

    SceneObject* Trailer(SceneObject* parent, const TrailerData& t, kits::TrailerSpec::Kind kind,
                         const std::string& name, bool stakes) {
        kits::TrailerSpec spec;
        spec.name = name;
        spec.kind = kind;
        SceneObject* o = kits::BuildTrailerBody(e_, spec, name);
        o->SetParent(parent);
        // The data gives the kingpin's spot on the road; the body stands so its kingpin lands
        // there.
        Quat q = Yaw(t.yaw);
        Vec3 pin = o->Get<kits::Trailer>()->kingpin;
        pin.y = 0;
        o->SetPositionAndRotation(t.kingpin - q.Rotate(pin), q);
        if (stakes) {
            // Low sides keep loose pieces on the deck through the bends.
            float top = spec.deckHeight + spec.deckSize.y;
            float halfW = spec.deckSize.x * 0.5f, halfL = spec.deckSize.z * 0.5f;
            auto board = [&](const char* n, Vec3 at, Vec3 size) {
                SceneObject* b = Child(o, n, at);
                b->Add<engine::BoxCollider>()->size = size;
                View(b, "box", size, "Stake", {0.45f, 0.3f, 0.15f, 1});
            };
            board("StakeLeft", {-halfW + 0.05f, top + 0.35f, 0}, {0.1f, 0.7f, spec.deckSize.z});
            board("StakeRight", {halfW - 0.05f, top + 0.35f, 0}, {0.1f, 0.7f, spec.deckSize.z});
            board("Headboard", {0, top + 0.6f, halfL - 0.05f}, {spec.deckSize.x, 1.2f, 0.1f});
            board("Tailboard", {0, top + 0.3f, -halfL + 0.05f}, {spec.deckSize.x, 0.6f, 0.1f});
        }
        return o;
    }

    // The cargo load rides on the trailer: hiding either hides the pieces.
    SceneObject* CargoLoad(SceneObject* trailer, const CargoData& c) {
        SceneObject* load = Child(trailer, "Cargo");
        if (!c.present || !trailer) return load;
        kits::TrailerSpec spec;
        float top = spec.deckHeight + spec.deckSize.y;
        float usableW = spec.deckSize.x - 0.3f, usableL = spec.deckSize.z - 0.6f;
        int cols = std::max(1, static_cast<int>(usableW / (c.size.x + 0.1f)));
        int rows = std::max(1, static_cast<int>(usableL / (c.size.z + 0.15f)));
        // Column `col` of `ofCols` and row `row` of `ofRows`, centred on the deck, in `layer`.
        std::vector<Vec3> spots;
        auto spot = [&](int col, int ofCols, int row, int ofRows, int layer) {
            spots.push_back({(static_cast<float>(col) - (static_cast<float>(ofCols) - 1) * 0.5f) *
                                 (c.size.x + 0.1f),
                             top + 0.02f + c.size.y * (static_cast<float>(layer) + 0.5f) +
                                 0.02f * static_cast<float>(layer),
                             (static_cast<float>(row) - (static_cast<float>(ofRows) - 1) * 0.5f) *
                                 (c.size.z + 0.15f)});
        };
        if (c.layers > 1) {
            // A stacked load: each layer one column narrower than the one
            // under it, in the middle of the deck. The top layer stands
            // above the stakes and is the first to go in a bend taken too fast.
            int perRow = 0;
            for (int l = 0; l < c.layers; ++l) perRow += std::max(1, cols - l);
            rows = std::min(rows, std::max(1, (c.count + perRow - 1) / perRow));
            for (int l = 0; l < c.layers; ++l) {
                int n = std::max(1, cols - l);
                for (int row = 0; row < rows; ++row)
                    for (int col = 0; col < n; ++col) spot(col, n, row, rows, l);
            }
        } else {
            int perLayer = cols * rows;
            for (int k = 0; k < c.count; ++k) {
                int layer = k / perLayer, inLayer = k % perLayer;
                int row = inLayer / cols, col = inLayer % cols;
                int inRow = std::min(cols, c.count - layer * perLayer - row * cols);
                int rowsHere = std::min(
                    rows, (std::min(perLayer, c.count - layer * perLayer) + cols - 1) / cols);
                spot(col, inRow, row, rowsHere, layer);
            }
        }
        for (int k = 0; k < c.count && k < static_cast<int>(spots.size()); ++k) {
            Vec3 at = spots[static_cast<size_t>(k)];
            SceneObject* piece = Child(load, c.piece + std::to_string(k + 1), at);
            auto* box = piece->Add<engine::BoxCollider>();
            box->size = c.size;
            // Piece on piece grips to about 0.5 g (the two frictions
            // multiply): a rig braking and cornering gently keeps a stacked
            // load; one flung into a tight bend (the truck corners at up
            // to 4.5 m/s^2, and jolts beyond) loses the top layer. The
            // stakes hold the bottom one.
            box->friction = 0.7f;
            auto* pieceBody = piece->Add<engine::RigidBody>();
            pieceBody->mass = c.mass;
            // A load settles: the rig's small shakes on a straight must not
            // walk the pieces across the deck.
            pieceBody->angularDrag = 0.9f;
            piece->Add<CargoItemController>();
            View(piece, c.piece == "Barrel" ? "barrel" : "box", c.size, c.piece,
                 {0.6f, 0.45f, 0.25f, 1});
        }
        return load;
    }

    SceneObject* Opponent(SceneObject* parent, const OpponentData& o) {
        SceneObject* truck = Placed(parent, "RivalTruck", o.start);
        auto* body = truck->Add<engine::BoxCollider>();
        body->size = o.size;
        body->center = {0, o.size.y * 0.5f, 0};
        truck->Add<engine::RigidBody>()->isKinematic = true;
        // A whole truck of its own build, sized to its body.
        kits::TruckSpec spec;
        spec.name = "Rival";
        spec.chassisSize.z = o.size.z - 0.5f;
        spec.cabSize.y = std::clamp(o.size.y - 1.1f, 1.6f, 2.6f);
        kits::TruckLook look;
        look.cab = kits::TruckLook::Cab::CabOver;
        look.roof = kits::TruckLook::Roof::Sleeper;
        look.paint = {0.1f, 0.3f, 0.9f, 1};
        look.stacks = 2;
        kits::AddTruckLooks(e_, truck, spec, look);
        SceneObject* frame =
            Child(truck, "Frame",
                  {0, spec.wheelRadius + spec.groundClearance + spec.chassisSize.y * 0.5f, 0});
        View(frame, "box", {spec.trackWidth - 0.7f, spec.chassisSize.y, spec.chassisSize.z},
             "RivalFrame", {0.2f, 0.2f, 0.22f, 1});
        auto* follower = truck->Add<kits::PathFollower>();
        follower->path = o.path;
        follower->speed = o.speed;
        follower->loop = false;
        auto* rival = truck->Add<Level3CollisionTruck>();
        const char* wheels[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
        const auto centres = kits::TruckWheelCenters(spec);
        for (int i = 0; i < 4; ++i) {
            SceneObject* w = Child(truck, wheels[i], centres[static_cast<size_t>(i)]);
            const float d = spec.wheelRadius * 2.0f;
            View(w, "wheel", {0.45f, d, d}, "Tyre", {0.05f, 0.05f, 0.05f, 1});
            auto* spin = w->Add<engine::Animation>();
            spin->clip = "wheel_spin";
            // Turns per second that roll it along at the opponent's speed.
            spin->speed = o.speed / (2.0f * engine::kPi * spec.wheelRadius);
            rival->tyres.push_back(spin);
        }
        // Touching the player is noticed by this slightly larger volume.
        SceneObject* sensor = Child(truck, "ContactSensor");
        auto* s = sensor->Add<engine::BoxCollider>();
        s->isTrigger = true;
        s->size = o.size + Vec3{0.6f, 0.4f, 0.6f};
        s->center = {0, o.size.y * 0.5f, 0};
        return truck;
    }

    void BuildLevels() {
        SceneObject* root = Root("Levels");
        for (int i = 0; i < kLevelCount; ++i) {
            const LevelData& lv = levels()[static_cast<size_t>(i)];
            LevelObjects& out = levelObjects_[static_cast<size_t>(i)];
            SceneObject* level = Child(root, lv.name, {}, false);
            out.root = level;
            out.spawn = Placed(level, "SpawnPoint", lv.spawn);
            for (const ZoneData& z : lv.zones) out.zones.push_back(Zone(level, z, z.tag));
            if (lv.trailer.present)
                out.trailer = Trailer(level, lv.trailer, kits::TrailerSpec::Kind::Flatbed,
                                      "CargoTrailer", lv.cargo.present);
            // Every load the level scripts hide must exist; a level without
            // pieces (or without a trailer to carry them) has an empty one.
            if (LevelHasCargo(i))
                out.cargo = out.trailer ? CargoLoad(out.trailer, lv.cargo) : Child(level, "Cargo");
            if (lv.oilTanker.present)
                out.oilTanker = Trailer(level, lv.oilTanker, kits::TrailerSpec::Kind::Tanker,
                                        "OilTanker", false);
            if (lv.opponent.present) out.opponent = Opponent(level, lv.opponent);
            // The route line for the minimap: from the spawn point over the
            // roads through the zones in stage order.
            SceneObject* route = Child(level, "Route");
            auto* line = route->Add<engine::LineRenderer>();
            line->startWidth = line->endWidth = 4.0f;
            auto* waypoints = route->Add<Watpoint>();
            waypoints->gameobjects.push_back(out.spawn);
            std::optional<float> heading = lv.spawn.yaw;
            Vec3 from = lv.spawn.position;
            int point = 0;
            for (SceneObject* z : out.zones) {
                std::vector<Vec3> leg =
                    Thinned(RouteThrough(world().roads, {from, z->Position()}, heading));
                for (size_t k = 1; k + 1 < leg.size(); ++k) {
                    SceneObject* p = Child(route, "Point" + std::to_string(++point));
                    p->SetPosition(leg[k]);
                    waypoints->gameobjects.push_back(p);
                }
                waypoints->gameobjects.push_back(z);
                if (leg.size() >= 2) heading = kits::HeadingOf(leg.back() - leg[leg.size() - 2]);
                from = z->Position();
            }
            if (i == 9 && out.zones.size() == 3) out.zones[0]->Add<FuelPump>();
        }
    }

    void BuildPlaces() {
        SceneObject* root = Root("Places");
        for (size_t i = 0; i < places().places.size(); ++i) {
            const PlaceData& p = places().places[i];
            PlaceObjects out;
            out.root = Child(root, ObjectName(p.name), {}, false);
            out.spawn = Placed(out.root, "SpawnPoint", p.spawn);
            out.zone = Zone(out.root, p.zone, "ParkingPoint");
            out.sign = Child(out.root, "Sign");
            out.sign->SetPosition(p.zone.position + Vec3{0, 4, 0});
            View(out.sign, "signboard", {4, 2, 0.2f}, "PlaceSign", {1, 1, 1, 1});
            Text(out.sign, "Name", p.name, 24);
            placeObjects_.push_back(out);
        }
    }

    void BuildTraffic() {
        traffic_ = Root("Traffic");
        for (const TrafficCarData& c : world().traffic) {
            if (c.path.size() < 2) continue;
            // Each car starts from its own spot of the loop.
            std::vector<Vec3> points = c.path;
            size_t start =
                std::min(points.size() - 1,
                         static_cast<size_t>(c.start * static_cast<float>(points.size())));
            std::rotate(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(start),
                        points.end());
            SceneObject* car = e_.CreateObject(c.name, traffic_);
            car->SetPositionAndRotation(points[0], Quat::LookRotation(points[1] - points[0]));
            auto* box = car->Add<engine::BoxCollider>();
            box->size = c.size;
            box->center = {0, c.size.y * 0.5f, 0};
            car->Add<engine::RigidBody>()->isKinematic = true;
            View(car, "car", c.size, "TrafficPaint", {0.9f, 0.9f, 0.2f, 1});
            auto* follower = car->Add<kits::PathFollower>();
            follower->path = std::move(points);
            follower->speed = c.speed;
            follower->loop = true;
            car->Add<TrafficDriver>();
        }
    }

    void BuildPresentation() {
        presentationSpot_ = Placed(nullptr, "PresentationSpot", world().presentationSpot);
        levelCompleteSet_ = Placed(nullptr, "LevelCompleteSet", world().presentationSpot);
        SceneObject* spots = Child(levelCompleteSet_, "Spotlights", {0, 12, 0});
        spots->Add<CameraRotator>()->speedRotator = 40;
        for (float side : {-1.0f, 1.0f}) {
            auto* l = Child(spots, side < 0 ? "SpotLeft" : "SpotRight", {side * 8, 0, 0})
                          ->Add<engine::Light>();
            l->kind = engine::Light::Kind::Spot;
            l->intensity = 3;
            l->range = 30;
        }
        auto* confetti =
            Child(levelCompleteSet_, "Confetti", {0, 10, 0})->Add<engine::ParticleEffect>();
        confetti->effect = "confetti";
        confetti->rate = 300;
        rig_->target = presentationSpot_;
    }

    void BuildCutscenes() {
        SceneObject* root = Root("Cutscenes");
        auto player = [&](const char* name, float duration) {
            auto* p = Child(root, name)->Add<kits::CutscenePlayer>();
            p->duration = duration;
            return p;
        };
        auto event = [](kits::CutscenePlayer* p, float time, engine::Action signal,
                        SceneObject* show = nullptr, SceneObject* hide = nullptr) {
            kits::CutscenePlayer::Event ev;
            ev.time = time;
            ev.signal = std::move(signal);
            ev.show = show;
            ev.hide = hide;
            p->events.push_back(std::move(ev));
        };
        // 0: the tanker of level index 1 is filled at the depot.
        // The filled tanker is coupled to the truck before the camera comes back.
        auto couple = [&](kits::CutscenePlayer* p, SceneObject* tanker) {
            if (tanker) event(p, 2.5f, Signal(tanker->Get<kits::Trailer>(), "AttachToPlayer"));
        };
        kits::CutscenePlayer* fill = player("OilTankerFill", 3.5f);
        event(fill, 1.5f, Signal(mode_c_, "EnableOilTankLevel2"));
        couple(fill, levelObjects_[1].oilTanker);
        event(fill, 3.5f, Signal(cutscenes_c_, "EndCutScene"));
        // 1: the tanker of level index 8; the level scripts never show it themselves.
        kits::CutscenePlayer* fill2 = player("OilTankerFill2", 3.5f);
        event(fill2, 1.5f, {}, levelObjects_[8].oilTanker);
        couple(fill2, levelObjects_[8].oilTanker);
        event(fill2, 3.5f, Signal(cutscenes_c_, "EndCutScene"));
        // 2: the cargo exchange of level index 11 waits, frozen, for its OK.
        kits::CutscenePlayer* exchange = player("CargoExchange", 3.0f);
        event(exchange, 2.0f, {}, exchangePanel_);
        event(exchange, 2.0f, Signal(cutscenes_c_, "Level12ShowOK"));
        event(exchange, 3.0f, Signal(cutscenes_c_, "EndCutScene"));
        // 3: the trailer of level index 12 is coupled while the truck is held.
        kits::CutscenePlayer* attach = player("TrailerAttach", 3.0f);
        if (SceneObject* t = levelObjects_[12].trailer)
            event(attach, 1.5f, Signal(t->Get<kits::Trailer>(), "AttachToPlayer"));
        event(attach, 3.0f, Signal(cutscenes_c_, "EndCutScene"));
        cutscenes_ = {fill, fill2, exchange, attach};

        auto* closeExchange = exchangeOK_->Object().Get<PanelSwitch>();
        exchangeOK_->AddAction(cutscenes_c_, "Level12OKPressed");
        exchangeOK_->AddAction(closeExchange, "HideTarget");
    }

    void BuildNavigation() {
        hudNavigation_ = Root("HUDNavigation")->Add<kits::HudNavigationSystem>();
        arrowObject_ = Root("DirectionArrow");
        View(arrowObject_, "arrow", {1.1f, 0.12f, 1.6f}, "Arrow", {1, 0.85f, 0, 1});
        arrow_ = arrowObject_->Add<DirectionArrow>();
        auto* guide = arrowObject_->Add<ZoneGuide>();
        guide->arrow = arrow_;
        guide->zones = allZones_;
        // The arrow points along the roads: at a mark kept ahead on the drive to the zone.
        guide->roads = &world().roads;
        guide->waymark = Root("ArrowWaymark");
        // Until the guide sees the live zone, the arrow points at where this drive begins.
        if (mode_ == 0) {
            arrow_->arrowTarget = levelObjects_[static_cast<size_t>(level_)].zones.front();
        } else {
            size_t dest = static_cast<size_t>(std::clamp(
                MyPrefsController::GetLocation2(), 0, static_cast<int>(placeObjects_.size()) - 1));
            arrow_->arrowTarget = placeObjects_[dest].zone;
        }

        locationMap_ = Root("LocationModeMap", false);
        auto* line = locationMap_->Add<engine::LineRenderer>();
        line->startWidth = line->endWidth = 4.0f;
        auto* map = locationMap_->Add<LocationModeMap>();
        const kits::RoadNetwork* roads = &world().roads;
        const std::vector<PlaceData>* placeList = &places().places;
        map->routeBetween = [roads, placeList](Vec3 from, Vec3 to) {
            // Set off the way the start place's spawn faces.
            std::optional<float> heading;
            for (const PlaceData& p : *placeList)
                if (engine::Distance(p.spawn.position, from) < 0.5f) heading = p.spawn.yaw;
            return Thinned(RouteThrough(*roads, {from, to}, heading));
        };
        SceneObject* startMarker = Child(locationMap_, "StartMarker");
        View(startMarker, "marker", {8, 1, 8}, "StartMarker", {0, 1, 1, 1});
        SceneObject* destMarker = Child(locationMap_, "DestinationMarker");
        View(destMarker, "marker", {8, 1, 8}, "DestinationMarker", {1, 1, 1, 1});
        map->gameobjects = {startMarker, destMarker};
    }

    // ------------------------------------------------------------ fields

    void WireControllers() {
        std::vector<SceneObject*> levelRoots, spawns;
        for (const LevelObjects& l : levelObjects_) {
            levelRoots.push_back(l.root);
            spawns.push_back(l.spawn);
        }
        auto zone = [&](int level, size_t k) -> SceneObject* {
            const auto& zs = levelObjects_[static_cast<size_t>(level)].zones;
            return k < zs.size() ? zs[k] : nullptr;
        };
        const LevelData& current = levels()[static_cast<size_t>(level_)];

        GameManager& gm = *manager_;
        gm.levels = levelRoots;
        gm.Minimap = {minimap_};
        gm.Minimap1 = minimap_;
        gm.levelCompletePanel = completePanel_;
        gm.levelFailPanel = failPanel_;
        gm.levelPausePanel = pausePanel_;
        gm.objectivesPanel = objectivesPanel_;
        gm.objectiveTextField = objectiveText_;
        gm.LevelScore = rewardText_;
        gm.TotlelScore = coinsText_;
        gm.objectivesOKButton = &objectivesOK_->Object();
        gm.mainCanvas = mainCanvas_;
        gm.levelFailReason = failReason_;
        gm.levelFailReasonText = failReasonText_;
        gm.timerText = timerText_;
        gm.levelText = levelText_;
        gm.objectiveCounterText = objectiveCounter_;
        gm.blackOverLay = blackOverlay_;
        gm.warningPanel = warningTween_;
        gm.warningPanelText = warningText_;
        gm.typeSound = typewriterSound_;
        gm.cutSceneObject = cinematic_;
        gm.cutScenes = cutscenes_;
        gm.totalReward = current.totalReward;

        GameplayModeController& m = *mode_c_;
        m.levels = levelRoots;
        m.levelSpawnPositions = spawns;
        for (const LevelData& lv : levels()) m.levelObjectives.push_back(lv.objective);
        m.parkingPoint1Level2 = zone(1, 0);
        m.parkingPoint2Level2 = zone(1, 1);
        m.oilTankerLevel2 = levelObjects_[1].oilTanker;
        m.AITruckLevel3 = levelObjects_[2].opponent
                              ? levelObjects_[2].opponent->Get<Level3CollisionTruck>()
                              : nullptr;
        m.raceCounterTextLevel3 = raceCounterText_;
        m.raceCounterLevel3 = raceCounter_;
        m.parkingPoint1Level4 = zone(3, 0);
        m.parkingPoint2Level4 = zone(3, 1);
        m.parkingPoint1Level5 = zone(4, 0);
        m.parkingPoint2Level5 = zone(4, 1);
        m.cargoObjectsLevel5 = levelObjects_[4].cargo;
        m.parkingPoint1Level6 = zone(5, 0);
        m.parkingPoint2Level6 = zone(5, 1);
        m.parkingPoint1Level7 = zone(6, 0);
        m.parkingPoint2Level7 = zone(6, 1);
        m.cargoObjectsLevel7 = levelObjects_[6].cargo;
        m.parkingPoint1Level9 = zone(8, 0);
        m.parkingPoint2Level9 = zone(8, 1);
        m.oilTankerLevel9 = levelObjects_[8].oilTanker;
        m.parkingPoint1Level10 = zone(9, 0);
        m.parkingPoint2Level10 = zone(9, 1);
        m.parkingPoint3Level10 = zone(9, 2);
        m.fruitCargoLevel10 = levelObjects_[9].cargo;
        m.parkingPoint1Level11 = zone(10, 0);
        m.parkingPoint2Level11 = zone(10, 1);
        m.cargoObjectsLevel11 = levelObjects_[10].cargo;
        m.parkingPoint1Level12 = zone(11, 0);
        m.parkingPoint2Level12 = zone(11, 1);
        m.parkingPoint3Level12 = zone(11, 2);
        m.cargoObjectsLevel12 = levelObjects_[11].cargo;
        m.parkingPoint1Level13 = zone(12, 0);
        m.parkingPoint2Level13 = zone(12, 1);
        m.cargoObjectsLevel13 = levelObjects_[12].cargo;
        for (size_t i = 0; i < placeObjects_.size(); ++i) {
            const PlaceObjects& p = placeObjects_[i];
            m.locationData.locations.push_back(
                {static_cast<int>(i), places().places[i].name, p.sign});
            m.locations.push_back(p.root);
            m.locationSpawnPositions.push_back(p.spawn);
            m.locationParkingPoints.push_back(p.zone);
        }
        m.LoctaionModeMap = locationMap_;

        GameplayController& g = *hud_c_;
        g.controllerCanvas = controllerCanvas_;
        g.mainCanvas = mainCanvas_;
        g.rccCanvas = rccCanvas_;
        g.hudCanvas = hudCanvas_;
        g.pausePanel = pausePanel_;
        g.speedText = speedText_;
        g.blackOverlay = blackOverlay_;
        g.headlightOnButton = &headlightOnButton_->Object();
        g.headlightOffButton = &headlightOffButton_->Object();
        g.timerObject = timerObject_;
        g.timerText = timerText_;
        g.startEngineButton = &startEngine_->Object();
        g.gearButton = &gear_->Object();
        g.MirrorLeft = mirrorLeft_;
        g.MirrorRight = mirrorRight_;
        g.KillPanel = killPanel_;
        g.Music = music_;
        g.rccCamera = rccCamera_;
        g.cinemachineCamera = cinematic_;
        g.hudSystem = hudNavigation_;
        g.trafficSystem = traffic_;
        g.horns = {horn1_, horn2_};

        pauseButton_->AddAction(hud_c_, "LevelPaused");
        resumeButton_->AddAction(hud_c_, "LevelResume");
        pauseHome_->AddAction(hud_c_, "LevelLoadHome");
        pauseRestart_->AddAction(hud_c_, "LevelRestart");
        nextButton_->AddAction(hud_c_, "LevelNext");
        completeRestart_->AddAction(hud_c_, "LevelRestart");
        completeHome_->AddAction(hud_c_, "LevelLoadHome");
        failRestart_->AddAction(hud_c_, "LevelRestart");
        failHome_->AddAction(hud_c_, "LevelLoadHome");
        hornButton_->AddAction(hud_c_, "PlayHorn");
        // Each headlight button shows the lights' state and switches it.
        headlightOnButton_->AddAction(hud_c_, "TurnOffLights");
        headlightOffButton_->AddAction(hud_c_, "TurnOnLights");
        mirrorButton_->AddAction(hud_c_, "HideMirrors");
        resetButton_->AddAction(hud_c_, "ResetVehicle");

        GameEndController& end = *end_c_;
        end.levelCompletePanel = completePanel_;
        end.levelCompleteObject = levelCompleteSet_;
        end.vehicleCompletePosition = presentationSpot_;
        end.levelCompleteSound = completeSound_;
        end.levelFailPanel = failPanel_;
        end.totalReward = current.totalReward;

        ObjectivesController& obj = *objectives_c_;
        obj.objectivesPanel = objectivesPanel_;
        obj.objectiveTextField = objectiveText_;
        obj.objectivesOKButton = &objectivesOK_->Object();
        obj.typeSound = typeSound_;

        engine::Ref<kits::DashboardButton> cameraButton(changeCamera_);
        for (const TruckEntry& t : trucks())
            inventory_c_->vehicles.push_back(TruckTemplate(t, cameraButton));

        cutscenes_c_->cutScenes = cutscenes_;

        weather_c_->daySkybox = {"DaySky", {0.45f, 0.65f, 0.95f, 1}};
        weather_c_->nightSkybox = {"NightSky", {0.02f, 0.03f, 0.1f, 1}};
        weather_c_->dayLight = {1.0f, 0.96f, 0.88f, 1};
        weather_c_->nightLight = {0.35f, 0.4f, 0.6f, 1};
        weather_c_->hdrDayLight = {0.55f, 0.58f, 0.62f, 1};
        weather_c_->hdrNightLight = {0.08f, 0.09f, 0.14f, 1};
        weather_c_->directionalLight = sunLight_;
        weather_c_->rainObject = rain_;

        const FuelData& fuel = mode_ == 0 ? current.fuel : places().fuel;
        fuel_c_->enableFuelSystem = fuel.enableFuelSystem;
        fuel_c_->totalFuel = fuel.capacity;
        fuel_c_->fuelConsumptionRate = fuel.rate;
        fuel_c_->fuelCells = fuelCells_;
        if (!fuel.enableFuelSystem) fuelGauge_->Hide();

        sound_c_->musicAudio = music_;
        sound_c_->soundsAudios = {click_, horn1_, horn2_, completeSound_, typeSound_};
        soundObject_->Add<StoredSettings>();
    }

    struct LevelObjects {
        SceneObject* root = nullptr;
        SceneObject* spawn = nullptr;
        std::vector<SceneObject*> zones;
        SceneObject* trailer = nullptr;
        SceneObject* cargo = nullptr;
        SceneObject* oilTanker = nullptr;
        SceneObject* opponent = nullptr;
    };
    struct PlaceObjects {
        SceneObject* root = nullptr;
        SceneObject* spawn = nullptr;
        SceneObject* zone = nullptr;
        SceneObject* sign = nullptr;
    };

    Engine& e_;
    const GameData* data_ = nullptr;
    const std::vector<TruckEntry>& trucks() const { return data_->trucks; }
    const std::vector<LevelData>& levels() const { return data_->levels; }
    const PlacesData& places() const { return data_->places; }
    const WorldData& world() const { return data_->world; }
    int roadLayer_ = 0;
    int mode_ = 0;
    int level_ = 0;

    SceneObject* managerObject_ = nullptr;
    SceneObject* gameplayModeObject_ = nullptr;
    SceneObject* gameplayObject_ = nullptr;
    SceneObject* gameEndObject_ = nullptr;
    SceneObject* objectivesObject_ = nullptr;
    SceneObject* inventoryObject_ = nullptr;
    SceneObject* cutscenesObject_ = nullptr;
    SceneObject* weatherObject_ = nullptr;
    SceneObject* dayTimeObject_ = nullptr;
    SceneObject* fuelObject_ = nullptr;
    SceneObject* soundObject_ = nullptr;

    GameManager* manager_ = nullptr;
    GameplayModeController* mode_c_ = nullptr;
    GameplayController* hud_c_ = nullptr;
    GameEndController* end_c_ = nullptr;
    ObjectivesController* objectives_c_ = nullptr;
    InventoryController* inventory_c_ = nullptr;
    CutscenesController* cutscenes_c_ = nullptr;
    WeatherController* weather_c_ = nullptr;
    FuelSystemController* fuel_c_ = nullptr;
    GameplaySoundController* sound_c_ = nullptr;

    engine::SoundSource* music_ = nullptr;
    engine::SoundSource* click_ = nullptr;
    engine::SoundSource* horn1_ = nullptr;
    engine::SoundSource* horn2_ = nullptr;
    engine::SoundSource* completeSound_ = nullptr;
    engine::SoundSource* typeSound_ = nullptr;

    engine::Light* sunLight_ = nullptr;
    SceneObject* rain_ = nullptr;
    SceneObject* rccCamera_ = nullptr;
    SceneObject* cinematic_ = nullptr;
    RigTarget* rigTarget_ = nullptr;
    kits::CameraRig* rig_ = nullptr;

    SceneObject* mainCanvas_ = nullptr;
    kits::Tween* warningTween_ = nullptr;
    engine::Label* warningText_ = nullptr;
    SceneObject* raceCounter_ = nullptr;
    engine::Label* raceCounterText_ = nullptr;
    SceneObject* typewriterSound_ = nullptr;
    engine::Label* objectiveCounter_ = nullptr;
    SceneObject* controllerCanvas_ = nullptr;
    SceneObject* hudCanvas_ = nullptr;
    engine::Label* speedText_ = nullptr;
    engine::Label* levelText_ = nullptr;
    engine::Button* pauseButton_ = nullptr;
    engine::Button* hornButton_ = nullptr;
    engine::Button* headlightOnButton_ = nullptr;
    engine::Button* headlightOffButton_ = nullptr;
    engine::Button* mirrorButton_ = nullptr;
    engine::Button* resetButton_ = nullptr;
    SceneObject* timerObject_ = nullptr;
    engine::Label* timerText_ = nullptr;
    SceneObject* minimap_ = nullptr;
    SceneObject* mirrorLeft_ = nullptr;
    SceneObject* mirrorRight_ = nullptr;
    SceneObject* fuelGauge_ = nullptr;
    std::vector<SceneObject*> fuelCells_;
    SceneObject* killPanel_ = nullptr;
    SceneObject* blackOverlay_ = nullptr;

    SceneObject* rccCanvas_ = nullptr;
    kits::MobileControls* mobile_ = nullptr;
    kits::DashboardButton* startEngine_ = nullptr;
    kits::DashboardButton* gear_ = nullptr;
    kits::DashboardButton* changeCamera_ = nullptr;

    SceneObject* objectivesPanel_ = nullptr;
    engine::Label* objectiveText_ = nullptr;
    engine::Button* objectivesOK_ = nullptr;
    SceneObject* pausePanel_ = nullptr;
    engine::Button* resumeButton_ = nullptr;
    engine::Button* pauseHome_ = nullptr;
    engine::Button* pauseRestart_ = nullptr;
    SceneObject* completePanel_ = nullptr;
    engine::Label* rewardText_ = nullptr;
    engine::Label* coinsText_ = nullptr;
    engine::Button* nextButton_ = nullptr;
    engine::Button* completeRestart_ = nullptr;
    engine::Button* completeHome_ = nullptr;
    SceneObject* failPanel_ = nullptr;
    SceneObject* failReason_ = nullptr;
    engine::Label* failReasonText_ = nullptr;
    engine::Button* failRestart_ = nullptr;
    engine::Button* failHome_ = nullptr;
    SceneObject* exchangePanel_ = nullptr;
    engine::Button* exchangeOK_ = nullptr;

    std::array<LevelObjects, kLevelCount> levelObjects_;
    std::vector<PlaceObjects> placeObjects_;
    std::vector<SceneObject*> allZones_;
    SceneObject* traffic_ = nullptr;
    SceneObject* presentationSpot_ = nullptr;
    SceneObject* levelCompleteSet_ = nullptr;
    std::vector<kits::CutscenePlayer*> cutscenes_;

    kits::HudNavigationSystem* hudNavigation_ = nullptr;
    SceneObject* arrowObject_ = nullptr;
    DirectionArrow* arrow_ = nullptr;
    SceneObject* locationMap_ = nullptr;
};

}  // namespace

void BuildDrivingScene(Engine& engine) {
    Engine::BuildScope build(engine);
    DrivingSceneBuilder(engine).Build();
    LayOutDrivingScreens(engine);
    AddDrivingSceneSounds(engine);
    MarkDeskSources(engine);
}

}  // namespace content
