#include "content/RoadScenery.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/scenery/SceneryGround.h"
#include "content/scenery/WorldScenery.h"
#include "engine/mesh.h"
#include "engine/physics.h"
#include "engine/render.h"

namespace content {

namespace {

using engine::Color;
using engine::MeshData;
using engine::Vec3;

// The flat ground far out lies under the rolling country's lowest point.
constexpr float kFarGroundTop = -0.15f;
constexpr float kCountryCell = 16.0f;      // metres between the rolling country's grid points
constexpr float kCountryMargin = 320.0f;   // how far it reaches beyond the roads
constexpr float kVergeWidth = 14.0f;       // firm ground beside a road's edge
constexpr float kTerrainUnderRoad = 0.1f;  // the hills' ground under a road's surface
constexpr float kTerrainCell = 3.0f;       // metres between the terrain's grid points
constexpr float kMarkingLift = 0.02f;
// The ground's look for the distance keeps every this many of its grid
// points along a side ...
constexpr int kTerrainFarStep = 4;
constexpr int kCountryFarStep = 3;
// ... a little lower, so that where the two looks overlap the near one shows.
constexpr float kFarGroundDrop = 0.05f;

const Color kAsphalt{0.16f, 0.16f, 0.18f, 1};
const Color kPaint{0.95f, 0.95f, 0.9f, 1};
const Color kGrass{0.33f, 0.52f, 0.24f, 1};

uint32_t Index(const MeshData& m) { return static_cast<uint32_t>(m.positions.size()); }

void Quad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color) {
    // a-b along the left side, c-d along the right, both in travel order;
    // wound so the face looks up.
    uint32_t i = Index(m);
    for (Vec3 p : {a, b, c, d}) {
        m.positions.push_back(p);
        m.colors.push_back(color);
    }
    m.indices.insert(m.indices.end(), {i, i + 1, i + 2, i + 1, i + 3, i + 2});
}

Vec3 Side(const kits::RoadSample& s, float offset) {
    return s.position + kits::DirectionOf(s.heading + 90.0f) * offset;
}

// The road's look and its surface keep only the centre line's samples that
// shape them: a run whose sides stay within a few centimetres of the straight
// line between its ends (a straight, a gentle bend, an even slope) is one
// quad. The centre line is sampled every couple of metres for the drivers;
// the meshes sent every frame need a sample only where the road turns or
// its slope changes. The height is kept closer than the plan, so the paint
// never sinks into the asphalt it lies on.
constexpr float kRunPlanTolerance = 0.05f;
constexpr float kRunHeightTolerance = 0.005f;
// ... and a run is at most this long, so a view still sends only the part of
// a long straight it can see.
constexpr float kRunLongest = 48.0f;

bool RunHolds(const std::vector<kits::RoadSample>& line, size_t first, size_t last, float half) {
    const float length = line[last].s - line[first].s;
    if (length > kRunLongest) return false;
    for (size_t i = first + 1; i < last; ++i) {
        const float t = length > 1e-6f ? (line[i].s - line[first].s) / length : 0.0f;
        for (float offset : {-half, half}) {
            const Vec3 chord = engine::Lerp(Side(line[first], offset), Side(line[last], offset), t);
            const Vec3 off = Side(line[i], offset) - chord;
            if (std::fabs(off.y) > kRunHeightTolerance ||
                std::hypot(off.x, off.z) > kRunPlanTolerance)
                return false;
        }
    }
    return true;
}

// The samples from `first` to `last` that a strip `half` wide each side of
// the centre line keeps, both ends included.
std::vector<size_t> KeptSamples(const std::vector<kits::RoadSample>& line, size_t first,
                                size_t last, float half) {
    std::vector<size_t> kept{first};
    size_t from = first;
    while (from < last) {
        size_t to = from + 1;
        while (to < last && RunHolds(line, from, to + 1, half)) ++to;
        kept.push_back(to);
        from = to;
    }
    return kept;
}

void AddRoad(MeshData& surface, MeshData& marks, const kits::RoadNetwork& roads, int edge) {
    const auto& line = roads.CentreLine(edge);
    if (line.size() < 2) return;
    const auto& d = roads.Edge(edge);
    float half = d.width * 0.5f;
    const std::vector<size_t> kept = KeptSamples(line, 0, line.size() - 1, half);
    // A solid edge line on both sides, on the same samples as the asphalt.
    Vec3 lift{0, kMarkingLift, 0};
    for (size_t k = 0; k + 1 < kept.size(); ++k) {
        const auto &a = line[kept[k]], &b = line[kept[k + 1]];
        Quad(surface, Side(a, -half), Side(b, -half), Side(a, half), Side(b, half), kAsphalt);
        for (float side : {-half + 0.3f, half - 0.3f})
            Quad(marks, Side(a, side - 0.08f) + lift, Side(b, side - 0.08f) + lift,
                 Side(a, side + 0.08f) + lift, Side(b, side + 0.08f) + lift, kPaint);
    }
    // A dashed centre line on two-way roads: a dash is the run of pieces
    // between samples that start within the first half of the 9 m period.
    if (d.oneWay) return;
    auto painted = [&](size_t i) { return std::fmod(line[i].s, 9.0f) < 4.5f; };
    for (size_t i = 0; i + 1 < line.size();) {
        if (!painted(i)) {
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end + 1 < line.size() && painted(end)) ++end;
        const std::vector<size_t> dash = KeptSamples(line, i, end, 0.08f);
        for (size_t k = 0; k + 1 < dash.size(); ++k) {
            const auto &a = line[dash[k]], &b = line[dash[k + 1]];
            Quad(marks, Side(a, -0.08f) + lift, Side(b, -0.08f) + lift, Side(a, 0.08f) + lift,
                 Side(b, 0.08f) + lift, kPaint);
        }
        i = end;
    }
}

// A paved disc where roads meet, so a turn's inside corner is road too.
void AddJunction(MeshData& surface, Vec3 centre, float radius) {
    constexpr int kSides = 20;
    uint32_t c = Index(surface);
    surface.positions.push_back(centre);
    surface.colors.push_back(kAsphalt);
    for (int k = 0; k < kSides; ++k) {
        float a = 360.0f * static_cast<float>(k) / kSides;
        surface.positions.push_back(centre + kits::DirectionOf(a) * radius);
        surface.colors.push_back(kAsphalt);
    }
    for (int k = 0; k < kSides; ++k) {
        uint32_t p = c + 1 + static_cast<uint32_t>(k),
                 q = c + 1 + static_cast<uint32_t>((k + 1) % kSides);
        surface.indices.insert(surface.indices.end(), {c, p, q});
    }
}

void ComputeNormals(MeshData& m) {
    m.normals.assign(m.positions.size(), Vec3{});
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
             c = m.positions[m.indices[t + 2]];
        Vec3 n = engine::Cross(b - a, c - a);
        for (size_t k = 0; k < 3; ++k) m.normals[m.indices[t + k]] += n;
    }
    for (Vec3& n : m.normals) {
        n = n.Normalized();
        if (n.y < 0) n = -n;
        if (n.Length() < 0.5f) n = Vec3::Up();
    }
}

