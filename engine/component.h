// engine/component: the behaviour base class and its lifecycle.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/operations.h"
#include "engine/routine.h"

namespace engine {

class Engine;
class SceneObject;
class Collider;
class RigidBody;

// What a contact handler is told about the other body of a new contact.
struct Contact {
    SceneObject* other = nullptr;  // the object of the other collider
    RigidBody* otherBody = nullptr;
    int otherLayer = 0;  // layer of the other body's object
};

// Declares the class name used by the operations registry and the console.
#define ENGINE_COMPONENT(Class)                                      \
public:                                                              \
    static constexpr std::string_view kTypeName = #Class;            \
    std::string_view TypeName() const override { return kTypeName; } \
                                                                     \
private:

// A behaviour on a scene object. Lifecycle, per component:
//  - OnCreate: the first time its object is active in the hierarchy, before
//    any Start of that scene;
//  - OnEnable / OnDisable on every change of activity;
//  - Start once, before its first Update, ordered by ExecutionOrder() and
//    then creation order;
//  - Update, FixedUpdate, LateUpdate, OnTriggerEnter, OnContactStart while active;
//  - OnDestroy when it or its object is destroyed.
class Component {
public:
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual std::string_view TypeName() const = 0;
    // Lower runs earlier among the pending start steps of a frame.
    virtual int ExecutionOrder() const { return 0; }
    virtual void RegisterOperations(OperationTable&) {}

    SceneObject& Object() const { return *object_; }
    Engine& GetEngine() const;
    uint64_t Id() const { return id_; }

    bool Enabled() const { return enabled_; }
    bool Destroyed() const { return destroyed_; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool IsActive() const;

    // Starts a routine hosted by this component; it runs to its first wait now.
    // Starting on an inactive component does nothing and returns no handle.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    // A delayed call by name: the operation `name` (no argument) runs on this
    // component after `seconds` of game time, unless the component is hidden
    // or destroyed first.
    void CallLater(std::string name, double seconds);
    void CancelCalls(std::string_view name);

protected:
    Component() = default;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    // The base's empty steps note that the class has none of its own, so
    // the frame loops pass the component by from then on without a call.
    virtual void Update() { HasNo(kStepUpdate); }
    virtual void FixedUpdate() { HasNo(kStepFixedUpdate); }
    virtual void LateUpdate() { HasNo(kStepLateUpdate); }
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnContactStart(const Contact& /*contact*/) {}
    virtual void OnDestroy() {}
    virtual void OnAppPause(bool /*paused*/) {}
    // The object (or a parent) was moved by code; physics uses it to teleport.
    virtual void OnMovedByCode() {}

private:
    friend class Engine;
    friend class SceneObject;
    friend class Physics;
    enum : uint8_t { kStepUpdate = 1, kStepFixedUpdate = 2, kStepLateUpdate = 4 };
    void HasNo(uint8_t step);
    SceneObject* object_ = nullptr;
    uint64_t id_ = 0;
    uint64_t order_ = 0;  // creation order, breaks start-step ties
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool activeNotified_ = false;  // last activity told through OnEnable/OnDisable
    bool destroyed_ = false;
    uint8_t steps_ = kStepUpdate | kStepFixedUpdate | kStepLateUpdate;
};

}  // namespace engine
