#include "content/scenery/WorldScenery.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "content/GameData.h"
#include "content/RoadScenery.h"
#include "content/scenery/SceneryPlacement.h"
#include "content/scenery/SignLettering.h"
#include "engine/engine.h"
#include "engine/render.h"

namespace content {

namespace {

using engine::Color;
using engine::MeshData;
using engine::Vec3;

// A vertex colour with alpha 1 is tinted by the piece's colour; with alpha
// below 1 it is the part's own (a trunk, a lamp, glass) and stays as it is.
constexpr float kOwn = 0.5f;
const Color kTint{1, 1, 1, 1};
Color Own(float r, float g, float b) { return {r, g, b, kOwn}; }
Color Tint(float k) { return {k, k, k, 1}; }

// Metres along a side of the grid cells the colliders and the meshes are merged in.
constexpr float kColliderCell = 256.0f;
// Small enough that the renderer takes each cell's mesh as one piece to
// cull (it cuts only what spans more than 120 m), so a view sends a cell in
// one draw.
constexpr float kMeshCell = 110.0f;

uint32_t Base(const MeshData& m) { return static_cast<uint32_t>(m.positions.size()); }

// Faces and triangles are wound the way their normal says they face (a, b, c
// with (b - a) x (c - a) along it), whatever order the corners come in, so a
// view can leave out every triangle that faces away from it.
void Face(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, Color col) {
    uint32_t i = Base(m);
    for (Vec3 p : {a, b, c, d}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.colors.push_back(col);
    }
    if (engine::Dot(engine::Cross(b - a, c - a), n) >= 0.0f)
        m.indices.insert(m.indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
    else
        m.indices.insert(m.indices.end(), {i, i + 2, i + 1, i, i + 3, i + 2});
}

void Triangle(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 n, Color col) {
    uint32_t i = Base(m);
    for (Vec3 p : {a, b, c}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.colors.push_back(col);
    }
    if (engine::Dot(engine::Cross(b - a, c - a), n) >= 0.0f)
        m.indices.insert(m.indices.end(), {i, i + 1, i + 2});
    else
        m.indices.insert(m.indices.end(), {i, i + 2, i + 1});
}

// An axis-aligned box from `lo` to `hi`, without its bottom unless asked: one
// held up overhead (an awning, a crane's boom) is seen from below.
void Box(MeshData& m, Vec3 lo, Vec3 hi, Color c, bool bottom = false) {
    Face(m, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z},
         {0, 1, 0}, c);
    Face(m, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z},
         {0, 0, 1}, c);
    Face(m, {hi.x, lo.y, lo.z}, {lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z},
         {0, 0, -1}, c);
    Face(m, {hi.x, lo.y, hi.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z},
         {1, 0, 0}, c);
    Face(m, {lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z},
         {-1, 0, 0}, c);
    if (bottom)
        Face(m, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
             {0, -1, 0}, c);
}

// An upright cylinder (or, with `top` smaller than `radius`, a cone's frustum),
// closed underneath when it is raised off the ground (a tree's crown) unless
// `under` says no view comes below it.
void Cylinder(MeshData& m, Vec3 foot, float radius, float top, float height, int sides, Color c,
              bool cap = true, bool under = true) {
    float slope = (radius - top) / std::max(height, 1e-3f);
    for (int k = 0; k < sides; ++k) {
        float a0 = 6.2831853f * static_cast<float>(k) / static_cast<float>(sides);
        float a1 = 6.2831853f * static_cast<float>(k + 1) / static_cast<float>(sides);
        Vec3 d0{std::sin(a0), 0, std::cos(a0)}, d1{std::sin(a1), 0, std::cos(a1)};
        Vec3 n = (d0 + d1).Normalized() + Vec3{0, slope, 0};
        if (under && foot.y > 1e-3f)
            Triangle(m, foot, foot + d0 * radius, foot + d1 * radius, {0, -1, 0}, c);
        if (top <= 1e-3f) {
            // A cone's side meets in its tip: one triangle, not a quad with
            // two corners in one place.
            Triangle(m, foot + d0 * radius, foot + d1 * radius, foot + Vec3{0, height, 0},
                     n.Normalized(), c);
            continue;
        }
        Face(m, foot + d0 * radius, foot + d1 * radius, foot + d1 * top + Vec3{0, height, 0},
             foot + d0 * top + Vec3{0, height, 0}, n.Normalized(), c);
        if (cap && top > 1e-3f)
            Triangle(m, foot + Vec3{0, height, 0}, foot + d1 * top + Vec3{0, height, 0},
                     foot + d0 * top + Vec3{0, height, 0}, {0, 1, 0}, c);
    }
}

// A cylinder lying along x (a hay bale).
void LyingCylinder(MeshData& m, float radius, float length, int sides, Color c) {
    for (int k = 0; k < sides; ++k) {
        float a0 = 6.2831853f * static_cast<float>(k) / static_cast<float>(sides);
        float a1 = 6.2831853f * static_cast<float>(k + 1) / static_cast<float>(sides);
        Vec3 d0{0, std::cos(a0), std::sin(a0)}, d1{0, std::cos(a1), std::sin(a1)};
        Vec3 mid{-length * 0.5f, radius, 0}, far{length * 0.5f, radius, 0};
        Face(m, mid + d0 * radius, mid + d1 * radius, far + d1 * radius, far + d0 * radius,
             (d0 + d1).Normalized(), c);
        for (float side : {-1.0f, 1.0f}) {
            Vec3 centre{side * length * 0.5f, radius, 0};
            Color end = {c.r * 0.85f, c.g * 0.85f, c.b * 0.85f, c.a};
            Triangle(m, centre, centre + d0 * radius, centre + d1 * radius, {side, 0, 0}, end);
        }
    }
}

// Each kind's mesh, built for a nominal size in metres; a piece stretches it
// by its own size over that.
struct KindMesh {
    MeshData mesh;
    MeshData lit;  // the parts lit after dark (a lamp's head), drawn as a mesh of their own
    // A simpler look for the distance, when the kind has one (a tree's
    // crown without its trunk, a block without its roof's rim).
    MeshData distant;
    Vec3 nominal{1, 1, 1};
};

KindMesh Make(PieceKind kind) {
    KindMesh k;
    MeshData& m = k.mesh;
    switch (kind) {
        case PieceKind::Building:
            Box(m, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, kTint);
            Box(m, {-0.51f, 0.97f, -0.51f}, {0.51f, 1.005f, 0.51f}, Tint(0.7f));  // the roof's rim
            Box(m, {-0.47f, 1.0f, -0.47f}, {0.47f, 1.003f, 0.47f}, Own(0.30f, 0.30f, 0.32f));
            break;
        case PieceKind::Window:
            // One pane on the façade: windows come by the thousand.
            Face(m, {0.5f, 0, 0.5f}, {0.5f, 1, 0.5f}, {-0.5f, 1, 0.5f}, {-0.5f, 0, 0.5f}, {0, 0, 1},
                 kTint);
            break;
        case PieceKind::ShopFront:
            k.nominal = {10, 3, 0.8f};
            Box(m, {-5, 0, -0.4f}, {5, 2.2f, -0.3f}, Own(0.20f, 0.26f, 0.32f));  // the shop window
            Box(m, {-5, 2.2f, -0.4f}, {5, 3.0f, 0.4f}, kTint, true);             // awning
            Box(m, {-0.6f, 0, -0.42f}, {0.6f, 2.1f, -0.35f}, Own(0.35f, 0.22f, 0.14f));  // door
            break;
        case PieceKind::Pavement:
            k.nominal = {3, 0.2f, 6.4f};
            Box(m, {-1.3f, 0, -3.2f}, {1.5f, 0.2f, 3.2f}, kTint);
            Box(m, {-1.5f, 0, -3.2f}, {-1.3f, 0.2f, 3.2f}, Own(0.72f, 0.72f, 0.70f));  // kerb
            Box(m, {-1.3f, 0.2f, 3.15f}, {1.5f, 0.203f, 3.2f}, Tint(0.8f));            // joint
            break;
        case PieceKind::StreetLamp:
            k.nominal = {0.35f, 7.5f, 0.35f};
            Cylinder(m, {0, 0, 0}, 0.14f, 0.09f, 7.3f, 6, kTint);
            Box(m, {-0.06f, 7.1f, 0}, {0.06f, 7.22f, 1.8f}, kTint, true);
            Box(m, {-0.22f, 7.08f, 1.5f}, {0.22f, 7.24f, 2.2f}, Tint(0.8f), true);  // the hood
            Box(k.lit, {-0.2f, 6.98f, 1.52f}, {0.2f, 7.08f, 2.18f}, Own(0.98f, 0.90f, 0.66f), true);
            break;
        case PieceKind::TrafficLight:
            k.nominal = {0.4f, 4.0f, 0.4f};
            Cylinder(m, {0, 0, 0}, 0.1f, 0.1f, 3.0f, 6, kTint);
            Box(m, {-0.2f, 2.8f, -0.15f}, {0.2f, 4.0f, 0.15f}, kTint, true);
            Box(m, {-0.12f, 3.65f, 0.15f}, {0.12f, 3.88f, 0.17f}, Own(0.85f, 0.10f, 0.08f));
            Box(m, {-0.12f, 3.3f, 0.15f}, {0.12f, 3.53f, 0.17f}, Own(0.90f, 0.60f, 0.05f));
            Box(m, {-0.12f, 2.95f, 0.15f}, {0.12f, 3.18f, 0.17f}, Own(0.10f, 0.75f, 0.25f));
            break;
        case PieceKind::Field:
        case PieceKind::Water:
        case PieceKind::YardSlab:
        case PieceKind::Quay:
        case PieceKind::Gravel:
        case PieceKind::YardLine:
            Face(m, {-0.5f, 1, -0.5f}, {-0.5f, 1, 0.5f}, {0.5f, 1, 0.5f}, {0.5f, 1, -0.5f},
                 {0, 1, 0}, kTint);
            break;
        case PieceKind::CropRow:
            Box(m, {-0.5f, 0, -0.5f}, {0.5f, 0.6f, 0.5f}, kTint);
            Box(m, {-0.3f, 0.6f, -0.5f}, {0.3f, 1.0f, 0.5f}, Tint(1.1f));
            break;
        case PieceKind::Silo:
            k.nominal = {6, 15, 6};
            Cylinder(m, {0, 0, 0}, 3, 3, 12.5f, 12, kTint, false);
            Cylinder(m, {0, 12.5f, 0}, 3, 0.4f, 2.5f, 12, Own(0.55f, 0.56f, 0.58f));
            break;
        case PieceKind::Fence:
            k.nominal = {0.15f, 1.2f, 4};
            Box(m, {-0.07f, 0, -2.0f}, {0.07f, 1.2f, -1.86f}, kTint);
            Box(m, {-0.05f, 0.55f, -2.0f}, {0.05f, 1.05f, 2.0f}, kTint);
            break;
        case PieceKind::HayBale:
            k.nominal = {1.6f, 1.5f, 1.5f};
            LyingCylinder(m, 0.75f, 1.6f, 10, kTint);
            break;
        case PieceKind::Terrace:
            Box(m, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, Tint(0.9f));
            Box(m, {-0.5f, 1, -0.5f}, {0.5f, 1.004f, 0.5f}, Tint(1.12f));
            break;
        case PieceKind::RockPile:
            Cylinder(m, {0, 0, 0}, 0.5f, 0.16f, 0.8f, 7, kTint);
            Cylinder(m, {0.12f, 0, 0.1f}, 0.3f, 0.05f, 1.0f, 5, Tint(0.9f));
            break;
        case PieceKind::Conveyor: {
            k.nominal = {2.2f, 14, 26};
            // The belt climbs from the foot (-z) to the top (+z), on legs.
            Vec3 n = Vec3{0, 26, -13.5f}.Normalized();
            Face(m, {-1.1f, 0.5f, -13}, {1.1f, 0.5f, -13}, {1.1f, 14, 13}, {-1.1f, 14, 13}, n,
                 Own(0.15f, 0.15f, 0.15f));
            Face(m, {-1.1f, 0.0f, -13}, {-1.1f, 13.5f, 13}, {1.1f, 13.5f, 13}, {1.1f, 0.0f, -13},
                 -n, kTint);
            for (float z : {-6.0f, 1.0f, 8.0f}) {
                float top = 0.5f + 13.5f * (z + 13.0f) / 26.0f;
                Box(m, {-1.0f, 0, z - 0.15f}, {-0.8f, top, z + 0.15f}, kTint);
                Box(m, {0.8f, 0, z - 0.15f}, {1.0f, top, z + 0.15f}, kTint);
            }
            break;
        }
        case PieceKind::QuayWall:
            Box(m, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, kTint);
            Box(m, {-0.55f, 1, -0.5f}, {0.55f, 1.05f, 0.5f}, Own(0.85f, 0.70f, 0.10f));
            break;
        case PieceKind::Crane:
            k.nominal = {10, 34, 12};
            for (float x : {-4.6f, 4.1f})
                for (float z : {-5.5f, 5.0f}) Box(m, {x, 0, z}, {x + 0.5f, 24, z + 0.5f}, kTint);
            Box(m, {-5, 24, -6}, {5, 26, 6}, kTint, true);
            Box(m, {-1, 26, -40}, {1, 27.6f, 14}, kTint, true);  // the boom, out over the water
            Box(m, {-2.5f, 26, 6}, {2.5f, 30, 12}, Own(0.85f, 0.85f, 0.82f), true);
            Box(m, {-0.2f, 27.6f, -1}, {0.2f, 34, 1}, kTint);
            break;
        case PieceKind::Container:
            k.nominal = {2.44f, 2.6f, 12.2f};
            // A port holds them by the thousand: one box, its sides darker
            // towards the top rail, in the place of a second box for the rail.
            Box(m, {-1.22f, 0, -6.1f}, {1.22f, 2.6f, 6.1f}, kTint);
            for (size_t i = 0; i < m.positions.size(); ++i)
                if (m.positions[i].y > 2.0f && m.normals[i].y < 0.5f) m.colors[i] = Tint(0.78f);
            break;
        case PieceKind::ParkedTrailer:
            k.nominal = {2.6f, 3.9f, 13.6f};
            Box(m, {-1.3f, 1.2f, -6.8f}, {1.3f, 3.9f, 6.8f}, kTint);
            Box(m, {-1.2f, 0.9f, -6.8f}, {1.2f, 1.2f, 6.8f}, Own(0.2f, 0.2f, 0.22f));
            for (float z : {-6.0f, -4.7f, -3.4f})
                Box(m, {-1.25f, 0, z - 0.5f}, {1.25f, 1.0f, z + 0.5f}, Own(0.08f, 0.08f, 0.08f));
            Box(m, {-1.0f, 0, 4.6f}, {-0.85f, 1.0f, 4.8f}, Own(0.3f, 0.3f, 0.3f));
            Box(m, {0.85f, 0, 4.6f}, {1.0f, 1.0f, 4.8f}, Own(0.3f, 0.3f, 0.3f));
            break;
        case PieceKind::Canopy:
            k.nominal = {22, 6.5f, 30};
            Box(m, {-11, 5.4f, -15}, {11, 6.5f, 15}, kTint, true);
            Box(m, {-11.05f, 5.6f, -15.05f}, {11.05f, 6.2f, 15.05f}, Own(0.80f, 0.12f, 0.10f));
            for (float x : {-5.5f, 5.5f})
                for (float z : {-9.0f, 0.0f, 9.0f})
                    Box(m, {x - 0.25f, 0, z - 0.25f}, {x + 0.25f, 5.4f, z + 0.25f}, kTint);
            Box(m, {-8, 0, -13}, {-3, 0.2f, 13}, Own(0.7f, 0.7f, 0.68f));
            Box(m, {3, 0, -13}, {8, 0.2f, 13}, Own(0.7f, 0.7f, 0.68f));
            break;
        case PieceKind::Pump:
            k.nominal = {1.0f, 1.9f, 0.7f};
            Box(m, {-0.5f, 0, -0.35f}, {0.5f, 1.6f, 0.35f}, Own(0.92f, 0.92f, 0.9f));
            Box(m, {-0.5f, 1.6f, -0.35f}, {0.5f, 1.9f, 0.35f}, kTint);
            Box(m, {-0.3f, 0.9f, 0.35f}, {0.3f, 1.3f, 0.37f}, Own(0.1f, 0.12f, 0.14f));
            break;
        case PieceKind::PriceSign:
            k.nominal = {3, 7, 0.5f};
            Box(m, {-0.15f, 0, -0.15f}, {0.15f, 4.2f, 0.15f}, Own(0.6f, 0.6f, 0.62f));
            Box(m, {-1.5f, 4.2f, -0.25f}, {1.5f, 7, 0.25f}, kTint);
            for (float y : {4.6f, 5.3f, 6.0f})
                Box(m, {-1.2f, y, 0.25f}, {1.2f, y + 0.4f, 0.27f}, Own(0.95f, 0.95f, 0.9f));
            break;
        case PieceKind::Tree:
            Cylinder(m, {0, 0, 0}, 0.05f, 0.035f, 0.4f, 4, Own(0.36f, 0.26f, 0.18f), false);
            Cylinder(m, {0, 0.25f, 0}, 0.5f, 0.0f, 0.75f, 7, kTint);
            break;
        case PieceKind::Hedge:
            Box(m, {-0.5f, 0, -0.5f}, {0.5f, 0.85f, 0.5f}, kTint);
            Box(m, {-0.4f, 0.85f, -0.5f}, {0.4f, 1.0f, 0.5f}, Tint(1.1f));
            break;
        case PieceKind::Post:
            k.nominal = {0.18f, 1.1f, 0.18f};
            Box(m, {-0.09f, 0, -0.09f}, {0.09f, 1.1f, 0.09f}, kTint);
            Box(m, {-0.095f, 0.75f, -0.095f}, {0.095f, 0.95f, 0.095f}, Own(0.08f, 0.08f, 0.08f));
            Box(m, {-0.05f, 0.8f, 0.095f}, {0.05f, 0.9f, 0.1f}, Own(0.9f, 0.15f, 0.1f));
            break;
        case PieceKind::GuardRail:
            k.nominal = {0.3f, 0.8f, 4.1f};
            Box(m, {-0.06f, 0, -0.1f}, {0.06f, 0.75f, 0.1f}, Own(0.45f, 0.46f, 0.48f));
            Box(m, {-0.15f, 0.4f, -2.05f}, {0.0f, 0.75f, 2.05f}, kTint);
            break;
        case PieceKind::DirectionSign:
            k.nominal = {3.4f, 4.2f, 0.3f};
            for (float x : {-1.3f, 1.3f})
                Box(m, {x - 0.07f, 0, -0.07f}, {x + 0.07f, 2.2f, 0.07f}, Own(0.6f, 0.6f, 0.62f));
            Box(m, {-1.7f, 2.2f, -0.1f}, {1.7f, 4.2f, 0.1f}, kTint);
            Box(m, {-1.6f, 2.3f, 0.1f}, {1.6f, 2.36f, 0.12f}, Own(0.95f, 0.95f, 0.95f));
            Box(m, {-1.6f, 4.04f, 0.1f}, {1.6f, 4.1f, 0.12f}, Own(0.95f, 0.95f, 0.95f));
            break;
        case PieceKind::SpeedSign: {
            k.nominal = {0.9f, 2.8f, 0.3f};
            Box(m, {-0.05f, 0, -0.05f}, {0.05f, 2.0f, 0.05f}, Own(0.6f, 0.6f, 0.62f));
            // A round plate facing +z: a red ring round a white face.
            for (int s = 0; s < 12; ++s) {
                float a0 = 6.2831853f * static_cast<float>(s) / 12.0f,
                      a1 = 6.2831853f * static_cast<float>(s + 1) / 12.0f;
                Vec3 c{0, 2.35f, 0.06f};
                Vec3 d0{std::sin(a0), std::cos(a0), 0}, d1{std::sin(a1), std::cos(a1), 0};
                Face(m, c + d0 * 0.45f, c + d1 * 0.45f, c + d1 * 0.33f, c + d0 * 0.33f, {0, 0, 1},
                     kTint);
                Face(m, c + d0 * 0.33f + Vec3{0, 0, 0.005f}, c + d1 * 0.33f + Vec3{0, 0, 0.005f},
                     c + Vec3{0, 0, 0.005f}, c + Vec3{0, 0, 0.005f}, {0, 0, 1},
                     Own(0.95f, 0.95f, 0.95f));
                Face(m, c + d1 * 0.45f - Vec3{0, 0, 0.03f}, c + d0 * 0.45f - Vec3{0, 0, 0.03f},
                     c - Vec3{0, 0, 0.03f}, c - Vec3{0, 0, 0.03f}, {0, 0, -1},
                     Own(0.6f, 0.6f, 0.62f));
            }
            break;
        }
        case PieceKind::HorizonHill:
            Cylinder(m, {0, 0, 0}, 0.5f, 0.36f, 0.45f, 14, kTint, false);
            Cylinder(m, {0, 0.45f, 0}, 0.36f, 0.16f, 0.4f, 14, Tint(1.04f), false);
            Cylinder(m, {0, 0.85f, 0}, 0.16f, 0.0f, 0.15f, 14, Tint(1.08f));
            break;
        case PieceKind::Fountain:
            k.nominal = {8, 6, 8};
            Cylinder(m, {0, 0, 0}, 4, 4, 0.8f, 16, kTint);
            Cylinder(m, {0, 0.8f, 0}, 3.6f, 3.6f, 0.02f, 16, Own(0.25f, 0.45f, 0.60f));
            Cylinder(m, {0, 0, 0}, 0.6f, 0.4f, 4.5f, 8, kTint);
            Cylinder(m, {0, 4.5f, 0}, 0.6f, 1.5f, 0.6f, 10, kTint);
            Cylinder(m, {0, 5.1f, 0}, 0.4f, 0.0f, 0.9f, 8, Own(0.55f, 0.60f, 0.50f));
            break;
        case PieceKind::Count:
            break;
    }
    MeshData& d = k.distant;
    switch (kind) {
        case PieceKind::Building:
            Box(d, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, kTint);
            break;
        case PieceKind::CropRow:
            Face(d, {-0.5f, 0.8f, -0.5f}, {-0.5f, 0.8f, 0.5f}, {0.5f, 0.8f, 0.5f},
                 {0.5f, 0.8f, -0.5f}, {0, 1, 0}, kTint);
            break;
        case PieceKind::Tree:
            // Seen from a distance only, never from under it.
            Cylinder(d, {0, 0.2f, 0}, 0.5f, 0.0f, 0.8f, 5, kTint, true, false);
            break;
        case PieceKind::Hedge:
            Box(d, {-0.5f, 0, -0.5f}, {0.5f, 0.9f, 0.5f}, kTint);
            break;
        default:
            break;
    }
    return k;
}

const KindMesh& MeshOf(PieceKind kind) {
    static const auto meshes = [] {
        std::array<KindMesh, static_cast<size_t>(PieceKind::Count)> all;
        for (size_t i = 0; i < all.size(); ++i) all[i] = Make(static_cast<PieceKind>(i));
        return all;
    }();
    return meshes[std::min(static_cast<size_t>(kind), meshes.size() - 1)];
}

// The corners of a piece's solid box in the world, for the merged colliders.
void AddSolid(std::vector<Vec3>& vertices, std::vector<int>& indices, const SceneryPiece& p) {
    const PieceTraits& t = TraitsOf(p.kind);
    float share = t.solidShare;
    Vec3 half{p.size.x * 0.5f * share, 0, p.size.z * 0.5f * share};
    float height = p.size.y;
    const float bottom = p.position.y;
    float a = p.yaw * engine::kDegToRad;
    Vec3 ax{std::cos(a), 0, -std::sin(a)}, az{std::sin(a), 0, std::cos(a)};
    int first = static_cast<int>(vertices.size());
    if (t.ground) {
        // Paving to drive on: its top is all that counts.
        float top = p.position.y + p.size.y;
        for (auto [sx, sz] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}})
            vertices.push_back(Vec3{p.position.x, top, p.position.z} + ax * (sx * half.x) +
                               az * (sz * half.z));
        for (int i : {0, 2, 1, 0, 3, 2}) indices.push_back(first + i);
        return;
    }
    if (p.kind == PieceKind::Canopy || p.kind == PieceKind::Crane) height = std::min(height, 24.0f);
    for (float y : {bottom, bottom + height})
        for (auto [sx, sz] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}})
            vertices.push_back(Vec3{p.position.x, y, p.position.z} + ax * (sx * half.x) +
                               az * (sz * half.z));
    // Two triangles per face of the box; nothing meets its underside.
    static const int kFaces[5][4] = {
        {4, 7, 6, 5}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
    for (const auto& f : kFaces)
        for (int i : {f[0], f[1], f[2], f[0], f[2], f[3]}) indices.push_back(first + i);
}