// The hill's ground at a point: just under the road near it, falling away
// from the road's edge at the hill's side slope, never below the flat ground.
float HillHeight(const WorldData& world, const HillData& hill, Vec3 p) {
    int edge = world.roads.FindEdge(hill.road);
    if (edge < 0) return kGroundTop;
    const auto& line = world.roads.CentreLine(edge);
    float half = world.roads.Edge(edge).width * 0.5f;
    float best = 1e30f, y = kGroundTop;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        Vec3 a = line[i].position, b = line[i + 1].position;
        Vec3 ab{b.x - a.x, 0, b.z - a.z};
        float len2 = engine::Dot(ab, ab);
        float t = len2 > 1e-9f ? std::clamp(engine::Dot(Vec3{p.x - a.x, 0, p.z - a.z}, ab) / len2,
                                            0.0f, 1.0f)
                               : 0.0f;
        Vec3 c = engine::Lerp(a, b, t);
        float dist = std::hypot(p.x - c.x, p.z - c.z);
        if (dist < best) {
            best = dist;
            y = c.y;
        }
    }
    float h = y - kTerrainUnderRoad - std::max(0.0f, best - half - 0.5f) * hill.sideSlope;
    return std::max(h, kGroundTop);
}

// The grid points of a row-major grid mesh, `n` along a side, every `step`th
// one and the last.
std::vector<int> EveryStep(int n, int step) {
    std::vector<int> kept;
    for (int i = 0; i + 1 < n; i += step) kept.push_back(i);
    kept.push_back(n - 1);
    return kept;
}

