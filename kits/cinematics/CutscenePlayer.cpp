#include "kits/cinematics/CutscenePlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/scene_object.h"

namespace kits {

namespace {
constexpr float kTimeSlack = 1e-5f;  // frame sums of 1/60 s must reach a cue set at 0.5 s
}

void CutscenePlayer::Play() {
    ++run_;
    cues_.clear();
    end_ = std::isfinite(duration) ? std::max(duration, 0.0f) : 0.0f;
    for (const Event& e : events) {
        Cue c;
        c.time = std::isfinite(e.time) ? std::max(e.time, 0.0f) : 0.0f;
        c.show = e.show;
        c.hide = e.hide;
        c.signal = e.signal;
        end_ = std::max(end_, c.time);
        cues_.push_back(std::move(c));
    }
    std::stable_sort(cues_.begin(), cues_.end(),
                     [](const Cue& a, const Cue& b) { return a.time < b.time; });
    elapsed_ = 0;
    next_ = 0;
    playing_ = true;
    FireDue();
}

void CutscenePlayer::Stop() {
    ++run_;
    playing_ = false;
}

void CutscenePlayer::RegisterOperations(engine::OperationTable& t) {
    t.Add("Play", &CutscenePlayer::Play);
    t.Add("Stop", &CutscenePlayer::Stop);
}

void CutscenePlayer::Update() {
    if (!playing_) return;
    elapsed_ += GetEngine().DeltaTime();
    FireDue();
}

void CutscenePlayer::FireDue() {
    const uint64_t run = run_;
    // A signal may stop or restart this player; then the rest belongs to the new run.
    while (playing_ && run == run_ && next_ < cues_.size()) {
        if (cues_[next_].time > elapsed_ + kTimeSlack) break;
        Cue cue = cues_[next_++];
        if (engine::SceneObject* o = cue.show.Get()) o->Show();
        if (engine::SceneObject* o = cue.hide.Get()) o->Hide();
        if (cue.signal.code || !cue.signal.operation.empty())
            engine::UiAction::Run({cue.signal}, {});
    }
    if (playing_ && run == run_ && next_ >= cues_.size() && elapsed_ + kTimeSlack >= end_)
        playing_ = false;
}

void CameraRig::OnCreate() {
    target_ = target;
    seen_ = target;
}

void CameraRig::LateUpdate() {
    // A target set anew is taken as given; the one seen before is held by
    // handle, so the rig notices when it is destroyed.
    if (target != seen_) {
        target_ = target;
        seen_ = target;
    }
    engine::SceneObject* t = target_.Get();
    if (!t) return;
    float step =
        std::isfinite(degreesPerSecond) ? degreesPerSecond * GetEngine().DeltaTime() : 0.0f;
    angle_ = std::fmod(angle_ + step, 360.0f);
    float a = angle_ * engine::kDegToRad;
    engine::Vec3 center = t->Position();
    engine::Vec3 at = center + engine::Vec3{std::sin(a) * radius, height, std::cos(a) * radius};
    Object().SetPosition(at);
    Object().LookAt(center + engine::Vec3::Up() * lookHeight);
}

}  // namespace kits
