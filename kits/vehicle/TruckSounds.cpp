#include "kits/vehicle/TruckSounds.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/scene_object.h"
#include "engine/sound.h"
#include "kits/vehicle/TruckController.h"

namespace kits {

namespace {

// Starts a loop unless it sounds already or is held by a pause.
void KeepPlaying(engine::SoundSource* s) {
    if (s && !s->IsPlaying() && !s->IsPaused()) s->Play();
}
// Silences a source, leaving one held by a pause to the pause.
void KeepQuiet(engine::SoundSource* s) {
    if (s && s->IsPlaying()) s->Stop();
}
void Trigger(engine::SoundSource* s) {
    if (s && !s->IsPaused()) s->Play();
}

}  // namespace

void TruckSounds::Start() { truck_ = Object().Get<TruckController>(); }

void TruckSounds::Update() {
    if (!truck_) return;
    const float dt = GetEngine().DeltaTime();
    const float follow = std::min(1.0f, dt * 6.0f);
    const float speed = truck_->Speed();
    const DriveInput& applied = truck_->AppliedInput();
    // Tuning read defensively: a bad value mutes nothing and divides by nothing.
    const float idle = std::max(100.0f, idleRpm);
    const float top = std::max(idle + 100.0f, maxRpm);
    const int gears = std::max(1, forwardGears);

    if (!truck_->engineRunning) {
        rpm_ += (0.0f - rpm_) * follow;
        load_ = 0;
        gear_ = 0;
        braking_ = false;
        KeepQuiet(engineSound);
        KeepQuiet(reverseSound);
        if (engineSound) engineSound->volume = 0;
        return;
    }

    // The automatic box: equal speed bands per forward gear, the revs climbing
    // through each band and dropping at the shift.
    float target = idle;
    int gear = 0;
    if (truck_->reverseGear) {
        gear = -1;
        const float reverseTop = std::max(1.0f, truck_->spec.reverseTopSpeedKmh);
        target = idle + (top - idle) * 0.8f * std::min(1.0f, speed / reverseTop);
    } else if (speed >= 1.0f) {
        const float band = std::max(1.0f, truck_->spec.topSpeedKmh) / static_cast<float>(gears);
        const int g = std::clamp(static_cast<int>(speed / band), 0, gears - 1);
        const float within = std::clamp((speed - g * band) / band, 0.0f, 1.0f);
        const float from = g == 0 ? idle : idle + (top - idle) * 0.3f;
        target = from + (top * 0.9f - from) * within;
        gear = g + 1;
    }
    // Standing still, the throttle only revs the engine.
    if (gear == 0) target += (top - idle) * 0.5f * applied.throttle;
    if (rpm_ < idle * 0.5f) rpm_ = idle;  // a start jumps to idle
    rpm_ += (target - rpm_) * follow;
    load_ += (applied.throttle - load_) * follow;

    if (gear != gear_ && (gear_ != 0 || gear == -1) && gear != 0) Trigger(gearSound);
    gear_ = gear;

    // Air brakes vent when a braked truck comes to a halt.
    const bool braking = applied.brake > 0.2f || applied.handbrake;
    if (braking && speed > 3.0f) braking_ = true;
    if (!braking) braking_ = false;
    if (braking_ && speed < 0.5f) {
        Trigger(airBrakeSound);
        braking_ = false;
    }

    if (engineSound) {
        KeepPlaying(engineSound);
        const float revs = std::clamp((rpm_ - idle) / (top - idle), 0.0f, 1.0f);
        engineSound->pitch = rpm_ / idle;
        engineSound->volume = (0.45f + 0.55f * load_) * (0.8f + 0.2f * revs);
    }
    if (truck_->reverseGear)
        KeepPlaying(reverseSound);
    else
        KeepQuiet(reverseSound);
}

}  // namespace kits
