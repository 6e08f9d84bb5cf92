#include "kits/motion/PathFollower.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/scene_object.h"

namespace kits {

const std::vector<float>& PathFollower::Marks() const {
    bool same = markedSize_ == path.size() && markedLoop_ == loop && !marks_.empty() &&
                markedFront_ == path.front() && markedBack_ == path.back();
    if (same) return marks_;
    marks_.assign(1, 0.0f);
    for (size_t i = 1; i < path.size(); ++i)
        marks_.push_back(marks_.back() + Distance(path[i - 1], path[i]));
    if (loop && path.size() > 1)
        marks_.push_back(marks_.back() + Distance(path.back(), path.front()));
    markedSize_ = path.size();
    markedLoop_ = loop;
    if (!path.empty()) {
        markedFront_ = path.front();
        markedBack_ = path.back();
    }
    return marks_;
}

float PathFollower::Length() const { return path.empty() ? 0.0f : Marks().back(); }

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
    const std::vector<float>& marks = Marks();
    size_t segments = marks.size() - 1;
    // The segment holding `travelled_`: the first whose end mark lies at or past it.
    size_t i = static_cast<size_t>(std::lower_bound(marks.begin() + 1, marks.end(), travelled_) -
                                   (marks.begin() + 1));
    if (i >= segments) i = segments - 1;
    engine::Vec3 a = path[i];
    engine::Vec3 b = path[(i + 1) % path.size()];
    float len = marks[i + 1] - marks[i];
    float left = travelled_ - marks[i];
    float t = len > 1e-6f ? std::clamp(left / len, 0.0f, 1.0f) : 1.0f;
    engine::Vec3 at = Lerp(a, b, t);
    if (len > 1e-6f)
        Object().SetPositionAndRotation(at, engine::Quat::LookRotation(b - a));
    else
        Object().SetPosition(at);
}

}  // namespace kits
