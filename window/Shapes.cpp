#include "window/Shapes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace window {

using engine::Color;
using engine::MeshData;
using engine::Vec3;

namespace {

void Quad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, Color col = {}) {
    auto base = static_cast<uint32_t>(m.positions.size());
    for (Vec3 p : {a, b, c, d}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.colors.push_back(col);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

void Tri(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Color col = {}) {
    Vec3 n = engine::Cross(b - a, c - a).Normalized();
    auto base = static_cast<uint32_t>(m.positions.size());
    for (Vec3 p : {a, b, c}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.colors.push_back(col);
    }
    for (uint32_t i : {0u, 1u, 2u}) m.indices.push_back(base + i);
}

MeshData MakeBox() {
    MeshData m;
    const float h = 0.5f;
    Quad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});       // top
    Quad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});  // bottom
    Quad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});       // front
    Quad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});  // back
    Quad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});       // right
    Quad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});  // left
    return m;
}

// A point of a cylinder around `axis`: `along` on the axis, angle `a` around it.
Vec3 Around(int axis, float along, float a, float r) {
    float c = std::cos(a) * r, s = std::sin(a) * r;
    switch (axis) {
        case 0:
            return {along, c, s};
        case 1:
            return {c, along, s};
        default:
            return {c, s, along};
    }
}

MeshData MakeCylinder(int axis, int segments, Color side, Color cap, float capInset) {
    MeshData m;
    const float step = 2.0f * engine::kPi / static_cast<float>(segments);
    for (int i = 0; i < segments; ++i) {
        float a0 = step * static_cast<float>(i), a1 = a0 + step;
        Vec3 p00 = Around(axis, -0.5f, a0, 0.5f), p01 = Around(axis, 0.5f, a0, 0.5f);
        Vec3 p10 = Around(axis, -0.5f, a1, 0.5f), p11 = Around(axis, 0.5f, a1, 0.5f);
        Vec3 n = Around(axis, 0.0f, (a0 + a1) * 0.5f, 1.0f);
        Quad(m, p00, p10, p11, p01, n, side);
        for (float end : {-0.5f, 0.5f}) {
            Vec3 centre = Around(axis, end, 0, 0);
            Vec3 q0 = Around(axis, end, a0, 0.5f), q1 = Around(axis, end, a1, 0.5f);
            Vec3 inner0 = Around(axis, end, a0, 0.5f - capInset);
            Vec3 inner1 = Around(axis, end, a1, 0.5f - capInset);
            Tri(m, centre, inner0, inner1, cap);
            if (capInset > 0)
                Quad(m, inner0, q0, q1, inner1,
                     engine::Cross(q0 - inner0, q1 - inner0).Normalized(), side);
        }
    }
    return m;
}

// A box between two corners, into `m`, tinted by `col` (the material multiplies it).
void Block(MeshData& m, Vec3 lo, Vec3 hi, Color col) {
    MeshData b = MakeBox();
    auto base = static_cast<uint32_t>(m.positions.size());
    for (size_t i = 0; i < b.positions.size(); ++i) {
        Vec3 p = b.positions[i];
        m.positions.push_back({lo.x + (p.x + 0.5f) * (hi.x - lo.x),
                               lo.y + (p.y + 0.5f) * (hi.y - lo.y),
                               lo.z + (p.z + 0.5f) * (hi.z - lo.z)});
        m.normals.push_back(b.normals[i]);
        m.colors.push_back(col);
    }
    for (uint32_t i : b.indices) m.indices.push_back(base + i);
}

MeshData MakeCar() {
    // A body, a glass cabin set back from the bonnet, dark wheels at the corners.
    MeshData m;
    const Color paint{1, 1, 1, 1}, glass{0.25f, 0.3f, 0.38f, 1}, tyre{0.12f, 0.12f, 0.12f, 1};
    Block(m, {-0.5f, -0.3f, -0.5f}, {0.5f, 0.12f, 0.5f}, paint);
    Block(m, {-0.44f, 0.12f, -0.3f}, {0.44f, 0.5f, 0.22f}, glass);
    for (float x : {-0.5f, 0.42f})
        for (float z : {-0.36f, 0.24f})
            Block(m, {x, -0.5f, z}, {x + 0.08f, -0.1f, z + 0.14f}, tyre);
    return m;
}

MeshData MakeWedge() {
    // A ramp: full height at the front (+z), nothing at the back.
    MeshData m;
    const float h = 0.5f;
    Quad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
    Quad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
    Vec3 slope = engine::Cross(Vec3{1, 0, 0}, Vec3{0, 1, 1}).Normalized();
    Quad(m, {-h, -h, -h}, {-h, h, h}, {h, h, h}, {h, -h, -h}, slope * -1.0f);
    Tri(m, {h, -h, -h}, {h, h, h}, {h, -h, h});
    Tri(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h});
    return m;
}

