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
    const float idle = std::max(100.0f, truck_->spec.idleRpm);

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

    // The note follows the engine's own revs through the box; a start jumps to idle.
    if (rpm_ < idle * 0.5f) rpm_ = idle;
    rpm_ += (std::max(truck_->EngineRpm(), idle) - rpm_) * follow;
    load_ += (applied.throttle - load_) * follow;

    const int gear = truck_->CurrentGear();
    if (gear != gear_ && gear_ != 0 && gear != 0) Trigger(gearSound);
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
        const float top = std::max(truck_->spec.governedRpm, idle + 100.0f);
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