engine::SceneObject* SolidObject(engine::Engine& e, engine::SceneObject* parent, const char* name,
                                 std::vector<Vec3> vertices, std::vector<int> indices, int layer,
                                 engine::Surface surface) {
    engine::SceneObject* o = e.CreateObject(name, parent);
    o->layer = layer;
    if (indices.empty()) return o;
    auto* c = o->Add<engine::MeshCollider>();
    c->vertices = std::move(vertices);
    c->indices = std::move(indices);
    c->friction = 0.8f;
    c->surface = surface;
    return o;
}

// The run's scenery, made once: every load of the driving scene stands the
// same pieces, since they follow from the data alone. The data of a load is
// known by its ground, made afresh by each load of the files.
const std::vector<SceneryPiece>& CachedScenery(const GameData& data) {
    static std::weak_ptr<const GroundShape> madeFor;
    static std::vector<SceneryPiece> pieces;
    static std::vector<SceneryPiece> uncached;
    if (!data.world.ground) {
        uncached = GenerateScenery(data);
        return uncached;
    }
    if (madeFor.expired() || madeFor.lock() != data.world.ground) {
        pieces = GenerateScenery(data);
        madeFor = data.world.ground;
    }
    return pieces;
}

// What a sign says, in the sign's own unstretched frame (see the kinds' meshes).
MeshData Lettering(const SceneryPiece& p) {
    MeshData m;
    if (p.label.empty()) return m;
    if (p.kind == PieceKind::DirectionSign)
        LetterSign(m, p.label, {-1.55f, 1.55f, 2.45f, 3.95f, 0.125f}, Own(0.95f, 0.95f, 0.95f));
    else if (p.kind == PieceKind::SpeedSign)
        LetterSign(m, p.label, {-0.26f, 0.26f, 2.2f, 2.5f, 0.072f}, Own(0.05f, 0.05f, 0.05f));
    // Seen from in front (+z) the world's right is -x: the lettering is
    // mirrored onto it, its triangles turned to keep facing out.
    for (Vec3& v : m.positions) v.x = -v.x;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
        std::swap(m.indices[i + 1], m.indices[i + 2]);
    return m;
}

