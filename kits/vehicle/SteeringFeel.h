// kits/vehicle: how a player's steering reaches the wheel. A key or an
// on-screen button is all or nothing, and even a finger on the steering bar
// jumps; a heavy truck's wheel does not. The player's wish turns the wheel at
// a limited rate, asks for less lock the faster the truck goes, and lets the
// wheel run back to the middle when it is let go.
#pragma once

namespace kits {

// The stored steering sensitivity (the settings panel's slider): how much
// lock and how quick a turn-in the player's steering gets, 1 as tuned.
inline constexpr const char* kSteeringSensitivityKey = "SteeringSensitivity";
inline constexpr float kMinSteeringSensitivity = 0.5f;
inline constexpr float kMaxSteeringSensitivity = 1.5f;
inline constexpr float kDefaultSteeringSensitivity = 1.0f;
// Read afresh on each use; a value another tool stored outside the range
// reads as the nearest end, and a non-number as the default.
float SteeringSensitivity();
void SetSteeringSensitivity(float sensitivity);

class SteeringFeel {
public:
    // Shares of the available lock per second: turning in, and running back
    // toward the middle (quicker, as a self-centring wheel does).
    float turnInRate = 1.0f;
    float centringRate = 2.5f;
    // The lock a full press gets falls with speed: half of it at this speed...
    float halfLockKmh = 50.0f;
    // ...and never below this share, so the truck still turns at the limiter.
    float minimumLock = 0.3f;

    // The wheel for this frame (-1 left .. 1 right) when the player asks for
    // `wanted` (-1..1) at `speedKmh`; a non-number counts as let go.
    float Update(float wanted, float speedKmh, float sensitivity, float dt);
    // The share of full lock that a full press gives at this speed.
    float LockAt(float speedKmh, float sensitivity) const;
    // What the last Update gave.
    float Steer() const { return steer_; }
    // The wheel back in the middle at once (a new truck, the controls hidden).
    void Reset();

private:
    float position_ = 0;  // share of the available lock, -1..1
    float steer_ = 0;
};

}  // namespace kits
