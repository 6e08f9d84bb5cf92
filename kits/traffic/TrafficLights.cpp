#include "kits/traffic/TrafficLights.h"

#include <cmath>

#include "engine/engine.h"
#include "kits/navigation/RoadNetwork.h"

namespace kits {

namespace {
// Difference of two headings folded onto one axis (0..90 degrees).
float AxisDifference(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 180.0f);
    return d > 90.0f ? 180.0f - d : d;
}
}  // namespace

void TrafficLights::Setup(const RoadNetwork& roads, int junction) {
    node = junction;
    approaches.clear();
    if (junction < 0 || junction >= roads.NodeCount()) return;
    float trim = roads.JunctionRadius(junction);
    for (int e : roads.EdgesAt(junction)) {
        const RoadEdgeDesc& d = roads.Edge(e);
        // The lane coming in: forward if the road ends here.
        bool forward = roads.FindNode(d.to) == junction;
        std::vector<RoadSample> lane = roads.Lane(e, forward);
        if (lane.size() < 2) continue;  // the outgoing end of a one-way road
        Approach a;
        a.edge = e;
        a.heading = lane.back().heading;
        a.stopLine = lane.back().position - DirectionOf(a.heading) * trim;
        approaches.push_back(a);
    }
    for (Approach& a : approaches)
        a.phase = AxisDifference(a.heading, approaches.front().heading) < 45.0f ? 0 : 1;
}

TrafficLights::Light TrafficLights::PhaseLight(int phase) const {
    float half = greenSeconds + amberSeconds + allRedSeconds;
    float cycle = CycleSeconds();
    float t = cycle > 0 ? std::fmod(clock, cycle) : 0.0f;
    if (t < 0) t += cycle;
    if (phase == 1) t = std::fmod(t + half, cycle);
    if (t < greenSeconds) return Light::Green;
    if (t < greenSeconds + amberSeconds) return Light::Amber;
    return Light::Red;
}

TrafficLights::Light TrafficLights::StateFor(int edge) const {
    for (const Approach& a : approaches)
        if (a.edge == edge) return PhaseLight(a.phase);
    return Light::Green;
}

int TrafficLights::PhaseOf(int edge) const {
    for (const Approach& a : approaches)
        if (a.edge == edge) return a.phase;
    return -1;
}

void TrafficLights::Advance(float seconds) {
    float cycle = CycleSeconds();
    if (actuated && cycle > 0) {
        float half = cycle * 0.5f;
        float t = std::fmod(clock, cycle);
        if (t < 0) t += cycle;
        int green = t < half ? 0 : 1;
        float intoGreen = t - static_cast<float>(green) * half;
        if (intoGreen < greenSeconds) {
            bool mine = demand[green], theirs = demand[1 - green];
            if (!mine && theirs && intoGreen >= minGreenSeconds) {
                // Nobody left on this road and someone waiting on the other: change now.
                clock = static_cast<float>(green) * half + greenSeconds;
                return;
            }
            if (!theirs && intoGreen + seconds >= greenSeconds) {
                // Nobody waiting on the other road: the green rests here.
                clock =
                    static_cast<float>(green) * half + std::max(intoGreen, greenSeconds - 0.01f);
                return;
            }
        }
    }
    clock += seconds;
    if (cycle > 0 && clock >= cycle) clock = std::fmod(clock, cycle);
}

void TrafficLights::Paint() {
    for (Approach& a : approaches) {
        if (!a.head) continue;
        switch (PhaseLight(a.phase)) {
            case Light::Green:
                a.head->material = {"GlowLampGreen", {0.1f, 1.0f, 0.3f, 1}};
                break;
            case Light::Amber:
                a.head->material = {"GlowLampAmber", {1.0f, 0.65f, 0.05f, 1}};
                break;
            case Light::Red:
                a.head->material = {"GlowLampRed", {1.0f, 0.08f, 0.05f, 1}};
                break;
        }
    }
}

void TrafficLights::Update() {
    Advance(GetEngine().DeltaTime());
    Paint();
}

}  // namespace kits
