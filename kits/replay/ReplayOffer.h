// kits/replay: the complete panel's "Watch replay" and the free camera that
// watches it. The button only asks; the app, which holds the drive's tape,
// takes the request and plays the drive again.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace kits {

class ReplayOffer : public engine::Component {
    ENGINE_COMPONENT(ReplayOffer)
public:
    void WatchReplay() { Requested() = true; }
    // The request, once: true when the button was pressed since the last call.
    static bool TakeRequest();
    // The run keeps its drives in memory, so the panel may offer to watch one.
    static bool& Available();
    void RegisterOperations(engine::OperationTable& t) override;

private:
    static bool& Requested();
};

// A camera that flies where the player steers it, on the game's own clock
// or not: it moves while the replay is paused too.
class FreeCamera : public engine::Component {
    ENGINE_COMPONENT(FreeCamera)
public:
    float speed = 20.0f;        // metres a second at full stick
    float turnDegrees = 90.0f;  // a second at full stick
    // Held this frame: x right, y up, z forward (each -1..1); turn: yaw, pitch.
    engine::Vec3 move;
    float yawInput = 0, pitchInput = 0;
    float yawDegrees = 0, pitchDegrees = -15.0f;
    // Turns by a mouse drag, in degrees.
    void Look(float yawDelta, float pitchDelta);

protected:
    void LateUpdate() override;
};

}  // namespace kits
