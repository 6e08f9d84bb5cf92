// content/scenery: the shapes scenery keeps out of (road corridors, junction
// discs, zones, spawn points) with a grid to find them fast, and the lie of
// the ground: flat by the roads and in the places, gently rolling beyond,
// raised along the roads that climb hills.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "content/scenery/SceneryRules.h"
#include "engine/math.h"

namespace kits {
class RoadNetwork;
}

namespace content {

struct HillData;

// A rectangle on the ground: centre, half extents across (x) and along (z)
// its heading, and the heading in degrees.
struct Footprint {
    engine::Vec3 centre{};
    float halfX = 0.5f, halfZ = 0.5f;
    float yaw = 0;
};

// Shapes on the ground plane, kept in a grid of cells.
class KeepOut {
public:
    explicit KeepOut(float cell = 40.0f) : cell_(cell) {}
    void AddCapsule(engine::Vec3 a, engine::Vec3 b, float radius);
    void AddDisc(engine::Vec3 centre, float radius);
    void AddRect(const Footprint& f);
    // Whether the footprint, grown by `pad` metres, meets any shape.
    bool Meets(const Footprint& f, float pad = 0) const;
    // Distance from a point to the nearest shape's edge (0 inside), up to `cap`.
    float Distance(engine::Vec3 p, float cap) const;
    size_t Size() const { return shapes_.size(); }

private:
    struct Shape {
        enum Kind : uint8_t { Capsule, Disc, Rect } kind;
        engine::Vec3 a{}, b{};  // capsule ends; a disc's centre
        float radius = 0;
        Footprint rect;
        float minX, minZ, maxX, maxZ;  // bounds on the ground
    };
    void Insert(Shape s);
    float ShapeDistance(const Shape& s, const Footprint& f) const;
    int64_t Key(int cx, int cz) const {
        return (static_cast<int64_t>(cx) << 32) ^ static_cast<int64_t>(static_cast<uint32_t>(cz));
    }
    float cell_;
    std::vector<Shape> shapes_;
    std::unordered_map<int64_t, std::vector<uint32_t>> grid_;
};

// The sea off a port: south of its area, wider than it.
Footprint SeaOf(const SceneryArea& port);

// Distance from a point to a footprint's edge on the ground (0 inside).
float DistanceToFootprint(engine::Vec3 p, const Footprint& f);

// The height of the ground anywhere on the map. Self-contained (it copies
// what it needs), so it can live beside the world data it was made from.
class GroundShape {
public:
    GroundShape(const kits::RoadNetwork& roads, const std::vector<HillData>& hills,
                const SceneryRules& rules);
    // Ground height at a point: the hills' slopes and the rolling country.
    float Height(engine::Vec3 p) const;
    // The rolling country alone (zero by the roads and in the places).
    float Rolling(engine::Vec3 p) const;
    // How far a point lies from the nearest road's edge or place (up to 100 m).
    float Clearance(engine::Vec3 p) const { return flat_.Distance(p, 100.0f); }
    // The hills' ground alone (the flat ground's top away from them).
    float HillHeight(engine::Vec3 p) const;

private:
    struct Hill {
        std::vector<engine::Vec3> line;
        float half = 6;
        float slope = 0.3f;
        float minX = 0, minZ = 0, maxX = 0, maxZ = 0, reach = 0;  // where it rises at all
    };
    std::vector<Hill> hills_;
    KeepOut flat_;  // roads and places: the ground stays level by them
};

// The top of the flat ground, just under the roads.
inline constexpr float kGroundTop = -0.05f;

}  // namespace content