void AppendUnit(MeshData& out, const MeshData& unit, const Vec3& nominal, const SceneryPiece& p) {
    Vec3 scale{p.size.x / nominal.x, p.size.y / nominal.y, p.size.z / nominal.z};
    float a = p.yaw * engine::kDegToRad;
    float c = std::cos(a), s = std::sin(a);
    auto turn = [&](Vec3 v) { return Vec3{v.x * c + v.z * s, v.y, -v.x * s + v.z * c}; };
    uint32_t base = Base(out);
    for (size_t i = 0; i < unit.positions.size(); ++i) {
        Vec3 u = unit.positions[i];
        out.positions.push_back(p.position + turn({u.x * scale.x, u.y * scale.y, u.z * scale.z}));
        Vec3 n = unit.normals[i];
        out.normals.push_back(turn(Vec3{n.x / scale.x, n.y / scale.y, n.z / scale.z}).Normalized());
        Color v = unit.colors[i];
        out.colors.push_back(v.a < 1.0f ? Color{v.r, v.g, v.b, 1}
                                        : Color{std::min(v.r * p.color.r, 1.0f),
                                                std::min(v.g * p.color.g, 1.0f),
                                                std::min(v.b * p.color.b, 1.0f), 1});
    }
    for (uint32_t i : unit.indices) out.indices.push_back(base + i);
}

