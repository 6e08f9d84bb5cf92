#include "kits/motion/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/scene_object.h"

namespace kits {

void Tween::PlayForward() { Play(1); }
void Tween::PlayReverse() { Play(-1); }

void Tween::RegisterOperations(engine::OperationTable& t) {
    t.Add("PlayForward", &Tween::PlayForward);
    t.Add("PlayReverse", &Tween::PlayReverse);
}

void Tween::Play(int direction) {
    direction_ = direction;
    // Without a usable duration there is nothing to watch: go straight to the end.
    if (!std::isfinite(duration) || duration <= 0) {
        t_ = direction > 0 ? 1.0f : 0.0f;
        direction_ = 0;
    }
    Apply();
}

void Tween::Update() {
    if (direction_ == 0) return;
    t_ += static_cast<float>(direction_) * GetEngine().DeltaTime() / duration;
    if (t_ >= 1.0f || t_ <= 0.0f) {
        t_ = std::clamp(t_, 0.0f, 1.0f);
        direction_ = 0;
    }
    Apply();
}

void Tween::Apply() {
    Object().SetLocalPosition(engine::Lerp(fromPosition, toPosition, t_));
    Object().SetLocalScale(engine::Lerp(fromScale, toScale, t_));
}

}  // namespace kits