// A grid mesh of `nx` by `nz` points with every `step`th point kept: the
// ground's simple look for the distance, where a cell of it is a few pixels.
// Each point takes the lowest height of the fine points round it (half a
// coarse cell each way), so the coarse ground stays under the roads and the
// paving laid on the fine one instead of cutting through them far off.
MeshData CoarseGrid(const MeshData& fine, int nx, int nz, int step) {
    MeshData m;
    if (nx < 2 || nz < 2 || fine.positions.size() < static_cast<size_t>(nx) * nz) return m;
    const std::vector<int> xs = EveryStep(nx, step), zs = EveryStep(nz, step);
    const int half = step / 2;
    auto at = [&](int i, int j) { return static_cast<size_t>(j) * nx + i; };
    for (int j : zs)
        for (int i : xs) {
            Vec3 p = fine.positions[at(i, j)];
            for (int b = std::max(j - half, 0); b <= std::min(j + half, nz - 1); ++b)
                for (int a = std::max(i - half, 0); a <= std::min(i + half, nx - 1); ++a)
                    p.y = std::min(p.y, fine.positions[at(a, b)].y);
            p.y -= kFarGroundDrop;
            m.positions.push_back(p);
            m.colors.push_back(fine.colors[at(i, j)]);
        }
    const uint32_t cx = static_cast<uint32_t>(xs.size());
    for (uint32_t j = 0; j + 1 < zs.size(); ++j)
        for (uint32_t i = 0; i + 1 < cx; ++i) {
            uint32_t a = j * cx + i, b = a + 1, c = a + cx, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    return m;
}

// Appends `part` to `into`.
void Append(MeshData& into, const MeshData& part) {
    const uint32_t base = Index(into);
    into.positions.insert(into.positions.end(), part.positions.begin(), part.positions.end());
    into.colors.insert(into.colors.end(), part.colors.begin(), part.colors.end());
    for (uint32_t i : part.indices) into.indices.push_back(base + i);
}

// The hill's ground, a grid of `nx` by `nz` points.
MeshData TerrainMesh(const WorldData& world, const HillData& hill, int& nx, int& nz) {
    MeshData m;
    nx = nz = 0;
    int edge = world.roads.FindEdge(hill.road);
    if (edge < 0) return m;
    const auto& line = world.roads.CentreLine(edge);
    float top = 0, lo = 1e30f;
    Vec3 mn = line[0].position, mx = line[0].position;
    for (const auto& s : line) {
        mn = {std::min(mn.x, s.position.x), 0, std::min(mn.z, s.position.z)};
        mx = {std::max(mx.x, s.position.x), 0, std::max(mx.z, s.position.z)};
        top = std::max(top, s.position.y);
        lo = std::min(lo, s.position.y);
    }
    // Out far enough for the slopes to reach the flat ground.
    float margin = world.roads.Edge(edge).width + (top - std::min(lo, 0.0f)) / hill.sideSlope +
                   2 * kTerrainCell;
    nx = static_cast<int>(std::ceil((mx.x - mn.x + 2 * margin) / kTerrainCell)) + 1;
    nz = static_cast<int>(std::ceil((mx.z - mn.z + 2 * margin) / kTerrainCell)) + 1;
    nx = std::clamp(nx, 2, 600);
    nz = std::clamp(nz, 2, 600);
    for (int j = 0; j < nz; ++j) {
        for (int i = 0; i < nx; ++i) {
            Vec3 p{mn.x - margin + static_cast<float>(i) * kTerrainCell, 0,
                   mn.z - margin + static_cast<float>(j) * kTerrainCell};
            p.y = HillHeight(world, hill, p);
            m.positions.push_back(p);
            float shade = std::clamp(0.85f + p.y * 0.02f, 0.7f, 1.1f);
            m.colors.push_back({kGrass.r * shade, kGrass.g * shade, kGrass.b * shade, 1});
        }
    }
    for (int j = 0; j + 1 < nz; ++j) {
        for (int i = 0; i + 1 < nx; ++i) {
            uint32_t a = static_cast<uint32_t>(j * nx + i), b = a + 1,
                     c = a + static_cast<uint32_t>(nx), d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    }
    return m;
}

engine::SceneObject* Surface(engine::Engine& e, engine::SceneObject* parent, const char* name,
                             const MeshData& mesh, int layer, bool solid, const char* material) {
    engine::SceneObject* o = e.CreateObject(name, parent);
    o->layer = layer;
    if (solid && !mesh.indices.empty()) {
        auto* c = o->Add<engine::MeshCollider>();
        c->vertices = mesh.positions;
        c->indices.reserve(mesh.indices.size());
        for (uint32_t i : mesh.indices) c->indices.push_back(static_cast<int>(i));
        c->friction = 0.9f;
        if (std::string_view(material) == "Grass") c->surface = GrassSurface();
    }
    auto* v = o->Add<engine::MeshView>();
    v->mesh = name;
    v->material = {material, {1, 1, 1, 1}};
    e.Meshes().Put(name, mesh);
    return o;
}

// The rolling country round the roads, a grid over their bounds of `nx` by
// `nz` points.
MeshData CountryMesh(const WorldData& world, int& nx, int& nz) {
    MeshData m;
    nx = nz = 0;
    if (!world.ground || world.roads.EdgeCount() == 0) return m;
    Vec3 mn{1e30f, 0, 1e30f}, mx{-1e30f, 0, -1e30f};
    for (int e = 0; e < world.roads.EdgeCount(); ++e)
        for (const auto& s : world.roads.CentreLine(e)) {
            mn = {std::min(mn.x, s.position.x), 0, std::min(mn.z, s.position.z)};
            mx = {std::max(mx.x, s.position.x), 0, std::max(mx.z, s.position.z)};
        }
    nx = std::clamp(
        static_cast<int>(std::ceil((mx.x - mn.x + 2 * kCountryMargin) / kCountryCell)) + 1, 2, 400);
    nz = std::clamp(
        static_cast<int>(std::ceil((mx.z - mn.z + 2 * kCountryMargin) / kCountryCell)) + 1, 2, 400);
    m.positions.reserve(static_cast<size_t>(nx) * static_cast<size_t>(nz));
    for (int j = 0; j < nz; ++j) {
        for (int i = 0; i < nx; ++i) {
            Vec3 p{mn.x - kCountryMargin + static_cast<float>(i) * kCountryCell, 0,
                   mn.z - kCountryMargin + static_cast<float>(j) * kCountryCell};
            // A little under the true height, so the finer hills' ground and
            // the places' paving lie on top of it.
            p.y = world.ground->Rolling(p) - 0.03f;
            m.positions.push_back(p);
            // Lighter on the rises, with a patchy hue so the fields of grass read as ground.
            float shade = std::clamp(0.86f + (p.y - kGroundTop) * 0.06f, 0.8f, 1.05f);
            float patch = 0.94f + 0.08f * std::sin(p.x * 0.047f + std::cos(p.z * 0.031f) * 2.0f);
            m.colors.push_back({kGrass.r * shade * patch, kGrass.g * shade, kGrass.b * shade, 1});
        }
    }
    for (int j = 0; j + 1 < nz; ++j)
        for (int i = 0; i + 1 < nx; ++i) {
            uint32_t a = static_cast<uint32_t>(j * nx + i), b = a + 1,
                     c = a + static_cast<uint32_t>(nx), d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    return m;
}

struct RoadMeshes {
    MeshData surface, marks, terrain, terrainFar;
};

RoadMeshes MakeRoadMeshes(const WorldData& world) {
    RoadMeshes m;
    for (int edge = 0; edge < world.roads.EdgeCount(); ++edge)
        AddRoad(m.surface, m.marks, world.roads, edge);
    for (int node = 0; node < world.roads.NodeCount(); ++node)
        if (world.roads.EdgesAt(node).size() >= 2)
            AddJunction(m.surface, world.roads.Node(node).position,
                        world.roads.JunctionRadius(node));
    ComputeNormals(m.surface);
    ComputeNormals(m.marks);
    for (const auto& hill : world.hills) {
        int nx = 0, nz = 0;
        MeshData part = TerrainMesh(world, hill, nx, nz);
        Append(m.terrain, part);
        Append(m.terrainFar, CoarseGrid(part, nx, nz, kTerrainFarStep));
    }
    ComputeNormals(m.terrain);
    ComputeNormals(m.terrainFar);
    return m;
}

// The roads and the hills' ground follow from the data alone, like the
// country round them: made once for every load of the same data, known by
// its ground (each load of the files makes its own).
const RoadMeshes& CachedRoadMeshes(const WorldData& world) {
    static std::weak_ptr<const GroundShape> madeFor;
    static RoadMeshes made, uncached;
    if (!world.ground) {
        uncached = MakeRoadMeshes(world);
        return uncached;
    }
    if (madeFor.expired() || madeFor.lock() != world.ground) {
        made = MakeRoadMeshes(world);
        madeFor = world.ground;
    }
    return made;
}

}  // namespace

float TerrainHeight(const WorldData& world, Vec3 point) {
    if (world.ground) return world.ground->Height(point);
    float h = kGroundTop;
    for (const auto& hill : world.hills) h = std::max(h, HillHeight(world, hill, point));
    return h;
}

void BuildRoadScenery(engine::Engine& e, engine::SceneObject* parent, const WorldData& world,
                      int roadLayer) {
    engine::SceneObject* ground = e.CreateObject("Ground", parent);
    ground->layer = roadLayer;
    ground->SetPosition({0, kFarGroundTop - world.groundSize.y * 0.5f, 0});
    auto* groundBox = ground->Add<engine::BoxCollider>();
    groundBox->size = world.groundSize;
    groundBox->surface = GrassSurface();
    auto* view = ground->Add<engine::MeshView>();
    view->mesh = "box";
    view->size = world.groundSize;
    view->material = {"Grass", kGrass};

    const RoadMeshes& roads = CachedRoadMeshes(world);
    Surface(e, parent, kRoadSurfaceMesh, roads.surface, roadLayer, true, "Asphalt");
    Surface(e, parent, kRoadMarkingsMesh, roads.marks, roadLayer, false, "RoadPaintDetail");
    if (!world.hills.empty()) {
        // Drawn near the eye in full and far off in the simple look; solid in full.
        Surface(e, parent, kTerrainMesh, roads.terrain, roadLayer, true, "GrassNear");
        Surface(e, parent, kTerrainFarMesh, roads.terrainFar, roadLayer, false, "GrassDistant");
    }
    // The same for every load of the same data: made once. Drawn whole;
    // solid as two pieces: the firm verge along the roads and round the
    // places, where rigs cut corners, and the grass beyond.
    static std::weak_ptr<const GroundShape> madeFor;
    static MeshData country, countryFar;
    static std::vector<int> grassPart, vergePart;
    if (!world.ground) {
        country = {};
        countryFar = {};
        grassPart.clear();
        vergePart.clear();
    } else if (madeFor.expired() || madeFor.lock() != world.ground) {
        int nx = 0, nz = 0;
        country = CountryMesh(world, nx, nz);
        countryFar = CoarseGrid(country, nx, nz, kCountryFarStep);
        ComputeNormals(country);
        ComputeNormals(countryFar);
        grassPart.clear();
        vergePart.clear();
        for (size_t t = 0; t + 2 < country.indices.size(); t += 3) {
            Vec3 mid =
                (country.positions[country.indices[t]] + country.positions[country.indices[t + 1]] +
                 country.positions[country.indices[t + 2]]) *
                (1.0f / 3.0f);
            auto& to = world.ground->Clearance(mid) < kVergeWidth ? vergePart : grassPart;
            for (size_t k = 0; k < 3; ++k) to.push_back(static_cast<int>(country.indices[t + k]));
        }
        madeFor = world.ground;
    }
    if (country.indices.empty()) return;
    engine::SceneObject* o =
        Surface(e, parent, kCountryMesh, country, roadLayer, false, "GrassNear");
    Surface(e, parent, kCountryFarMesh, countryFar, roadLayer, false, "GrassDistant");
    auto* grass = o->Add<engine::MeshCollider>();
    engine::SceneObject* verge = e.CreateObject("Verge", parent);
    verge->layer = roadLayer;
    auto* firm = verge->Add<engine::MeshCollider>();
    grass->vertices = firm->vertices = country.positions;
    grass->indices = grassPart;
    firm->indices = vergePart;
    grass->friction = firm->friction = 0.9f;
    grass->surface = GrassSurface();
    firm->surface = VergeSurface();
}

std::vector<Vec3> RouteThrough(const kits::RoadNetwork& roads, const std::vector<Vec3>& stops,
                               std::optional<float> heading) {
    std::vector<Vec3> out;
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
        std::vector<kits::RoutePoint> leg = roads.RoutePoints(stops[i], stops[i + 1], heading);
        if (leg.empty()) {
            // No way over the roads (an unreachable stop): the straight line keeps the line whole.
            out.push_back(stops[i]);
            out.push_back(stops[i + 1]);
            heading.reset();
            continue;
        }
        for (const auto& p : leg)
            if (out.empty() || engine::Distance(out.back(), p.position) > 0.5f)
                out.push_back(p.position);
        heading = leg.back().heading;
    }
    if (out.empty() && !stops.empty()) out.push_back(stops.front());
    return out;
}

std::vector<Vec3> Thinned(const std::vector<Vec3>& points) {
    if (points.size() <= 2) return points;
    std::vector<Vec3> out{points.front()};
    float lastHeading = kits::HeadingOf(points[1] - points[0]);
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        float h = kits::HeadingOf(points[i + 1] - points[i]);
        float turned = std::fabs(std::remainder(h - lastHeading, 360.0f));
        if (turned >= 4.0f || engine::Distance(points[i], out.back()) >= 40.0f) {
            out.push_back(points[i]);
            lastHeading = h;
        }
    }
    out.push_back(points.back());
    return out;
}

}  // namespace content