// The faces of a kind's unit mesh (quads of four vertices each) that `keep`
// takes by their normal.
template <typename Keep>
MeshData FacesOf(const MeshData& unit, Keep keep) {
    MeshData out;
    for (size_t f = 0; f + 4 <= unit.positions.size(); f += 4) {
        if (!keep(unit.normals[f])) continue;
        const uint32_t base = Base(out);
        for (size_t i = f; i < f + 4; ++i) {
            out.positions.push_back(unit.positions[i]);
            out.normals.push_back(unit.normals[i]);
            out.colors.push_back(unit.colors[i]);
        }
        // The face's own two triangles, wound as Face wound them.
        for (size_t k = f / 4 * 6; k < f / 4 * 6 + 6 && k < unit.indices.size(); ++k)
            out.indices.push_back(base + unit.indices[k] - static_cast<uint32_t>(f));
    }
    return out;
}

// The paving of a yard, a quarry's gravel and a quay come as tiles by the
// thousand, a couple of triangles each. Far off a row of them is a strip:
// the tiles of one kind, height and row that meet along x become one piece
// of their average shade, laid a little lower so that where the near look
// still shows it wins.
bool TiledFlat(const SceneryPiece& p) {
    return (p.kind == PieceKind::YardSlab || p.kind == PieceKind::Gravel ||
            p.kind == PieceKind::Quay) &&
           p.yaw == 0.0f;
}

