// kits/cinematics: the timeline cutscene player and the cinematic camera rig.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/ui.h"

namespace kits {

// Plays timed events: at each event's time (game time after Play) it shows
// or hides an object or sends a signal (an operation called by name, or
// code). Events fire in time order, those of equal time in list order; a
// time-scale of 0 or a hidden player holds the timeline where it is.
class CutscenePlayer : public engine::Component {
    ENGINE_COMPONENT(CutscenePlayer)
public:
    struct Event {
        float time = 0;
        engine::SceneObject* show = nullptr;
        engine::SceneObject* hide = nullptr;
        engine::Action signal;  // target + operation, or code
    };
    std::vector<Event> events;
    float duration = 0;  // the timeline ends at this time or at its last event, whichever is later
    // Starts from the beginning (again, if it was playing); events at time 0 fire at once.
    void Play();
    void Stop();
    bool Playing() const { return playing_; }
    float Elapsed() const { return elapsed_; }
    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void Update() override;

private:
    void FireDue();
    // An event as Play found it: objects held by handle, so one destroyed
    // meanwhile is skipped, and the list may change while the cutscene runs.
    struct Cue {
        float time = 0;
        engine::Ref<engine::SceneObject> show;
        engine::Ref<engine::SceneObject> hide;
        engine::Action signal;
    };
    bool playing_ = false;
    float elapsed_ = 0;
    float end_ = 0;
    size_t next_ = 0;
    uint64_t run_ = 0;  // which Play the cues belong to
    std::vector<Cue> cues_;
};

// The cinematic camera rig: orbits a target while its object is shown.
class CameraRig : public engine::Component {
    ENGINE_COMPONENT(CameraRig)
public:
    engine::SceneObject* target = nullptr;
    float radius = 18.0f;
    float height = 6.0f;
    float degreesPerSecond = 20.0f;  // of game time
    float lookHeight = 1.5f;
    float Angle() const { return angle_; }

protected:
    void OnCreate() override;
    void LateUpdate() override;

private:
    float angle_ = 0;
    engine::Ref<engine::SceneObject> target_;
    engine::SceneObject* seen_ = nullptr;
};

}  // namespace kits
