// kits/traffic: the lights of one junction. The roads that meet there are
// split into two phases by the way they run (one axis, the crossing axis);
// each phase has green, amber and a short all-red before the other phase's
// green, so a junction never shows green both ways.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/render.h"

namespace kits {

class RoadNetwork;

class TrafficLights : public engine::Component {
    ENGINE_COMPONENT(TrafficLights)
public:
    enum class Light { Green, Amber, Red };
    struct Approach {
        int edge = -1;
        int phase = 0;                     // 0 or 1
        engine::Vec3 stopLine{};           // centre of the incoming lane at the stop line
        float heading = 0;                 // of travel into the junction, degrees
        engine::MeshView* head = nullptr;  // the lamp that shows the state, if any
    };

    int node = -1;
    std::vector<Approach> approaches;
    float greenSeconds = 14.0f;
    float amberSeconds = 3.0f;
    float allRedSeconds = 2.0f;
    float clock = 0;  // seconds into the cycle; a builder staggers junctions with it
    // Worked by demand: a green rests on its road while nobody waits at the
    // other, and ends early (after minGreenSeconds) when its own road is
    // empty and someone waits at the other. Off, the lights run on time.
    bool actuated = false;
    float minGreenSeconds = 5.0f;
    // Who waits or comes, per phase; the traffic sets it before each Advance.
    bool demand[2] = {false, false};

    // Finds the roads entering `node` and sorts them into the two phases.
    void Setup(const RoadNetwork& roads, int junction);
    float CycleSeconds() const { return 2.0f * (greenSeconds + amberSeconds + allRedSeconds); }
    Light PhaseLight(int phase) const;
    // The light for traffic coming in along `edge`; green for a road the
    // lights do not know (a car may always leave by it).
    Light StateFor(int edge) const;
    // The phase of the road coming in along `edge`, or -1.
    int PhaseOf(int edge) const;
    void Advance(float seconds);
    // Colours the heads for the current state (lit lamp, dark otherwise).
    void Paint();

protected:
    void Update() override;
};

}  // namespace kits