constexpr float kStripDrop = 0.02f;

std::vector<SceneryPiece> Strips(std::vector<SceneryPiece> tiles) {
    auto key = [](const SceneryPiece& p) {
        return std::tuple{p.kind, p.position.y, p.size.y, p.position.z, p.size.z, p.position.x};
    };
    std::sort(tiles.begin(), tiles.end(),
              [&](const SceneryPiece& a, const SceneryPiece& b) { return key(a) < key(b); });
    std::vector<SceneryPiece> strips;
    for (size_t i = 0; i < tiles.size();) {
        const SceneryPiece& first = tiles[i];
        float right = first.position.x + first.size.x * 0.5f;
        Vec3 shade{first.color.r, first.color.g, first.color.b};
        size_t j = i + 1;
        for (; j < tiles.size(); ++j) {
            const SceneryPiece& t = tiles[j];
            if (t.kind != first.kind || t.position.y != first.position.y ||
                t.size.y != first.size.y || t.position.z != first.position.z ||
                t.size.z != first.size.z ||
                std::fabs(t.position.x - t.size.x * 0.5f - right) > 0.01f)
                break;
            right = t.position.x + t.size.x * 0.5f;
            shade += Vec3{t.color.r, t.color.g, t.color.b};
        }
        SceneryPiece strip = first;
        const float left = first.position.x - first.size.x * 0.5f;
        strip.position.x = (left + right) * 0.5f;
        strip.position.y -= kStripDrop;
        strip.size.x = right - left;
        shade = shade * (1.0f / static_cast<float>(j - i));
        strip.color = {shade.x, shade.y, shade.z, first.color.a};
        strips.push_back(strip);
        i = j;
    }
    return strips;
}

}  // namespace