MeshData MakeArrow() {
    // A flat arrow pointing along +z: a shaft and a head, a little thick.
    MeshData m = MakeBox();
    for (Vec3& p : m.positions) {
        p.x *= 0.35f;
        p.z = p.z * 0.55f - 0.2f;
    }
    const float t = 0.5f, b = -0.5f;
    Vec3 l{-0.5f, 0, 0.05f}, r{0.5f, 0, 0.05f}, tip{0, 0, 0.5f};
    Tri(m, {l.x, t, l.z}, {tip.x, t, tip.z}, {r.x, t, r.z});
    Tri(m, {l.x, b, l.z}, {r.x, b, r.z}, {tip.x, b, tip.z});
    Quad(m, {l.x, b, l.z}, {tip.x, b, tip.z}, {tip.x, t, tip.z}, {l.x, t, l.z},
         engine::Cross(tip - l, Vec3{0, 1, 0}).Normalized());
    Quad(m, {tip.x, b, tip.z}, {r.x, b, r.z}, {r.x, t, r.z}, {tip.x, t, tip.z},
         engine::Cross(r - tip, Vec3{0, 1, 0}).Normalized());
    return m;
}

MeshData MakeSphere() {
    MeshData m;
    const int rings = 8, segs = 12;
    for (int i = 0; i <= rings; ++i)
        for (int j = 0; j <= segs; ++j) {
            float th = engine::kPi * static_cast<float>(i) / rings;
            float ph = 2 * engine::kPi * static_cast<float>(j) / segs;
            Vec3 n{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
            m.positions.push_back(n * 0.5f);
            m.normals.push_back(n);
            m.colors.push_back({});
        }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segs; ++j) {
            auto a = static_cast<uint32_t>(i * (segs + 1) + j), b = a + segs + 1;
            for (uint32_t k : {a, b, a + 1, a + 1, b, b + 1}) m.indices.push_back(k);
        }
    return m;
}

int OddAxis(Vec3 s) {
    std::array<float, 3> v{s.x, s.y, s.z};
    int best = 2;
    float bestGap = -1;
    for (int a = 0; a < 3; ++a) {
        float o1 = v[(a + 1) % 3], o2 = v[(a + 2) % 3];
        // The axis stands out when the other two are alike and it is not.
        float gap = std::fabs(v[a] - (o1 + o2) * 0.5f) - std::fabs(o1 - o2);
        if (gap > bestGap) {
            bestGap = gap;
            best = a;
        }
    }
    return best;
}

}  // namespace

const MeshData& UnitBox() {
    static const MeshData m = MakeBox();
    return m;
}
const MeshData& UnitCylinder(int axis) {
    static const std::array<MeshData, 3> m{MakeCylinder(0, 20, {}, {}, 0),
                                           MakeCylinder(1, 24, {}, {}, 0),
                                           MakeCylinder(2, 24, {}, {}, 0)};
    return m[static_cast<size_t>(std::clamp(axis, 0, 2))];
}
const MeshData& UnitWedge() {
    static const MeshData m = MakeWedge();
    return m;
}
const MeshData& UnitWheel() {
    // A tyre around the x axis with a lighter rim on both faces.
    static const MeshData m = MakeCylinder(0, 18, {1, 1, 1, 1}, {6, 6, 6.5f, 1}, 0.18f);
    return m;
}
const MeshData& UnitArrow() {
    static const MeshData m = MakeArrow();
    return m;
}
const MeshData& UnitCar() {
    static const MeshData m = MakeCar();
    return m;
}
const MeshData& UnitSphere() {
    static const MeshData m = MakeSphere();
    return m;
}

Shape GeneratedShape(std::string_view name, Vec3 size) {
    if (name == "truck_shell" || name == "cab_interior") return {nullptr, Surface::Hidden};
    if (name == "road") return {&UnitBox(), Surface::Road};
    if (name == "cylinder") return {&UnitCylinder(OddAxis(size)), Surface::Plain};
    if (name == "wheel") return {&UnitWheel(), Surface::Plain};
    if (name == "wedge" || name == "ramp") return {&UnitWedge(), Surface::Plain};
    if (name == "arrow") return {&UnitArrow(), Surface::Plain};
    if (name == "car") return {&UnitCar(), Surface::Plain};
    if (name == "sphere" || name == "marker") return {&UnitSphere(), Surface::Plain};
    return {&UnitBox(), Surface::Plain};
}

void ComputeNormals(MeshData& mesh) {
    mesh.normals.assign(mesh.positions.size(), Vec3{});
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        if (a >= mesh.positions.size() || b >= mesh.positions.size() || c >= mesh.positions.size())
            continue;
        Vec3 n = engine::Cross(mesh.positions[b] - mesh.positions[a],
                               mesh.positions[c] - mesh.positions[a]);
        mesh.normals[a] += n;
        mesh.normals[b] += n;
        mesh.normals[c] += n;
    }
    for (Vec3& n : mesh.normals) n = n.Length() > 1e-9f ? n.Normalized() : Vec3{0, 1, 0};
}

}  // namespace window
