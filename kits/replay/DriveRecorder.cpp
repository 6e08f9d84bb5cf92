#include "kits/replay/DriveRecorder.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "kits/vehicle/TruckController.h"

namespace kits {

namespace {

bool IsDrivingScene(const std::string& name) { return name == "GamePlay" || name == "Gameplay"; }

}  // namespace

std::vector<std::pair<std::string, int32_t>> SnapshotStore(const std::vector<std::string>& keys) {
    std::vector<std::pair<std::string, int32_t>> out;
    for (const std::string& k : keys)
        if (engine::Store().HasKey(k)) out.emplace_back(k, engine::Store().GetInt(k));
    return out;
}

void ApplyTapeHeader(engine::Engine& engine, const TapeHeader& header) {
    for (const auto& [key, value] : header.ints) engine::Store().SetInt(key, value);
    engine.Rng().Seed(header.seed);
    VehicleSettings::Instance().mobileControllerEnabled = header.mobileControls;
    if (header.mobileControlMode >= 0 && header.mobileControlMode <= 3)
        VehicleSettings::Instance().mobileController =
            static_cast<MobileControlMode>(header.mobileControlMode);
}

// ---------------------------------------------------------------- recording

DriveRecorder::DriveRecorder(engine::Engine& engine, TapeHeader base,
                             std::vector<std::string> storeKeys, DriveResultProbe probe)
    : engine_(engine),
      base_(std::move(base)),
      keys_(std::move(storeKeys)),
      probe_(std::move(probe)) {
    InstallHooks();
}

void DriveRecorder::InstallHooks() {
    engine_.frameBeginHook = [this] { OnFrame(); };
    engine_.sceneLoadHook = [this](const std::string& name) {
        if (recording_) End();
        if (IsDrivingScene(name)) Begin();
    };
    engine_.playerClickHook = [this](engine::Button& b) { OnClick(b); };
}

DriveRecorder::~DriveRecorder() {
    engine_.frameBeginHook = nullptr;
    engine_.sceneLoadHook = nullptr;
    engine_.playerClickHook = nullptr;
}

void DriveRecorder::Suspend() {
    Finish();
    engine_.frameBeginHook = nullptr;
    engine_.sceneLoadHook = nullptr;
    engine_.playerClickHook = nullptr;
}

void DriveRecorder::Resume() { InstallHooks(); }

void DriveRecorder::Begin() {
    tape_ = {};
    tape_.header = base_;
    tape_.header.ints = SnapshotStore(keys_);
    tape_.header.mobileControls = VehicleSettings::Instance().mobileControllerEnabled;
    tape_.header.mobileControlMode =
        static_cast<int32_t>(VehicleSettings::Instance().mobileController);
    tape_.header.fixedStepPhase = engine_.FixedStepPhase();
    // Every drive draws the same numbers from its start, recorded or replayed.
    engine_.Rng().Seed(base_.seed);
    start_ = engine_.Time();
    nextSample_ = 0;
    clicks_.clear();
    recording_ = true;
}

void DriveRecorder::End() {
    recording_ = false;
    if (tape_.result == DriveResult::Driving) {
        if (probe_) tape_.result = probe_(engine_);
        tape_.finishSeconds = static_cast<float>(engine_.Time() - start_);
    }
    last_ = std::move(tape_);
    tape_ = {};
    if (onDriveEnd) onDriveEnd(last_);
}

void DriveRecorder::Finish() {
    if (recording_) End();
}

void DriveRecorder::OnClick(engine::Button& b) {
    if (recording_) clicks_.push_back(b.Object().Path());
}

void DriveRecorder::OnFrame() {
    if (!recording_) return;
    if (tape_.frames.size() >= kMaxTapeFrames) {
        engine::Log("the drive is too long to record any further; it will not be replayed");
        recording_ = false;
        tape_ = {};
        return;
    }
    const float t = static_cast<float>(engine_.Time() - start_);
    if (tape_.result == DriveResult::Driving && probe_) {
        tape_.result = probe_(engine_);
        if (tape_.result != DriveResult::Driving) tape_.finishSeconds = t;
    }
    TapeFrame f;
    f.clicks = std::move(clicks_);
    clicks_.clear();
    if (TruckController* truck = TruckController::ActivePlayerVehicle()) {
        // The rounded pedals drive this run too, so a replay sees the same.
        truck->input.throttle = QuantiseTapeValue(truck->input.throttle);
        truck->input.brake = QuantiseTapeValue(truck->input.brake);
        truck->input.steer = QuantiseTapeValue(truck->input.steer);
        f.throttle = truck->input.throttle;
        f.brake = truck->input.brake;
        f.steer = truck->input.steer;
        f.handbrake = truck->input.handbrake;
        f.engineRunning = truck->engineRunning;
        f.reverseGear = truck->reverseGear;
        if (t + 1e-4f >= nextSample_) {
            tape_.ghost.push_back({t, truck->Object().Position(), truck->Object().Rotation()});
            nextSample_ += kGhostInterval;
        }
    }
    tape_.frames.push_back(std::move(f));
}

// ---------------------------------------------------------------- playing

DrivePlayer::DrivePlayer(engine::Engine& engine, DriveTape tape, DriveResultProbe probe)
    : engine_(engine), tape_(std::move(tape)), probe_(std::move(probe)) {
    engine_.frameBeginHook = [this] { OnFrame(); };
    engine_.sceneLoadHook = [this](const std::string& name) {
        if (!started_) {
            started_ = IsDrivingScene(name);
            start_ = engine_.Time();
            engine_.Rng().Seed(tape_.header.seed);
            engine_.SetFixedStepPhase(tape_.header.fixedStepPhase);
        } else {
            Stop();
        }
    };
}

DrivePlayer::~DrivePlayer() {
    engine_.frameBeginHook = nullptr;
    engine_.sceneLoadHook = nullptr;
}

double DrivePlayer::DriveSeconds() const { return engine_.Time() - start_; }

void DrivePlayer::Stop() {
    if (done_) return;
    done_ = true;
    if (started_ && result_ == DriveResult::Driving) {
        if (probe_) result_ = probe_(engine_);
        resultSeconds_ = static_cast<float>(DriveSeconds());
    }
    if (onEnd) onEnd();
}

void DrivePlayer::OnFrame() {
    if (done_ || !started_) return;
    if (result_ == DriveResult::Driving && probe_) {
        result_ = probe_(engine_);
        if (result_ != DriveResult::Driving) resultSeconds_ = static_cast<float>(DriveSeconds());
    }
    if (next_ == tape_.frames.size()) {
        Stop();
        return;
    }
    const TapeFrame& f = tape_.frames[next_++];
    for (const std::string& path : f.clicks)
        if (engine::SceneObject* o = engine_.Find(path))
            if (auto* b = o->Get<engine::Button>()) b->Click();
    if (TruckController* truck = TruckController::ActivePlayerVehicle()) {
        truck->input.throttle = f.throttle;
        truck->input.brake = f.brake;
        truck->input.steer = f.steer;
        truck->input.handbrake = f.handbrake;
        if (truck->engineRunning != f.engineRunning) truck->KillOrStartEngine();
        if (truck->reverseGear != f.reverseGear) truck->ToggleGear();
    }
}

}  // namespace kits
