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

// A box between two corners with its edges cut by `bevel`: the eight
// corners sit `bevel` in from the box along the two axes of each face.
void Bevelled(MeshData& m, Vec3 lo, Vec3 hi, float bevel, Color col) {
    const float b =
        std::min({bevel, (hi.x - lo.x) * 0.45f, (hi.y - lo.y) * 0.45f, (hi.z - lo.z) * 0.45f});
    // The core and three slabs through it make the body; the cut corners
    // stay open, which reads as a rounded edge at any distance.
    Block(m, {lo.x + b, lo.y, lo.z + b}, {hi.x - b, hi.y, hi.z - b}, col);
    Block(m, {lo.x, lo.y + b, lo.z + b}, {hi.x, hi.y - b, hi.z - b}, col);
    Block(m, {lo.x + b, lo.y + b, lo.z}, {hi.x - b, hi.y - b, hi.z}, col);
}

MeshData MakeCar() {
    // A body with soft edges, a glass cabin set back from the bonnet, a grey
    // strip of bumper at each end, lamps, and wheels with a lighter hub.
    // Colours multiply the car's paint; those above 1 reach white (lamps)
    // or grey (hubs) on any paint the traffic uses.
    MeshData m;
    const Color paint{1, 1, 1, 1}, glass{0.22f, 0.27f, 0.34f, 1}, tyre{0.1f, 0.1f, 0.1f, 1},
        hub{0.9f, 0.9f, 0.9f, 1}, lamp{8, 8, 7, 1}, tail{3, 0.2f, 0.2f, 1},
        bumper{0.35f, 0.35f, 0.38f, 1};
    Bevelled(m, {-0.5f, -0.32f, -0.5f}, {0.5f, 0.1f, 0.5f}, 0.05f, paint);
    Bevelled(m, {-0.45f, 0.1f, -0.32f}, {0.45f, 0.46f, 0.2f}, 0.06f, glass);
    Block(m, {-0.43f, 0.44f, -0.28f}, {0.43f, 0.5f, 0.16f}, paint);  // roof
    for (float z : {-0.52f, 0.5f}) Block(m, {-0.5f, -0.3f, z}, {0.5f, -0.2f, z + 0.02f}, bumper);
    for (float x : {-0.4f, 0.28f}) {
        Block(m, {x, -0.05f, 0.5f}, {x + 0.12f, 0.04f, 0.51f}, lamp);
        Block(m, {x, -0.05f, -0.51f}, {x + 0.12f, 0.04f, -0.5f}, tail);
    }
    for (float x : {-0.52f, 0.44f})
        for (float z : {-0.38f, 0.22f}) {
            Block(m, {x, -0.5f, z}, {x + 0.08f, -0.12f, z + 0.16f}, tyre);
            const float out = x < 0 ? x - 0.005f : x + 0.08f;
            Block(m, {out, -0.4f, z + 0.04f}, {out + 0.005f, -0.22f, z + 0.12f}, hub);
        }
    return m;
}