std::vector<ContainerCover> CoverOf(const std::vector<SceneryPiece>& pieces) {
    std::vector<ContainerCover> cover(pieces.size());
    // The stacks by where they stand, to the decimetre, in rows along x:
    // each stack's pieces lowest first.
    auto at = [](float v) { return static_cast<int>(std::lround(v * 10.0f)); };
    std::map<int, std::map<int, std::vector<size_t>>> rows;  // z, then x
    for (size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].kind == PieceKind::Container && pieces[i].yaw == 0.0f)
            rows[at(pieces[i].position.z)][at(pieces[i].position.x)].push_back(i);
    constexpr int kGapMost = 30;  // decimetres from centre to centre
    for (auto& [z, row] : rows)
        for (auto it = row.begin(); it != row.end(); ++it) {
            std::vector<size_t>& stack = it->second;
            std::sort(stack.begin(), stack.end(), [&](size_t a, size_t b) {
                return pieces[a].position.y < pieces[b].position.y;
            });
            const auto next = std::next(it);
            const size_t left = it != row.begin() && it->first - std::prev(it)->first <= kGapMost
                                    ? std::prev(it)->second.size()
                                    : 0;
            const size_t right =
                next != row.end() && next->first - it->first <= kGapMost ? next->second.size() : 0;
            for (size_t level = 0; level < stack.size(); ++level) {
                ContainerCover& c = cover[stack[level]];
                c.above = level + 1 < stack.size();
                c.left = left > level;
                c.right = right > level;
            }
        }
    return cover;
}

