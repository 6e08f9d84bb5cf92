#include "kits/motion/PathFollower.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/scene_object.h"

namespace kits {

float PathFollower::Length() const {
    float total = 0;
    for (size_t i = 1; i < path.size(); ++i) total += Distance(path[i - 1], path[i]);
    if (loop && path.size() > 1) total += Distance(path.back(), path.front());
    return total;
}

void PathFollower::StartFollowing() {
    if (finished_) travelled_ = 0;
    finished_ = false;
    moving_ = !path.empty();
    Place();
}

void PathFollower::Stop() { moving_ = false; }

void PathFollower::RegisterOperations(engine::OperationTable& t) {
    t.Add("StartFollowing", &PathFollower::StartFollowing);
    t.Add("Stop", &PathFollower::Stop);
}

void PathFollower::Update() {
    if (!moving_) return;
    float total = Length();
    float step = std::isfinite(speed) ? std::max(speed, 0.0f) * GetEngine().DeltaTime() : 0.0f;
    travelled_ += step;
    if (total <= 0) {
        travelled_ = 0;
    } else if (loop) {
        travelled_ = std::fmod(travelled_, total);
    } else if (travelled_ >= total) {
        travelled_ = total;
        moving_ = false;
        finished_ = true;
    }
    Place();
}

// Puts the object at `travelled_` along the path, facing the segment it is on.
void PathFollower::Place() {
    if (path.empty()) return;
    if (path.size() == 1) {
        Object().SetPosition(path[0]);
        return;
    }
    size_t segments = loop ? path.size() : path.size() - 1;
    float left = travelled_;
    for (size_t i = 0; i < segments; ++i) {
        engine::Vec3 a = path[i];
        engine::Vec3 b = path[(i + 1) % path.size()];
        float len = Distance(a, b);
        if (left <= len || i + 1 == segments) {
            float t = len > 1e-6f ? std::min(left / len, 1.0f) : 1.0f;
            engine::Vec3 at = Lerp(a, b, t);
            if (len > 1e-6f)
                Object().SetPositionAndRotation(at, engine::Quat::LookRotation(b - a));
            else
                Object().SetPosition(at);
            return;
        }
        left -= len;
    }
}

}  // namespace kits
