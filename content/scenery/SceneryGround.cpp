#include "content/scenery/SceneryGround.h"

#include <algorithm>
#include <cmath>

#include "content/GameData.h"
#include "kits/navigation/RoadNetwork.h"

namespace content {

namespace {

using engine::Vec3;

constexpr float kTerrainUnderRoad = 0.1f;  // the hills' ground under a road's surface
// The rolling country: how high it rises, how far from a road or a place it
// starts and over how many metres it comes to its full height.
constexpr float kRollingHeight = 2.2f;
constexpr float kRollingClear = 12.0f;
constexpr float kRollingRamp = 40.0f;

struct P2 {
    float x, z;
};

P2 Local(Vec3 p, const Footprint& f) {
    float a = f.yaw * engine::kDegToRad;
    float dx = p.x - f.centre.x, dz = p.z - f.centre.z;
    // Heading 0 faces +z: the footprint's x axis is (cos, -sin), its z axis (sin, cos).
    return {dx * std::cos(a) - dz * std::sin(a), dx * std::sin(a) + dz * std::cos(a)};
}

float BoxDistance(P2 p, float hx, float hz) {
    float dx = std::max(std::fabs(p.x) - hx, 0.0f), dz = std::max(std::fabs(p.z) - hz, 0.0f);
    return std::hypot(dx, dz);
}

float PointSegment(P2 p, P2 a, P2 b) {
    float ux = b.x - a.x, uz = b.z - a.z;
    float len2 = ux * ux + uz * uz;
    float t =
        len2 > 1e-9f ? std::clamp(((p.x - a.x) * ux + (p.z - a.z) * uz) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(p.x - (a.x + ux * t), p.z - (a.z + uz * t));
}

bool SegmentsCross(P2 a, P2 b, P2 c, P2 d) {
    auto side = [](P2 o, P2 p, P2 q) {
        return (p.x - o.x) * (q.z - o.z) - (p.z - o.z) * (q.x - o.x);
    };
    float d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// Distance from a segment to an axis-aligned box round the origin.
float SegmentBox(P2 a, P2 b, float hx, float hz) {
    if (BoxDistance(a, hx, hz) == 0 || BoxDistance(b, hx, hz) == 0) return 0;
    const P2 corners[4] = {{-hx, -hz}, {hx, -hz}, {hx, hz}, {-hx, hz}};
    float best = std::min(BoxDistance(a, hx, hz), BoxDistance(b, hx, hz));
    for (int i = 0; i < 4; ++i) {
        if (SegmentsCross(a, b, corners[i], corners[(i + 1) % 4])) return 0;
        best = std::min(best, PointSegment(corners[i], a, b));
    }
    return best;
}

void Corners(const Footprint& f, P2 out[4]) {
    float a = f.yaw * engine::kDegToRad;
    P2 ax{std::cos(a), -std::sin(a)}, az{std::sin(a), std::cos(a)};
    const float sx[4] = {-1, 1, 1, -1}, sz[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i)
        out[i] = {f.centre.x + (ax.x * sx[i] * f.halfX + az.x * sz[i] * f.halfZ),
                  f.centre.z + (ax.z * sx[i] * f.halfX + az.z * sz[i] * f.halfZ)};
}

// Value noise on a grid: smooth, repeatable, in 0..1.
float Hash(int x, int z) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / 16777215.0f;
}
float Noise(float x, float z) {
    float fx = std::floor(x), fz = std::floor(z);
    int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
    float tx = x - fx, tz = z - fz;
    tx = tx * tx * (3 - 2 * tx);
    tz = tz * tz * (3 - 2 * tz);
    float a = Hash(ix, iz), b = Hash(ix + 1, iz), c = Hash(ix, iz + 1), d = Hash(ix + 1, iz + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}

}  // namespace

Footprint SeaOf(const SceneryArea& a) {
    return {{(a.minX + a.maxX) * 0.5f, kGroundTop, a.minZ - 300.0f},
            (a.maxX - a.minX) * 0.5f + 450.0f,
            300.0f,
            0};
}

float DistanceToFootprint(Vec3 p, const Footprint& f) {
    return BoxDistance(Local(p, f), f.halfX, f.halfZ);
}

void KeepOut::Insert(Shape s) {
    uint32_t index = static_cast<uint32_t>(shapes_.size());
    int x0 = static_cast<int>(std::floor(s.minX / cell_)),
        x1 = static_cast<int>(std::floor(s.maxX / cell_));
    int z0 = static_cast<int>(std::floor(s.minZ / cell_)),
        z1 = static_cast<int>(std::floor(s.maxZ / cell_));
    shapes_.push_back(s);
    // A shape too big for the grid (a sea) still counts, in every cell it covers.
    for (int cz = z0; cz <= z1; ++cz)
        for (int cx = x0; cx <= x1; ++cx) grid_[Key(cx, cz)].push_back(index);
}

void KeepOut::AddCapsule(Vec3 a, Vec3 b, float radius) {
    Shape s{Shape::Capsule,
            a,
            b,
            radius,
            {},
            std::min(a.x, b.x) - radius,
            std::min(a.z, b.z) - radius,
            std::max(a.x, b.x) + radius,
            std::max(a.z, b.z) + radius};
    Insert(s);
}

void KeepOut::AddDisc(Vec3 c, float radius) {
    Insert({Shape::Disc, c, c, radius, {}, c.x - radius, c.z - radius, c.x + radius, c.z + radius});
}

void KeepOut::AddRect(const Footprint& f) {
    P2 c[4];
    Corners(f, c);
    Shape s{Shape::Rect, f.centre, f.centre, 0, f, c[0].x, c[0].z, c[0].x, c[0].z};
    for (const P2& p : c) {
        s.minX = std::min(s.minX, p.x);
        s.maxX = std::max(s.maxX, p.x);
        s.minZ = std::min(s.minZ, p.z);
        s.maxZ = std::max(s.maxZ, p.z);
    }
    Insert(s);
}

float KeepOut::ShapeDistance(const Shape& s, const Footprint& f) const {
    switch (s.kind) {
        case Shape::Capsule: {
            P2 a = Local(s.a, f), b = Local(s.b, f);
            return std::max(SegmentBox(a, b, f.halfX, f.halfZ) - s.radius, 0.0f);
        }
        case Shape::Disc:
            return std::max(DistanceToFootprint(s.a, f) - s.radius, 0.0f);
        case Shape::Rect: {
            // Two rectangles: the nearest of their edges to each other.
            P2 mine[4], theirs[4];
            Corners(f, mine);
            Corners(s.rect, theirs);
            float best = 1e30f;
            for (int i = 0; i < 4; ++i) {
                Footprint me = f;
                if (DistanceToFootprint({theirs[i].x, 0, theirs[i].z}, f) == 0) return 0;
                if (DistanceToFootprint({mine[i].x, 0, mine[i].z}, s.rect) == 0) return 0;
                P2 a = Local({theirs[i].x, 0, theirs[i].z}, me),
                   b = Local({theirs[(i + 1) % 4].x, 0, theirs[(i + 1) % 4].z}, me);
                best = std::min(best, SegmentBox(a, b, f.halfX, f.halfZ));
            }
            return best;
        }
    }
    return 1e30f;
}

bool KeepOut::Meets(const Footprint& f, float pad) const {
    Footprint grown = f;
    grown.halfX = std::max(grown.halfX + pad, 0.01f);
    grown.halfZ = std::max(grown.halfZ + pad, 0.01f);
    float reach = std::hypot(grown.halfX, grown.halfZ);
    int x0 = static_cast<int>(std::floor((f.centre.x - reach) / cell_)),
        x1 = static_cast<int>(std::floor((f.centre.x + reach) / cell_));
    int z0 = static_cast<int>(std::floor((f.centre.z - reach) / cell_)),
        z1 = static_cast<int>(std::floor((f.centre.z + reach) / cell_));
    for (int cz = z0; cz <= z1; ++cz)
        for (int cx = x0; cx <= x1; ++cx) {
            auto it = grid_.find(Key(cx, cz));
            if (it == grid_.end()) continue;
            for (uint32_t i : it->second) {
                const Shape& s = shapes_[i];
                if (s.maxX < f.centre.x - reach || s.minX > f.centre.x + reach ||
                    s.maxZ < f.centre.z - reach || s.minZ > f.centre.z + reach)
                    continue;
                if (ShapeDistance(s, grown) <= 0) return true;
            }
        }
    return false;
}

float KeepOut::Distance(Vec3 p, float cap) const {
    Footprint dot{p, 0, 0, 0};
    float best = cap;
    int x0 = static_cast<int>(std::floor((p.x - cap) / cell_)),
        x1 = static_cast<int>(std::floor((p.x + cap) / cell_));
    int z0 = static_cast<int>(std::floor((p.z - cap) / cell_)),
        z1 = static_cast<int>(std::floor((p.z + cap) / cell_));
    for (int cz = z0; cz <= z1; ++cz)
        for (int cx = x0; cx <= x1; ++cx) {
            auto it = grid_.find(Key(cx, cz));
            if (it == grid_.end()) continue;
            for (uint32_t i : it->second) {
                const Shape& s = shapes_[i];
                if (s.maxX < p.x - best || s.minX > p.x + best || s.maxZ < p.z - best ||
                    s.minZ > p.z + best)
                    continue;
                best = std::min(best, ShapeDistance(s, dot));
                if (best <= 0) return 0;
            }
        }
    return best;
}

GroundShape::GroundShape(const kits::RoadNetwork& roads, const std::vector<HillData>& hills,
                         const SceneryRules& rules) {
    for (const HillData& h : hills) {
        int edge = roads.FindEdge(h.road);
        if (edge < 0) continue;
        Hill hill;
        for (const auto& s : roads.CentreLine(edge)) hill.line.push_back(s.position);
        hill.half = roads.Edge(edge).width * 0.5f;
        hill.slope = std::max(h.sideSlope, 0.01f);
        // Beyond this box round the road the slopes have reached the flat ground.
        float top = kGroundTop;
        hill.minX = hill.minZ = 1e30f;
        hill.maxX = hill.maxZ = -1e30f;
        for (Vec3 q : hill.line) {
            top = std::max(top, q.y);
            hill.minX = std::min(hill.minX, q.x);
            hill.maxX = std::max(hill.maxX, q.x);
            hill.minZ = std::min(hill.minZ, q.z);
            hill.maxZ = std::max(hill.maxZ, q.z);
        }
        hill.reach = hill.half + 0.5f + (top - kGroundTop) / hill.slope + 1.0f;
        hills_.push_back(std::move(hill));
    }
    for (int e = 0; e < roads.EdgeCount(); ++e) {
        const auto& line = roads.CentreLine(e);
        float half = roads.Edge(e).width * 0.5f;
        for (size_t i = 0; i + 1 < line.size(); ++i)
            flat_.AddCapsule(line[i].position, line[i + 1].position, half);
    }
    for (int n = 0; n < roads.NodeCount(); ++n)
        if (roads.EdgesAt(n).size() >= 2)
            flat_.AddDisc(roads.Node(n).position, roads.JunctionRadius(n));
    // Places stand on level ground; woods may roll.
    for (const SceneryArea& a : rules.areas) {
        if (a.kind == AreaKind::Woods) continue;
        if (a.kind == AreaKind::Port) flat_.AddRect(SeaOf(a));
        flat_.AddRect({{(a.minX + a.maxX) * 0.5f, 0, (a.minZ + a.maxZ) * 0.5f},
                       (a.maxX - a.minX) * 0.5f,
                       (a.maxZ - a.minZ) * 0.5f,
                       0});
    }
}

float GroundShape::HillHeight(Vec3 p) const {
    float h = kGroundTop;
    for (const Hill& hill : hills_) {
        if (p.x < hill.minX - hill.reach || p.x > hill.maxX + hill.reach ||
            p.z < hill.minZ - hill.reach || p.z > hill.maxZ + hill.reach)
            continue;
        float best = 1e30f, y = kGroundTop;
        for (size_t i = 0; i + 1 < hill.line.size(); ++i) {
            Vec3 a = hill.line[i], b = hill.line[i + 1];
            Vec3 ab{b.x - a.x, 0, b.z - a.z};
            float len2 = engine::Dot(ab, ab);
            float t =
                len2 > 1e-9f
                    ? std::clamp(engine::Dot(Vec3{p.x - a.x, 0, p.z - a.z}, ab) / len2, 0.0f, 1.0f)
                    : 0.0f;
            Vec3 c = engine::Lerp(a, b, t);
            float dist = std::hypot(p.x - c.x, p.z - c.z);
            if (dist < best) {
                best = dist;
                y = c.y;
            }
        }
        float rise = y - kTerrainUnderRoad - std::max(0.0f, best - hill.half - 0.5f) * hill.slope;
        h = std::max(h, rise);
    }
    return h;
}

float GroundShape::Rolling(Vec3 p) const {
    float d = flat_.Distance(p, kRollingClear + kRollingRamp);
    float t = std::clamp((d - kRollingClear) / kRollingRamp, 0.0f, 1.0f);
    if (t <= 0) return kGroundTop;
    t = t * t * (3 - 2 * t);
    float n =
        0.7f * Noise(p.x / 110.0f, p.z / 110.0f) + 0.3f * Noise(p.x / 37.0f + 11, p.z / 37.0f);
    return kGroundTop + kRollingHeight * t * n;
}

float GroundShape::Height(Vec3 p) const { return std::max(HillHeight(p), Rolling(p)); }

}  // namespace content