engine::Surface GrassSurface() { return {0.035f, 0.75f}; }
engine::Surface VergeSurface() { return {0.004f, 0.95f}; }
engine::Surface GravelSurface() { return {0.025f, 0.85f}; }

void AppendPiece(MeshData& out, const SceneryPiece& p) {
    const KindMesh& km = MeshOf(p.kind);
    AppendUnit(out, km.mesh, km.nominal, p);
    AppendUnit(out, km.lit, km.nominal, p);
    if (p.kind == PieceKind::DirectionSign || p.kind == PieceKind::SpeedSign)
        AppendUnit(out, Lettering(p), km.nominal, p);
}

bool LitAtNight(const SceneryPiece& window) {
    // A hash of where the pane is, so the same rooms are lit in every run.
    const uint32_t x = static_cast<uint32_t>(static_cast<int32_t>(std::floor(window.position.x)));
    const uint32_t y = static_cast<uint32_t>(static_cast<int32_t>(std::floor(window.position.y)));
    const uint32_t z = static_cast<uint32_t>(static_cast<int32_t>(std::floor(window.position.z)));
    uint32_t h = x * 73856093u ^ y * 19349663u ^ z * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h % 100u < 62u;
}

LookPart PartOf(PieceKind kind) {
    switch (kind) {
        case PieceKind::Window:
            return LookPart::Windows;
        case PieceKind::ShopFront:
        case PieceKind::Pavement:
        case PieceKind::StreetLamp:
        case PieceKind::TrafficLight:
        case PieceKind::Fence:
        case PieceKind::HayBale:
        case PieceKind::Pump:
        case PieceKind::PriceSign:
        case PieceKind::Post:
        case PieceKind::GuardRail:
        case PieceKind::DirectionSign:
        case PieceKind::SpeedSign:
        case PieceKind::YardLine:
            return LookPart::Detail;
        default:
            return LookPart::Bulk;
    }
}

MeshData MergedMesh(const std::vector<SceneryPiece>& pieces, PieceKind kind) {
    MeshData out;
    for (const SceneryPiece& p : pieces)
        if (p.kind == kind) AppendPiece(out, p);
    return out;
}

const MeshData& KindMeshOf(PieceKind kind) { return MeshOf(kind).mesh; }

