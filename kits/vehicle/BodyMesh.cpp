#include "kits/vehicle/BodyMesh.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kits {

using engine::Color;
using engine::Vec3;

void BodyMesh::Tri(Vec3 a, Vec3 b, Vec3 c, Color color) {
    Vec3 n = engine::Cross(b - a, c - a);
    n = n.Length() > 1e-9f ? n.Normalized() : Vec3{0, 1, 0};
    auto base = static_cast<uint32_t>(mesh_.positions.size());
    for (Vec3 p : {a, b, c}) {
        mesh_.positions.push_back(p);
        mesh_.normals.push_back(n);
        mesh_.colors.push_back(color);
    }
    for (uint32_t i : {0u, 1u, 2u}) mesh_.indices.push_back(base + i);
}

void BodyMesh::Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color) {
    // Flat faces share one normal; the lit shader turns it toward the eye,
    // so either winding is seen.
    Vec3 n = engine::Cross(b - a, d - a);
    if (n.Length() < 1e-9f) n = engine::Cross(c - b, a - b);
    n = n.Length() > 1e-9f ? n.Normalized() : Vec3{0, 1, 0};
    auto base = static_cast<uint32_t>(mesh_.positions.size());
    for (Vec3 p : {a, b, c, d}) {
        mesh_.positions.push_back(p);
        mesh_.normals.push_back(n);
        mesh_.colors.push_back(color);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh_.indices.push_back(base + i);
}

void BodyMesh::Box(Vec3 lo, Vec3 hi, Color c) {
    Extrude({{lo.z, lo.y}, {hi.z, lo.y}, {hi.z, hi.y}, {lo.z, hi.y}}, lo.x, hi.x, 0.0f, c);
}

void BodyMesh::Extrude(const std::vector<ProfilePoint>& profile, float x0, float x1, float bevel,
                       Color color) {
    const size_t n = profile.size();
    if (n < 3) return;
    if (x1 < x0) std::swap(x0, x1);
    bevel = std::clamp(bevel, 0.0f, (x1 - x0) * 0.45f);
    // The profile set in by the bevel: each edge moved inward, the corners
    // where the moved edges meet (a convex outline stays convex).
    std::vector<ProfilePoint> inner(n);
    for (size_t i = 0; i < n; ++i) {
        const ProfilePoint p = profile[i];
        const ProfilePoint prev = profile[(i + n - 1) % n], next = profile[(i + 1) % n];
        auto inward = [](ProfilePoint a, ProfilePoint b) {
            float dz = b.z - a.z, dy = b.y - a.y;
            float l = std::sqrt(dz * dz + dy * dy);
            if (l < 1e-6f) return ProfilePoint{0, 0};
            return ProfilePoint{-dy / l,
                                dz / l};  // left of the edge: inside when counter-clockwise
        };
        const ProfilePoint n0 = inward(prev, p), n1 = inward(p, next);
        const float k = 1.0f + n0.z * n1.z + n0.y * n1.y;
        const float s = k > 0.2f ? bevel / k : bevel;
        inner[i] = {p.z + (n0.z + n1.z) * s, p.y + (n0.y + n1.y) * s};
    }
    auto at = [](ProfilePoint p, float x) { return Vec3{x, p.y, p.z}; };
    const float xa = x0 + bevel, xb = x1 - bevel;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        // Round the outline: the bevel at the near side, the face, the far bevel.
        if (bevel > 0)
            Quad(at(inner[i], x0), at(inner[j], x0), at(profile[j], xa), at(profile[i], xa), color);
        Quad(at(profile[i], xa), at(profile[j], xa), at(profile[j], xb), at(profile[i], xb), color);
        if (bevel > 0)
            Quad(at(profile[i], xb), at(profile[j], xb), at(inner[j], x1), at(inner[i], x1), color);
    }
    // The two side faces, fanned from the first point.
    for (size_t i = 1; i + 1 < n; ++i) {
        Tri(at(inner[0], x0), at(inner[i + 1], x0), at(inner[i], x0), color);
        Tri(at(inner[0], x1), at(inner[i], x1), at(inner[i + 1], x1), color);
    }
}

namespace {

Vec3 Around(int axis, Vec3 c, float along, float angle, float r) {
    const float a = std::cos(angle) * r, b = std::sin(angle) * r;
    switch (axis) {
        case 0:
            return {c.x + along, c.y + a, c.z + b};
        case 1:
            return {c.x + a, c.y + along, c.z + b};
        default:
            return {c.x + a, c.y + b, c.z + along};
    }
}

}  // namespace

void BodyMesh::Cylinder(int axis, Vec3 centre, float radius, float length, Color color,
                        int segments) {
    segments = std::max(segments, 3);
    const float step = 2.0f * engine::kPi / static_cast<float>(segments);
    const float h = length * 0.5f;
    for (int i = 0; i < segments; ++i) {
        const float a0 = step * static_cast<float>(i), a1 = a0 + step;
        Quad(Around(axis, centre, -h, a0, radius), Around(axis, centre, -h, a1, radius),
             Around(axis, centre, h, a1, radius), Around(axis, centre, h, a0, radius), color);
        Tri(Around(axis, centre, -h, 0, 0), Around(axis, centre, -h, a1, radius),
            Around(axis, centre, -h, a0, radius), color);
        Tri(Around(axis, centre, h, 0, 0), Around(axis, centre, h, a0, radius),
            Around(axis, centre, h, a1, radius), color);
    }
}

void BodyMesh::Ring(Vec3 c, float outer, float inner, float depth, Color color, int segments) {
    segments = std::max(segments, 3);
    const float step = 2.0f * engine::kPi / static_cast<float>(segments);
    const float h = depth * 0.5f;
    for (int i = 0; i < segments; ++i) {
        const float a0 = step * static_cast<float>(i), a1 = a0 + step;
        for (float r : {outer, inner})
            Quad(Around(2, c, -h, a0, r), Around(2, c, -h, a1, r), Around(2, c, h, a1, r),
                 Around(2, c, h, a0, r), color);
        for (float z : {-h, h})
            Quad(Around(2, c, z, a0, inner), Around(2, c, z, a1, inner), Around(2, c, z, a1, outer),
                 Around(2, c, z, a0, outer), color);
    }
}

}  // namespace kits
