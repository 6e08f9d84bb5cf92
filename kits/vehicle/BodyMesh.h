// kits/vehicle: a builder of vehicle bodies as one mesh with a colour per
// vertex (paint, chrome, rubber, lamps), so a whole cab with its bumper,
// tanks and stacks draws in one call.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/mesh.h"

namespace kits {

class BodyMesh {
public:
    // A point of a side profile: z along the vehicle, y up.
    struct ProfilePoint {
        float z, y;
    };

    // A box between two corners.
    void Box(engine::Vec3 lo, engine::Vec3 hi, engine::Color color);
    // A convex side profile (counter-clockwise seen from +x) extruded across
    // x from `x0` to `x1`, every edge chamfered by `bevel`: a cab, a bonnet,
    // a bumper with soft edges.
    void Extrude(const std::vector<ProfilePoint>& profile, float x0, float x1, float bevel,
                 engine::Color color);
    // A cylinder around an axis (0 = x, 1 = y, 2 = z) through `centre`.
    void Cylinder(int axis, engine::Vec3 centre, float radius, float length, engine::Color color,
                  int segments = 12);
    // A ring around the z axis (a steering wheel) of square section.
    void Ring(engine::Vec3 centre, float outer, float inner, float depth, engine::Color color,
              int segments = 16);
    // One flat four-sided face, both sides lit.
    void Quad(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Vec3 d, engine::Color color);

    bool Empty() const { return mesh_.positions.empty(); }
    const engine::MeshData& Mesh() const { return mesh_; }
    engine::MeshData Take() { return std::move(mesh_); }

private:
    void Tri(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Color color);
    engine::MeshData mesh_;
};

}  // namespace kits