void BuildWorldScenery(engine::Engine& e, engine::SceneObject* world, const GameData& data,
                       int roadLayer) {
    BuildRoadScenery(e, world, data.world, roadLayer);
    engine::SceneObject* scenery = e.CreateObject("Scenery", world);
    auto* layout = scenery->Add<SceneryLayout>();
    layout->pieces = CachedScenery(data);
    const std::vector<SceneryPiece>& pieces = layout->pieces;

    // Colliders merged per grid cell: one static mesh each, so a body only
    // meets the broadphase boxes of the scenery round it.
    struct Batch {
        std::vector<Vec3> vertices;
        std::vector<int> indices;
    };
    std::map<std::tuple<int, int, int>, Batch> batches;  // (group, cell x, cell z)
    for (const SceneryPiece& p : pieces) {
        const PieceTraits& t = TraitsOf(p.kind);
        if (!t.solid) continue;
        int group = p.kind == PieceKind::Gravel ? 2 : t.ground ? 1 : 0;
        auto cell = [](float v) { return static_cast<int>(std::floor(v / kColliderCell)); };
        Batch& b = batches[{group, cell(p.position.x), cell(p.position.z)}];
        AddSolid(b.vertices, b.indices, p);
    }
    engine::SceneObject* groups[3] = {e.CreateObject("Solid", scenery),
                                      e.CreateObject("Paving", scenery),
                                      e.CreateObject("Gravel", scenery)};
    for (auto& [key, b] : batches) {
        auto [group, cx, cz] = key;
        const engine::Surface surface = group == 2 ? GravelSurface() : engine::Surface{};
        SolidObject(
            e, groups[group], ("Cell" + std::to_string(cx) + "_" + std::to_string(cz)).c_str(),
            std::move(b.vertices), std::move(b.indices), group == 0 ? 0 : roadLayer, surface);
    }

    // Meshes only for a window to draw: the pieces merged per grid cell, a
    // mesh for each part of the look, so a view draws each cell it sees in
    // a few goes: the bulk from as far as the fog allows, the small things
    // only from near (most of the scenery's triangles are in them), the
    // windows and the lamps' heads by names that light them after dark.
    if (e.Headless()) return;
    engine::SceneObject* looks = e.CreateObject("Looks", scenery);
    struct PartLook {
        const char* prefix;
        const char* material;
    };
    static const PartLook kParts[] = {{"Scenery_", "Scenery"},
                                      {"SceneryNear_", "SceneryNear"},
                                      {"SceneryDistant_", "SceneryDistant"},
                                      {"SceneryDetail_", "SceneryDetail"},
                                      {"SceneryWindows_", "SceneryWideDetailWindows"},
                                      {"SceneryPanes_", "SceneryWideDetailPanes"},
                                      {"SceneryLamps_", "NightGlowSceneryLamps"}};
    constexpr size_t kPartCount = sizeof kParts / sizeof kParts[0];
    static_assert(kPartCount == static_cast<size_t>(LookPart::Lamps) + 1);
    std::map<std::pair<int, int>, std::array<MeshData, kPartCount>> cells;
    const std::vector<ContainerCover> cover = CoverOf(pieces);
    std::map<std::pair<int, int>, std::vector<SceneryPiece>> tiles;  // by cell
    for (size_t i = 0; i < pieces.size(); ++i) {
        const SceneryPiece& p = pieces[i];
        auto cell = [](float v) { return static_cast<int>(std::floor(v / kMeshCell)); };
        std::array<MeshData, kPartCount>& parts = cells[{cell(p.position.x), cell(p.position.z)}];
        const KindMesh& km = MeshOf(p.kind);
        if (TiledFlat(p)) {
            AppendUnit(parts[static_cast<size_t>(LookPart::Near)], km.mesh, km.nominal, p);
            tiles[{cell(p.position.x), cell(p.position.z)}].push_back(p);
            continue;
        }
        LookPart part = PartOf(p.kind);
        // Not every room is lit at night.
        if (part == LookPart::Windows && !LitAtNight(p)) part = LookPart::DarkWindows;
        if (p.kind == PieceKind::Container) {
            // A port holds them by the thousand, packed: near the eye each
            // without the top another sits on, far off also without the
            // sides that face a stack beside it across a narrow gap.
            const ContainerCover c = cover[i];
            auto near = [&](Vec3 n) { return !(c.above && n.y > 0.5f); };
            auto far = [&](Vec3 n) {
                return near(n) && !(c.left && n.x < -0.5f) && !(c.right && n.x > 0.5f);
            };
            AppendUnit(parts[static_cast<size_t>(LookPart::Near)], FacesOf(km.mesh, near),
                       km.nominal, p);
            AppendUnit(parts[static_cast<size_t>(LookPart::Distant)], FacesOf(km.mesh, far),
                       km.nominal, p);
            continue;
        }
        if (!km.distant.indices.empty()) {
            part = LookPart::Near;
            AppendUnit(parts[static_cast<size_t>(LookPart::Distant)], km.distant, km.nominal, p);
        } else if (part == LookPart::Bulk) {
            // The bulk goes in both looks of its cell, as it is: a cell seen
            // near or far then costs one draw less, for a copy of its few
            // bulky pieces.
            part = LookPart::Near;
            AppendUnit(parts[static_cast<size_t>(LookPart::Distant)], km.mesh, km.nominal, p);
        }
        MeshData& own = parts[static_cast<size_t>(part)];
        AppendUnit(own, km.mesh, km.nominal, p);
        if (p.kind == PieceKind::DirectionSign || p.kind == PieceKind::SpeedSign)
            AppendUnit(own, Lettering(p), km.nominal, p);
        AppendUnit(parts[static_cast<size_t>(LookPart::Lamps)], km.lit, km.nominal, p);
    }
    for (auto& [key, flat] : tiles)
        for (const SceneryPiece& strip : Strips(std::move(flat))) {
            const KindMesh& km = MeshOf(strip.kind);
            AppendUnit(cells[key][static_cast<size_t>(LookPart::Distant)], km.mesh, km.nominal,
                       strip);
        }
    for (auto& [key, parts] : cells)
        for (size_t part = 0; part < parts.size(); ++part) {
            if (parts[part].indices.empty()) continue;
            std::string name =
                kParts[part].prefix + std::to_string(key.first) + "_" + std::to_string(key.second);
            engine::SceneObject* o = e.CreateObject(name, looks);
            auto* v = o->Add<engine::MeshView>();
            v->mesh = name;
            v->material = {kParts[part].material, {1, 1, 1, 1}};
            // Kept for as long as the scene is, beside the window's own copy:
            // without the normals, which the window makes by face at upload
            // the same as these (every face has corners of its own and is
            // wound the way it faces), and without spare room.
            MeshData& look = parts[part];
            look.normals = {};
            look.positions.shrink_to_fit();
            look.colors.shrink_to_fit();
            look.indices.shrink_to_fit();
            e.Meshes().Put(name, std::move(look));
        }
}

}  // namespace content