MeshData MakeVan() {
    // The car's kit in a van's shape: one tall box of body, a short bonnet,
    // a steep windscreen and side glass only by the cab.
    MeshData m;
    const Color paint{1, 1, 1, 1}, glass{0.22f, 0.27f, 0.34f, 1}, tyre{0.1f, 0.1f, 0.1f, 1},
        hub{0.9f, 0.9f, 0.9f, 1}, lamp{8, 8, 7, 1}, tail{3, 0.2f, 0.2f, 1},
        bumper{0.35f, 0.35f, 0.38f, 1};
    Bevelled(m, {-0.5f, -0.32f, -0.5f}, {0.5f, 0.5f, 0.3f}, 0.04f, paint);
    Bevelled(m, {-0.5f, -0.32f, 0.3f}, {0.5f, 0.02f, 0.5f}, 0.04f, paint);  // bonnet
    Bevelled(m, {-0.47f, 0.02f, 0.12f}, {0.47f, 0.42f, 0.36f}, 0.03f, glass);
    for (float z : {-0.52f, 0.5f}) Block(m, {-0.5f, -0.3f, z}, {0.5f, -0.2f, z + 0.02f}, bumper);
    for (float x : {-0.4f, 0.28f}) {
        Block(m, {x, -0.1f, 0.5f}, {x + 0.12f, -0.02f, 0.51f}, lamp);
        Block(m, {x, -0.05f, -0.51f}, {x + 0.12f, 0.08f, -0.5f}, tail);
    }
    for (float x : {-0.52f, 0.44f})
        for (float z : {-0.36f, 0.26f}) {
            Block(m, {x, -0.5f, z}, {x + 0.08f, -0.18f, z + 0.14f}, tyre);
            const float out = x < 0 ? x - 0.005f : x + 0.08f;
            Block(m, {out, -0.42f, z + 0.04f}, {out + 0.005f, -0.26f, z + 0.1f}, hub);
        }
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
    // A slim chevron pointing along +z, thin from top to bottom: it reads as
    // a pointer from above without hiding what lies behind it.
    MeshData m;
    const float t = 0.5f, b = -0.5f;
    // The two arms: outer edge from the back corners to the tip, inner edge
    // from the notch to the tip.
    const Vec3 tip{0, 0, 0.5f}, outerL{-0.5f, 0, -0.5f}, outerR{0.5f, 0, -0.5f};
    const Vec3 innerL{-0.5f, 0, -0.1f}, innerR{0.5f, 0, -0.1f}, notch{0, 0, 0.1f};
    auto slab = [&](Vec3 a, Vec3 c, Vec3 d, Vec3 e) {
        // A flat four-sided piece a-c-d-e with its top, bottom and rim.
        Quad(m, {a.x, t, a.z}, {c.x, t, c.z}, {d.x, t, d.z}, {e.x, t, e.z}, {0, 1, 0});
        Quad(m, {a.x, b, a.z}, {e.x, b, e.z}, {d.x, b, d.z}, {c.x, b, c.z}, {0, -1, 0});
        const Vec3 ring[4] = {a, c, d, e};
        for (int i = 0; i < 4; ++i) {
            Vec3 p = ring[i], q = ring[(i + 1) % 4];
            Vec3 n = engine::Cross(q - p, Vec3{0, 1, 0});
            n = n.Length() > 1e-6f ? n.Normalized() : Vec3{0, 0, 1};
            Quad(m, {p.x, b, p.z}, {q.x, b, q.z}, {q.x, t, q.z}, {p.x, t, p.z}, n);
        }
    };
    slab(outerL, tip, notch, innerL);
    slab(tip, outerR, innerR, notch);
    return m;
}

MeshData MakeWheel() {
    // A tyre round the x axis with a tread of blocks, and on each face a
    // light rim with dark holes and a hub, so that it is seen to roll.
    // Colours multiply the tyre's near-black: above 1 they reach grey.
    MeshData m;
    const int segments = 24;
    const float step = 2.0f * engine::kPi / static_cast<float>(segments);
    const Color rubber{1, 1, 1, 1}, groove{0.6f, 0.6f, 0.6f, 1}, rim{13, 13, 13.5f, 1},
        hole{2.5f, 2.5f, 2.5f, 1}, hub{16, 16, 16, 1};
    for (int i = 0; i < segments; ++i) {
        const float a0 = step * static_cast<float>(i), a1 = a0 + step;
        const float r = i % 2 == 0 ? 0.5f : 0.475f;  // tread blocks and grooves
        const Color c = i % 2 == 0 ? rubber : groove;
        Vec3 p00 = Around(0, -0.5f, a0, r), p01 = Around(0, 0.5f, a0, r);
        Vec3 p10 = Around(0, -0.5f, a1, r), p11 = Around(0, 0.5f, a1, r);
        Quad(m, p00, p10, p11, p01, Around(0, 0.0f, (a0 + a1) * 0.5f, 1.0f), c);
        for (float end : {-0.5f, 0.5f}) {
            const Vec3 n{end < 0 ? -1.0f : 1.0f, 0, 0};
            const float face = end * 0.96f;
            // Sidewall, then the rim with a hole every third segment, the hub.
            Quad(m, Around(0, end, a0, r), Around(0, end, a1, r), Around(0, face, a1, 0.34f),
                 Around(0, face, a0, 0.34f), n, rubber);
            Quad(m, Around(0, face, a0, 0.34f), Around(0, face, a1, 0.34f),
                 Around(0, face, a1, 0.14f), Around(0, face, a0, 0.14f), n,
                 i % 3 == 0 ? hole : rim);
            Tri(m, Around(0, face * 1.02f, 0, 0), Around(0, face * 1.02f, a0, 0.14f),
                Around(0, face * 1.02f, a1, 0.14f), hub);
        }
    }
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
    static const MeshData m = MakeWheel();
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
const MeshData& UnitVan() {
    static const MeshData m = MakeVan();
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
    if (name == "arrow") return {&UnitArrow(), Surface::Plain, false};
    if (name == "car") return {&UnitCar(), Surface::Plain};
    if (name == "van") return {&UnitVan(), Surface::Plain};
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
