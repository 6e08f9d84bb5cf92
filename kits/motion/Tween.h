// kits/motion: a tween that plays a move/scale of its object forward and in reverse.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace kits {

// Moves and scales its object (local position and scale) between the `from`
// and `to` values over `duration` seconds of game time, linearly. Reverse
// runs back from wherever the forward play has got to, and the other way round.
class Tween : public engine::Component {
    ENGINE_COMPONENT(Tween)
public:
    engine::Vec3 fromPosition{};
    engine::Vec3 toPosition{};
    engine::Vec3 fromScale{1, 1, 1};
    engine::Vec3 toScale{1, 1, 1};
    float duration = 0.3f;  // seconds of game time
    void PlayForward();
    void PlayReverse();
    // 0 at the start, 1 at the end.
    float Progress() const { return t_; }
    // 1 playing forward, -1 in reverse, 0 still.
    int Direction() const { return direction_; }
    bool Playing() const { return direction_ != 0; }
    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void Update() override;

private:
    void Play(int direction);
    void Apply();
    float t_ = 0;
    int direction_ = 0;
};

}  // namespace kits
