// kits/motion: the path mover that carries an object along points at constant speed.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace kits {

// Follows a polyline of world points at `speed` metres per second of game
// time, facing along the path. Idle until StartFollowing; it stops at the
// last point, or with `loop` runs on from the last point back to the first.
// An object with a kinematic body is simply moved: the engine carries the
// body along in its fixed step.
class PathFollower : public engine::Component {
    ENGINE_COMPONENT(PathFollower)
public:
    std::vector<engine::Vec3> path;
    float speed = 10.0f;
    bool loop = false;
    // Moves on from where it stopped; after reaching the end it starts over.
    void StartFollowing();
    void Stop();
    bool Moving() const { return moving_; }
    // Metres along the path from its first point.
    float Travelled() const { return travelled_; }
    float Length() const;
    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void Update() override;

private:
    void Place();
    // Metres from the first point to each point (and round to the first
    // again when looping), measured once per path: traffic loops run to
    // hundreds of points. Measured afresh when the path's size, ends or
    // looping change; a new path is assigned whole.
    const std::vector<float>& Marks() const;
    mutable std::vector<float> marks_;
    mutable size_t markedSize_ = 0;
    mutable bool markedLoop_ = false;
    mutable engine::Vec3 markedFront_{}, markedBack_{};
    bool moving_ = false;
    bool finished_ = false;
    float travelled_ = 0;
};

}  // namespace kits
