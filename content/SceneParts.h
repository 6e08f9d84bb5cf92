// content: small behaviours that exist only to wire the scenes together
// (closing a panel from its button, setting the traffic off, pointing the
// arrow at the live zone, aiming the cinematic rig, the petrol pump).
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/engine.h"

namespace kits {
class CameraRig;
class RoadNetwork;
}  // namespace kits
class DirectionArrow;

namespace content {

// Shows or hides one object; buttons call it by name ("HideTarget").
class PanelSwitch : public engine::Component {
    ENGINE_COMPONENT(PanelSwitch)
public:
    engine::SceneObject* target = nullptr;
    void ShowTarget();
    void HideTarget();
    void RegisterOperations(engine::OperationTable& t) override;
};

// Sets the path follower on its object going when the scene starts, and
// keeps the car from driving into a truck: a car is moved by code and
// pushes whatever it meets, so it waits while a truck, its trailer or a
// load stands in its way (anything that moves by physics), and goes on
// once the way is clear.
class TrafficDriver : public engine::Component {
    ENGINE_COMPONENT(TrafficDriver)
public:
    float lookAhead = 9.0f;      // metres of clear road wanted ahead of the bumper...
    float lookAheadTime = 0.6f;  // ...plus this many seconds of its speed
    float looksPerSecond = 10.0f;
    bool Waiting() const { return waiting_; }

protected:
    void Start() override;
    void Update() override;

private:
    bool WayBlocked() const;
    bool waiting_ = false;
    float sinceLook_ = 0;
};

// Keeps the direction arrow floating above the player's truck and pointing
// the way to the first zone of `zones` that is shown: the zones are listed
// in stage order and a level shows only the zone of its current stage. With
// `roads` the arrow points at `waymark`, a point kept `lookAhead` metres
// along the shortest drive to that zone, so it shows the turns to take.
class ZoneGuide : public engine::Component {
    ENGINE_COMPONENT(ZoneGuide)
public:
    DirectionArrow* arrow = nullptr;
    std::vector<engine::SceneObject*> zones;
    // Above the truck's origin: clear of the highest cab roof and its
    // stacks, low enough to stay under the HUD's top row in the chase view.
    float height = 5.6f;
    const kits::RoadNetwork* roads = nullptr;
    engine::SceneObject* waymark = nullptr;
    float lookAhead = 30.0f;
    float rerouteSeconds = 0.25f;  // of game time between route look-ups
    // The first shown zone of `zones`, or nullptr.
    engine::SceneObject* LiveZone() const;

protected:
    void Update() override;

private:
    float sinceRoute_ = 1e9f;
    engine::SceneObject* routedZone_ = nullptr;
};

// Points the cinematic camera rig at the player's truck once there is one.
class RigTarget : public engine::Component {
    ENGINE_COMPONENT(RigTarget)
public:
    kits::CameraRig* rig = nullptr;

protected:
    void Update() override;
};

// A petrol pump on a zone: the player's truck driving in fills the tank.
class FuelPump : public engine::Component {
    ENGINE_COMPONENT(FuelPump)
protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace content
