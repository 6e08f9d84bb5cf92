#include "content/scenery/SceneryPlacement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "content/GameData.h"
#include "kits/navigation/RoadNetwork.h"

namespace content {

namespace {

using engine::Color;
using engine::Vec3;

// The generator's own random numbers (never the game's: scenery must not
// shift the sequence a drive draws from). SplitMix64, one stream per rule.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    float Unit() { return static_cast<float>(Next() >> 40) / 16777216.0f; }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    int Pick(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }

private:
    uint64_t state_;
};

uint64_t StreamSeed(uint32_t seed, uint64_t rule, uint64_t index) {
    Rng r(seed * 0x100000001B3ull ^ (rule << 40) ^ index);
    return r.Next();
}

Vec3 Dir(float heading) { return kits::DirectionOf(heading); }
Vec3 Right(float heading) { return kits::DirectionOf(heading + 90.0f); }

// A road's heading folded onto the nearest quarter, so blocks line up with it.
float Square(float heading) { return std::round(heading / 90.0f) * 90.0f; }

Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

const std::array<Color, 8> kFacades{{{0.78f, 0.72f, 0.62f, 1},
                                     {0.66f, 0.42f, 0.34f, 1},
                                     {0.85f, 0.83f, 0.78f, 1},
                                     {0.55f, 0.57f, 0.62f, 1},
                                     {0.74f, 0.60f, 0.44f, 1},
                                     {0.62f, 0.66f, 0.58f, 1},
                                     {0.90f, 0.80f, 0.62f, 1},
                                     {0.50f, 0.36f, 0.30f, 1}}};
const std::array<Color, 6> kAwnings{{{0.75f, 0.15f, 0.12f, 1},
                                     {0.12f, 0.40f, 0.22f, 1},
                                     {0.15f, 0.30f, 0.62f, 1},
                                     {0.85f, 0.60f, 0.10f, 1},
                                     {0.45f, 0.20f, 0.45f, 1},
                                     {0.20f, 0.55f, 0.60f, 1}}};
const std::array<Color, 6> kContainers{{{0.70f, 0.16f, 0.12f, 1},
                                        {0.12f, 0.30f, 0.60f, 1},
                                        {0.15f, 0.50f, 0.25f, 1},
                                        {0.85f, 0.55f, 0.12f, 1},
                                        {0.55f, 0.55f, 0.58f, 1},
                                        {0.20f, 0.55f, 0.62f, 1}}};
const std::array<Color, 3> kCrops{{{0.80f, 0.68f, 0.30f, 1},    // wheat
                                   {0.36f, 0.55f, 0.20f, 1},    // young crop
                                   {0.45f, 0.33f, 0.22f, 1}}};  // ploughed
const std::array<Color, 4> kLeaves{{{0.20f, 0.40f, 0.16f, 1},
                                    {0.26f, 0.46f, 0.18f, 1},
                                    {0.16f, 0.34f, 0.18f, 1},
                                    {0.32f, 0.48f, 0.20f, 1}}};

const Color kConcrete{0.62f, 0.61f, 0.58f, 1};
const Color kPaving{0.58f, 0.57f, 0.55f, 1};
const Color kGravel{0.60f, 0.56f, 0.50f, 1};
const Color kRock{0.55f, 0.52f, 0.48f, 1};
const Color kMetal{0.45f, 0.47f, 0.50f, 1};
const Color kGlass{0.16f, 0.22f, 0.30f, 1};
const Color kWhite{0.92f, 0.92f, 0.90f, 1};
const Color kRail{0.72f, 0.73f, 0.75f, 1};
const Color kWood{0.45f, 0.33f, 0.22f, 1};
const Color kHay{0.86f, 0.74f, 0.40f, 1};
const Color kWater{0.16f, 0.34f, 0.46f, 1};
const Color kHedge{0.18f, 0.36f, 0.16f, 1};
const Color kBarn{0.58f, 0.16f, 0.12f, 1};
const Color kCraneYellow{0.92f, 0.70f, 0.10f, 1};
const Color kSignGreen{0.10f, 0.38f, 0.22f, 1};
const Color kSignBrown{0.36f, 0.20f, 0.10f, 1};

// Metres beyond a yard road's edge kept free of anything solid.
constexpr float kYardSwing = 12.0f;

// Rule streams, so a change of one rule leaves the others' pieces alone.
enum Stream : uint64_t {
    kStreetRule = 1,
    kTownFill,
    kFarmRule,
    kQuarryRule,
    kPortRule,
    kDepotRule,
    kPetrolRule,
    kWoodsRule,
    kCountryRule,
    kHorizonRule,
    kBuildingLooks
};

class Generator {
public:
    explicit Generator(const GameData& data)
        : data_(data), roads_(data.world.roads), clear_(KeptClear(data)) {
        ends_.assign(static_cast<size_t>(roads_.EdgeCount()), {-1, -1});
        for (int e = 0; e < roads_.EdgeCount(); ++e)
            for (int n = 0; n < roads_.NodeCount(); ++n) {
                const auto& line = roads_.CentreLine(e);
                if (HorizontalGap(line.front().position, roads_.Node(n).position) < 0.5f)
                    ends_[static_cast<size_t>(e)][0] = n;
                else if (HorizontalGap(line.back().position, roads_.Node(n).position) < 0.5f)
                    ends_[static_cast<size_t>(e)][1] = n;
            }
        // In the places' yards rigs turn and back beside the road: nothing
        // solid stands within a rig's swing of their loops.
        for (int e = 0; e < roads_.EdgeCount(); ++e) {
            if (StretchOf(e).kind != StretchKind::Yard) continue;
            const auto& line = roads_.CentreLine(e);
            float radius = roads_.Edge(e).width * 0.5f + kYardSwing;
            for (size_t i = 0; i + 1 < line.size(); ++i)
                yards_.AddCapsule(line[i].position, line[i + 1].position, radius);
        }
        if (data.world.ground) {
            ground_ = data.world.ground.get();
        } else {
            own_ = std::make_unique<GroundShape>(roads_, data.world.hills, data.world.scenery);
            ground_ = own_.get();
        }
    }

    std::vector<SceneryPiece> Run() {
        const SceneryRules& rules = data_.world.scenery;
        // The data's own buildings stand first: the rules fill round them.
        for (size_t i = 0; i < data_.world.buildings.size(); ++i)
            Landmark(data_.world.buildings[i], i);
        // Then the places' name boards, which the yards' fill goes round.
        PlaceBoards();
        for (size_t i = 0; i < rules.areas.size(); ++i) {
            const SceneryArea& a = rules.areas[i];
            switch (a.kind) {
                case AreaKind::Town:
                    Town(a, i);
                    break;
                case AreaKind::Farm:
                    Farm(a, i);
                    break;
                case AreaKind::Quarry:
                    Quarry(a, i);
                    break;
                case AreaKind::Port:
                    Port(a, i);
                    break;
                case AreaKind::Depot:
                    Depot(a, i);
                    break;
                case AreaKind::Petrol:
                    Petrol(a, i);
                    break;
                case AreaKind::Woods:
                    Woods(a, i);
                    break;
            }
        }
        Junctions();
        for (int e = 0; e < roads_.EdgeCount(); ++e) Roadside(e);
        Horizon(rules);
        return std::move(pieces_);
    }

private:
    // ------------------------------------------------------------ placing

    float GroundAt(Vec3 p) const { return ground_->Height(p); }

    // The lowest ground under a footprint, so nothing floats on a slope.
    float FootOf(const Footprint& f) const {
        float y = GroundAt(f.centre);
        Vec3 ax = Right(f.yaw) * f.halfX, az = Dir(f.yaw) * f.halfZ;
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) y = std::min(y, GroundAt(f.centre + ax * sx + az * sz));
        return y;
    }

    // Stands a piece if its footprint keeps off everything it must; a solid
    // piece also keeps others out of its own footprint.
    bool Place(SceneryPiece p, float pad = 0.4f) {
        Footprint f = FootprintOf(p);
        const PieceTraits& t = TraitsOf(p.kind);
        // Posts, lamps and signs may stand on paving; anything bigger may not.
        const bool slim = std::max(f.halfX, f.halfZ) <= 1.8f && std::min(f.halfX, f.halfZ) <= 0.5f;
        if (clear_.Meets(f, pad) || taken_.Meets(f, 0.05f)) return false;
        // Paving may overlap paving at its seams.
        if ((t.ground || !slim) && paved_.Meets(f, t.ground ? -0.5f : 0.05f)) return false;
        if (t.solid && !t.ground && yards_.Meets(f)) return false;
        if (!t.ground) p.position.y = FootOf(f);
        if (t.ground)
            paved_.AddRect(f);
        else
            taken_.AddRect(f);
        pieces_.push_back(std::move(p));
        return true;
    }
    // A part of a piece already placed (a window, a crop row): inside its footprint.
    void Part(SceneryPiece p) { pieces_.push_back(std::move(p)); }

    // Poisson-disc points in a rectangle (Bridson's algorithm).
    std::vector<Vec3> Disc(float minX, float minZ, float maxX, float maxZ, float spacing, Rng& rng,
                           size_t cap = 4000) {
        std::vector<Vec3> points, active;
        float cell = spacing / std::sqrt(2.0f);
        int nx = std::max(1, static_cast<int>(std::ceil((maxX - minX) / cell)));
        int nz = std::max(1, static_cast<int>(std::ceil((maxZ - minZ) / cell)));
        if (static_cast<int64_t>(nx) * nz > 4'000'000) return points;
        std::vector<int> grid(static_cast<size_t>(nx) * static_cast<size_t>(nz), -1);
        auto cellOf = [&](Vec3 p, int& cx, int& cz) {
            cx = std::clamp(static_cast<int>((p.x - minX) / cell), 0, nx - 1);
            cz = std::clamp(static_cast<int>((p.z - minZ) / cell), 0, nz - 1);
        };
        auto fits = [&](Vec3 p) {
            if (p.x < minX || p.x > maxX || p.z < minZ || p.z > maxZ) return false;
            int cx, cz;
            cellOf(p, cx, cz);
            for (int j = std::max(cz - 2, 0); j <= std::min(cz + 2, nz - 1); ++j)
                for (int i = std::max(cx - 2, 0); i <= std::min(cx + 2, nx - 1); ++i) {
                    int k = grid[static_cast<size_t>(j) * static_cast<size_t>(nx) +
                                 static_cast<size_t>(i)];
                    if (k >= 0 && engine::Distance(points[static_cast<size_t>(k)], p) < spacing)
                        return false;
                }
            return true;
        };
        auto add = [&](Vec3 p) {
            int cx, cz;
            cellOf(p, cx, cz);
            grid[static_cast<size_t>(cz) * static_cast<size_t>(nx) + static_cast<size_t>(cx)] =
                static_cast<int>(points.size());
            points.push_back(p);
            active.push_back(p);
        };
        add({rng.Range(minX, maxX), 0, rng.Range(minZ, maxZ)});
        while (!active.empty() && points.size() < cap) {
            size_t at = static_cast<size_t>(rng.Pick(static_cast<int>(active.size())));
            Vec3 base = active[at];
            bool found = false;
            for (int k = 0; k < 20 && !found; ++k) {
                float a = rng.Range(0, 360), r = rng.Range(spacing, 2 * spacing);
                Vec3 p = base + Dir(a) * r;
                if (fits(p)) {
                    add(p);
                    found = true;
                }
            }
            if (!found) {
                active[at] = active.back();
                active.pop_back();
            }
        }
        return points;
    }

    // Points along one edge of a road, `offset` metres out from its side
    // (right of its heading for side +1), at least `spacing` apart.
    struct EdgePoint {
        Vec3 position;
        float heading;  // the road's
        float curvature;
        float s;
    };
    std::vector<EdgePoint> AlongEdge(int edge, float side, float offset, float spacing, Rng& rng,
                                     float jitter = 0.5f) {
        std::vector<EdgePoint> out;
        float length = roads_.EdgeLength(edge);
        float half = roads_.Edge(edge).width * 0.5f;
        for (float s = rng.Range(0, spacing); s < length;
             s += spacing * (1 + rng.Range(0, jitter))) {
            kits::RoadSample c = roads_.PointAt(edge, s);
            Vec3 p = c.position + Right(c.heading) * (side * (half + offset));
            p.y = 0;
            out.push_back({p, c.heading, c.curvature, s});
        }
        return out;
    }

    static bool Inside(const SceneryArea& a, Vec3 p) {
        return p.x >= a.minX && p.x <= a.maxX && p.z >= a.minZ && p.z <= a.maxZ;
    }
    const SceneryArea* AreaAt(Vec3 p) const {
        for (const SceneryArea& a : data_.world.scenery.areas)
            if (a.kind != AreaKind::Woods && Inside(a, p)) return &a;
        return nullptr;
    }
    // Heading of the road nearest a point, squared to the map.
    float RoadHeadingNear(Vec3 p) const { return Square(roads_.Nearest(p).heading); }

    // ------------------------------------------------------------ buildings

    // Windows on every face above the ground floor; a shop front on the face
    // that looks at the street.
    void Decorate(const SceneryPiece b, Rng& rng, bool shop) {
        const float floor = 3.2f;
        int floors = static_cast<int>(b.size.y / floor);
        Color glass = Shade(kGlass, rng.Range(0.8f, 1.2f));
        for (int face = 0; face < 4; ++face) {
            float faceYaw = b.yaw + 90.0f * static_cast<float>(face);
            float width = face % 2 == 0 ? b.size.x : b.size.z;
            float depth = face % 2 == 0 ? b.size.z : b.size.x;
            Vec3 out = Dir(faceYaw), across = Right(faceYaw);
            int columns = static_cast<int>((width - 2.0f) / 3.0f);
            if (columns < 1) continue;
            float step = (width - 2.0f) / static_cast<float>(columns);
            bool front = face == 0;
            for (int f = front && shop ? 1 : (b.size.y > 7 ? 1 : 0); f < floors; ++f) {
                for (int c = 0; c < columns; ++c) {
                    float x = -width * 0.5f + 1.0f + step * (static_cast<float>(c) + 0.5f);
                    SceneryPiece w;
                    w.kind = PieceKind::Window;
                    w.position = b.position + out * (depth * 0.5f + 0.03f) + across * x +
                                 Vec3{0, floor * static_cast<float>(f) + 0.9f, 0};
                    w.yaw = faceYaw;
                    w.size = {std::min(step * 0.6f, 1.8f), 1.5f, 0.06f};
                    w.color = glass;
                    Part(w);
                }
            }
            if (front && shop) {
                SceneryPiece s;
                s.kind = PieceKind::ShopFront;
                s.position = b.position + out * (depth * 0.5f + 0.4f);
                s.yaw = faceYaw;
                s.size = {width - 1.0f, 3.0f, 0.8f};
                s.color =
                    kAwnings[static_cast<size_t>(rng.Pick(static_cast<int>(kAwnings.size())))];
                Part(s);
            }
        }
    }

    // A town building whose front (heading) looks at `faces`.
    bool Block(Vec3 at, float faces, Rng& rng, bool shop, float minH = 7, float maxH = 28) {
        SceneryPiece b;
        b.kind = PieceKind::Building;
        b.position = at;
        b.yaw = faces;
        b.size = {rng.Range(10, 22), std::round(rng.Range(minH, maxH) / 3.2f) * 3.2f + 0.6f,
                  rng.Range(11, 18)};
        b.color = kFacades[static_cast<size_t>(rng.Pick(static_cast<int>(kFacades.size())))];
        if (!Place(b, 0.6f)) return false;
        Decorate(pieces_.back(), rng, shop);
        return true;
    }

    void Landmark(const BuildingData& b, size_t index) {
        Rng rng(StreamSeed(data_.world.scenery.seed, kBuildingLooks, index));
        SceneryPiece p;
        p.position = b.position;
        p.size = b.size;
        p.yaw = 0;
        switch (b.kind) {
            case BuildingKind::Block:
            case BuildingKind::Shop:
                p.kind = PieceKind::Building;
                p.color = kFacades[index % kFacades.size()];
                // Its front looks at the nearest road.
                p.yaw = FrontTowards(p.position);
                if (std::fmod(std::fabs(p.yaw), 180.0f) > 45.0f) std::swap(p.size.x, p.size.z);
                if (Place(p, 0.6f))
                    Decorate(pieces_.back(), rng, b.kind == BuildingKind::Shop || index % 2 == 0);
                return;
            case BuildingKind::Shed:
                p.kind = PieceKind::Building;
                p.color = {0.60f, 0.64f, 0.66f, 1};
                Place(p, 0.6f);
                return;
            case BuildingKind::Barn:
                p.kind = PieceKind::Building;
                p.color = kBarn;
                if (Place(p, 0.6f)) {
                    // Two silos at its end.
                    for (float side : {-1.0f, 1.0f}) {
                        SceneryPiece s;
                        s.kind = PieceKind::Silo;
                        s.size = {6, 15, 6};
                        s.position = b.position + Vec3{b.size.x * 0.5f + 5.0f, 0, side * 4.0f};
                        s.color = {0.78f, 0.78f, 0.76f, 1};
                        Place(s);
                    }
                }
                return;
            case BuildingKind::Crusher:
                p.kind = PieceKind::Building;
                p.color = {0.52f, 0.50f, 0.46f, 1};
                Place(p, 0.6f);
                return;
            case BuildingKind::Fountain:
                p.kind = PieceKind::Fountain;
                p.color = {0.80f, 0.78f, 0.72f, 1};
                Place(p, 0.3f);
                return;
        }
    }

    // The heading from a point to the nearest road, squared to the map.
    float FrontTowards(Vec3 p) const {
        kits::RoadPosition r = roads_.Nearest(p);
        return Square(kits::HeadingOf(r.centre - p));
    }

    static float HorizontalGap(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

    // A rig's trailer cuts inside a tight bend: nothing stands on that side.
    static bool InsideOfBend(const kits::RoadSample& c, float side) {
        return std::fabs(c.curvature) > 1.0f / 80.0f && (c.curvature > 0) == (side > 0);
    }

    // ------------------------------------------------------------ places

    void Town(const SceneryArea& a, size_t index) {
        Rng rng(StreamSeed(data_.world.scenery.seed, kStreetRule, index));
        // The streets' own edges: pavements, lamps and a row of buildings.
        for (int e = 0; e < roads_.EdgeCount(); ++e) {
            if (StretchOf(e).kind != StretchKind::Street) continue;
            float half = roads_.Edge(e).width * 0.5f;
            float length = roads_.EdgeLength(e);
            for (float side : {-1.0f, 1.0f}) {
                for (float s = 2.0f; s + 2.0f < length; s += 6.0f) {
                    kits::RoadSample c = roads_.PointAt(e, s + 3.0f);
                    SceneryPiece pv;
                    pv.kind = PieceKind::Pavement;
                    pv.position = c.position + Right(c.heading) * (side * (half + 2.3f));
                    pv.position.y = kGroundTop;
                    pv.yaw = c.heading + (side < 0 ? 180.0f : 0.0f);
                    pv.size = {3.0f, 0.2f, 6.4f};
                    pv.color = kPaving;
                    if (Inside(a, pv.position) && !InsideOfBend(c, side)) Place(pv, 0.1f);
                }
                for (const EdgePoint& p : AlongEdge(e, side, 3.0f, 28.0f, rng, 0.15f)) {
                    SceneryPiece lamp;
                    lamp.kind = PieceKind::StreetLamp;
                    lamp.position = p.position;
                    lamp.yaw = p.heading + (side > 0 ? -90.0f : 90.0f);  // the arm over the road
                    lamp.size = {0.35f, 7.5f, 0.35f};
                    lamp.color = {0.30f, 0.32f, 0.34f, 1};
                    if (Inside(a, lamp.position) && !InsideOfBend(roads_.PointAt(e, p.s), side))
                        Place(lamp, 0.1f);
                }
                for (const EdgePoint& p : AlongEdge(e, side, 5.0f, 19.0f, rng, 0.25f)) {
                    if (!Inside(a, p.position)) continue;
                    float faces = Square(p.heading + (side > 0 ? -90.0f : 90.0f));
                    float depth = rng.Range(11, 16);
                    Block(p.position + Right(p.heading) * (side * depth * 0.5f), faces, rng, true);
                }
            }
        }
        // Behind the street fronts: blocks filling the town.
        Rng fill(StreamSeed(data_.world.scenery.seed, kTownFill, index));
        for (Vec3 p : Disc(a.minX, a.minZ, a.maxX, a.maxZ, a.spacing, fill))
            Block(p, FrontTowards(p), fill, false, 6, 22);
        // The town's ground is paved between its buildings.
        Tiles(a, PieceKind::YardSlab, Shade(kPaving, 0.92f), 16.0f);
    }

    void Farm(const SceneryArea& a, size_t index) {
        Rng rng(StreamSeed(data_.world.scenery.seed, kFarmRule, index));
        // Fields side by side in rows, a track between them.
        std::vector<Vec3> plots;
        for (float z = a.minZ + 30.0f; z + 28.0f < a.maxZ; z += 62.0f)
            for (float x = a.minX + 24.0f; x + 22.0f < a.maxX; x += 48.0f)
                plots.push_back({x, 0, z});
        for (Vec3 c : plots) {
            SceneryPiece field;
            field.kind = PieceKind::Field;
            field.position = c;
            field.position.y = kGroundTop;
            field.yaw = 0;
            const Vec3 full{rng.Range(36, 42), 0.04f, rng.Range(48, 55)};
            field.color = kCrops[static_cast<size_t>(rng.Pick(static_cast<int>(kCrops.size())))];
            // A plot that a road or the yard cuts into still takes a smaller
            // field: a farm seen from the road is mostly its fields.
            bool fits = false;
            for (float share : {1.0f, 0.75f, 0.55f, 0.4f}) {
                field.size = {full.x * share, full.y, full.z * share};
                // The fence round it needs room too.
                SceneryPiece fenced = field;
                fenced.size.x += 4;
                fenced.size.z += 4;
                if (!clear_.Meets(FootprintOf(fenced), 0.4f) &&
                    !taken_.Meets(FootprintOf(fenced))) {
                    fits = true;
                    break;
                }
            }
            if (!fits) continue;
            Place(field, 0.4f);
            Vec3 across = Right(field.yaw), along = Dir(field.yaw);
            // Rows of the crop, the long way.
            // Rows in two shades over the field's own, so the stripes read from afar.
            const std::array<Color, 2> rows{Shade(field.color, 0.72f), Shade(field.color, 1.15f)};
            int stripe = 0;
            for (float x = -field.size.x * 0.5f + 1.5f; x < field.size.x * 0.5f - 1.0f; x += 2.5f) {
                const Color row = rows[static_cast<size_t>(stripe++ % 2)];
                SceneryPiece r;
                r.kind = PieceKind::CropRow;
                r.position = c + across * x;
                r.position.y = kGroundTop;
                r.yaw = field.yaw;
                r.size = {1.1f, field.color.b > 0.25f ? 0.25f : 0.6f, field.size.z - 2.0f};
                r.color = row;
                Part(r);
            }
            // A fence on its four sides, a gap in one for the tractor.
            for (int side = 0; side < 4; ++side) {
                bool longSide = side % 2 == 0;
                float len = longSide ? field.size.z : field.size.x;
                float out = (longSide ? field.size.x : field.size.z) * 0.5f + 1.2f;
                Vec3 normal = side == 0 ? across : side == 1 ? along : side == 2 ? -across : -along;
                Vec3 run = longSide ? along : across;
                float yaw = field.yaw + (longSide ? 0.0f : 90.0f);
                for (float t = -len * 0.5f; t + 4.0f <= len * 0.5f + 0.01f; t += 4.0f) {
                    if (side == 3 && std::fabs(t + 2.0f) < 4.0f) continue;
                    SceneryPiece f;
                    f.kind = PieceKind::Fence;
                    f.position = c + normal * out + run * (t + 2.0f);
                    f.yaw = yaw;
                    f.size = {0.15f, 1.2f, 4.0f};
                    f.color = kWood;
                    Place(f, 0.2f);
                }
            }
        }
        // Hay bales in twos and threes by the fields.
        for (Vec3 c : Disc(a.minX, a.minZ, a.maxX, a.maxZ, std::max(a.spacing, 8.0f), rng)) {
            if (rng.Unit() > 0.35f) continue;
            SceneryPiece h;
            h.kind = PieceKind::HayBale;
            h.position = c;
            h.yaw = rng.Range(0, 180);
            h.size = {1.6f, 1.5f, 1.3f};
            h.color = Shade(kHay, rng.Range(0.9f, 1.05f));
            Place(h);
        }
    }

    void Quarry(const SceneryArea& a, size_t index) {
        Rng rng(StreamSeed(data_.world.scenery.seed, kQuarryRule, index));
        // The pit is the area's floor; its slopes climb away from it in
        // terraces, each a bench a storey higher than the one inside it, on
        // every side a road does not run along. Benches side by side leave a
        // hand's gap, so that each stands on its own footprint.
        const float bench = 8.0f, gap = 0.4f;
        for (int step = 0; step < 3; ++step) {
            float grow = 0.5f * bench + gap + (bench + gap) * static_cast<float>(step);
            float x0 = a.minX - grow, x1 = a.maxX + grow, z0 = a.minZ - grow, z1 = a.maxZ + grow;
            float height = 3.0f * static_cast<float>(step + 1);
            Color c = Shade(kRock, 0.95f + 0.06f * static_cast<float>(step));
            auto wall = [&](Vec3 from, Vec3 to, float yaw, Vec3 inward) {
                float len = engine::Distance(from, to);
                int n = std::max(1, static_cast<int>(len / 12.0f));
                for (int k = 0; k < n; ++k) {
                    SceneryPiece t;
                    t.kind = PieceKind::Terrace;
                    t.position = engine::Lerp(
                        from, to, (static_cast<float>(k) + 0.5f) / static_cast<float>(n));
                    t.yaw = yaw;
                    t.size = {bench, height, len / static_cast<float>(n) - gap};
                    t.color = c;
                    if (!OpenTowards(t.position, inward, grow)) continue;
                    Place(t, 0.05f);
                }
            };
            // The long sides run the pit's whole length, the short ones fit between them.
            const float in = 0.5f * bench;
            wall({x0, 0, z0 - in}, {x0, 0, z1 + in}, 0, {1, 0, 0});
            wall({x1, 0, z0 - in}, {x1, 0, z1 + in}, 0, {-1, 0, 0});
            wall({x0 + in + gap, 0, z0}, {x1 - in - gap, 0, z0}, 90, {0, 0, 1});
            wall({x0 + in + gap, 0, z1}, {x1 - in - gap, 0, z1}, 90, {0, 0, -1});
        }
        // A conveyor climbing to the top of the crusher.
        for (const BuildingData& b : data_.world.buildings) {
            if (b.kind != BuildingKind::Crusher || !Inside(a, b.position)) continue;
            SceneryPiece c;
            c.kind = PieceKind::Conveyor;
            c.size = {2.2f, b.size.y, 26.0f};
            for (float side : {-1.0f, 1.0f}) {
                c.position = b.position + Vec3{0, 0, side * (b.size.z * 0.5f + 13.5f)};
                c.yaw = side > 0 ? 180.0f : 0.0f;
                c.color = {0.35f, 0.36f, 0.30f, 1};
                if (Place(c, 0.3f)) break;
            }
        }
        for (Vec3 p : Disc(a.minX, a.minZ, a.maxX, a.maxZ, a.spacing, rng)) {
            SceneryPiece r;
            r.kind = PieceKind::RockPile;
            r.position = p;
            r.yaw = rng.Range(0, 360);
            float w = rng.Range(5, 10);
            r.size = {w, rng.Range(2.5f, 4.5f), w * rng.Range(0.8f, 1.2f)};
            r.color = Shade(kRock, rng.Range(0.85f, 1.1f));
            Place(r);
        }
        // The pit's floor is loose gravel.
        Tiles(a, PieceKind::Gravel, kGravel, 12.0f);
    }

    // Whether the ground from a point back `distance` metres along `inward`
    // is free of roads, zones and spawns: a pit's slope does not climb on
    // the far side of the road that runs along it.
    bool OpenTowards(Vec3 p, Vec3 inward, float distance) const {
        for (float t = 0; t <= distance; t += 2.0f)
            if (clear_.Meets({p + inward * t, 0.5f, 0.5f, 0}, 0.0f)) return false;
        return true;
    }

    void Port(const SceneryArea& a, size_t index) {
        Rng rng(StreamSeed(data_.world.scenery.seed, kPortRule, index));
        // The sea south of the quays, a wall along the shore.
        float shore = a.minZ;
        Footprint water = SeaOf(a);
        SceneryPiece sea;
        sea.kind = PieceKind::Water;
        sea.position = water.centre;
        // A hand short of the shore, so the quay's paving meets it.
        sea.position.z -= 0.2f;
        sea.size = {water.halfX * 2.0f, 0.02f, water.halfZ * 2.0f - 0.4f};
        sea.color = kWater;
        Place(sea, 0.0f);
        for (float x = a.minX - 440.0f; x < a.maxX + 440.0f; x += 10.0f) {
            SceneryPiece w;
            w.kind = PieceKind::QuayWall;
            w.position = {x + 5.0f, 0, shore + 0.6f};
            w.yaw = 90;
            w.size = {1.0f, 1.1f, 10.0f};
            w.color = Shade(kConcrete, 0.85f);
            Place(w, 0.05f);
        }
        // Cranes along the quay's edge.
        for (float t = 0.2f; t < 0.95f; t += 0.3f) {
            SceneryPiece c;
            c.kind = PieceKind::Crane;
            c.position = {a.minX + (a.maxX - a.minX) * t, 0, shore + 9.0f};
            c.yaw = 0;
            c.size = {10.0f, 34.0f, 12.0f};
            c.color = kCraneYellow;
            Place(c, 0.3f);
        }
        // Containers in rows of stacks, one to three high, aisles between blocks.
        const float pitchX = 2.9f, pitchZ = 13.4f;
        for (float z = a.minZ + 22.0f; z + 7.0f < a.maxZ; z += pitchZ) {
            for (float x = a.minX + 3.0f; x + 2.0f < a.maxX; x += pitchX) {
                int column = static_cast<int>((x - a.minX) / pitchX);
                if (column % 6 == 5 || rng.Unit() < 0.12f) continue;  // aisles and gaps
                SceneryPiece c;
                c.kind = PieceKind::Container;
                c.position = {x, 0, z};
                c.yaw = 0;
                c.size = {2.44f, 2.6f, 12.2f};
                c.color = kContainers[static_cast<size_t>(
                    rng.Pick(static_cast<int>(kContainers.size())))];
                if (!Place(c, 0.5f)) continue;
                Vec3 base = pieces_.back().position;
                int high = 1 + rng.Pick(3);
                for (int k = 1; k < high; ++k) {
                    c.position = base + Vec3{0, 2.6f * static_cast<float>(k), 0};
                    c.color = kContainers[static_cast<size_t>(
                        rng.Pick(static_cast<int>(kContainers.size())))];
                    Part(c);
                }
            }
        }
        Tiles(a, PieceKind::Quay, kConcrete, 14.0f);
    }

    void Depot(const SceneryArea& a, size_t index) {
        Rng rng(StreamSeed(data_.world.scenery.seed, kDepotRule, index));
        for (Vec3 p : Disc(a.minX, a.minZ, a.maxX, a.maxZ, std::max(a.spacing, 6.0f), rng)) {
            SceneryPiece t;
            t.kind = PieceKind::ParkedTrailer;
            t.position = p;
            t.yaw = RoadHeadingNear(p);
            t.size = {2.6f, 3.9f, 13.6f};
            t.color =
                kContainers[static_cast<size_t>(rng.Pick(static_cast<int>(kContainers.size())))];
            Place(t, 0.8f);
        }
        // A second shed where the yard has room.
        for (Vec3 p : Disc(a.minX, a.minZ, a.maxX, a.maxZ, 40.0f, rng, 6)) {
            SceneryPiece s;
            s.kind = PieceKind::Building;
            s.position = p;
            s.yaw = RoadHeadingNear(p);
            s.size = {24, 9, 18};
            s.color = {0.55f, 0.60f, 0.64f, 1};
            if (Place(s, 0.8f)) break;
        }
        Tiles(a, PieceKind::YardSlab, kConcrete, 16.0f, 1.6f);
    }

    void Petrol(const SceneryArea& a, size_t index) {
        Rng rng(StreamSeed(data_.world.scenery.seed, kPetrolRule, index));
        Vec3 mid{(a.minX + a.maxX) * 0.5f, 0, (a.minZ + a.maxZ) * 0.5f};
        float yaw = RoadHeadingNear(mid);
        for (float scale : {1.0f, 0.8f, 0.6f}) {
            SceneryPiece c;
            c.kind = PieceKind::Canopy;
            c.position = mid;
            c.yaw = yaw;
            c.size = {22.0f * scale, 6.5f, 30.0f * scale};
            c.color = {0.90f, 0.90f, 0.92f, 1};
            if (!Place(c, 0.5f)) continue;
            const float floor = pieces_.back().position.y;
            // Pumps under it in two islands.
            for (float x : {-0.25f, 0.25f})
                for (float z : {-0.3f, 0.0f, 0.3f}) {
                    SceneryPiece p;
                    p.kind = PieceKind::Pump;
                    p.position = mid + Right(yaw) * (x * c.size.x) + Dir(yaw) * (z * c.size.z);
                    p.position.y = floor;
                    p.yaw = yaw;
                    p.size = {1.0f, 1.9f, 0.7f};
                    p.color = {0.80f, 0.12f, 0.10f, 1};
                    Part(p);
                }
            break;
        }
        // The price sign by the main road, at the first corner with room.
        std::vector<Vec3> spots;
        for (float t = 0.1f; t < 0.95f; t += 0.1f)
            for (float x : {a.minX + 3, a.maxX - 3})
                spots.push_back({x, 0, a.maxZ - (a.maxZ - a.minZ) * t});
        for (Vec3 p : spots) {
            SceneryPiece s;
            s.kind = PieceKind::PriceSign;
            s.position = p;
            s.yaw = yaw + 90.0f;
            s.size = {3.0f, 7.0f, 0.5f};
            s.color = {0.12f, 0.30f, 0.55f, 1};
            s.label = "DIESEL 1.59";
            if (Place(s, 0.3f)) break;
        }
        (void)rng;
        Tiles(a, PieceKind::YardSlab, kPaving, 12.0f, 0.0f);
    }

    void Woods(const SceneryArea& a, size_t index) {
        Rng rng(StreamSeed(data_.world.scenery.seed, kWoodsRule, index));
        for (Vec3 p : Disc(a.minX, a.minZ, a.maxX, a.maxZ, a.spacing, rng)) Tree(p, rng);
    }

    bool Tree(Vec3 p, Rng& rng) {
        SceneryPiece t;
        t.kind = PieceKind::Tree;
        t.position = p;
        t.yaw = rng.Range(0, 360);
        float w = rng.Range(3.5f, 7.0f);
        t.size = {w, rng.Range(6.5f, 13.0f), w};
        t.color = kLeaves[static_cast<size_t>(rng.Pick(static_cast<int>(kLeaves.size())))];
        return Place(t, 0.2f);
    }

    // Ground tiles over an area, each kept off the roads on its own.
    void Tiles(const SceneryArea& a, PieceKind kind, Color color, float tile, float lines = 0) {
        for (float z = a.minZ; z + 1.0f < a.maxZ; z += tile)
            for (float x = a.minX; x + 1.0f < a.maxX; x += tile) {
                for (float size : {tile, tile * 0.5f, tile * 0.25f}) {
                    bool placed = false;
                    for (float dz = 0; dz + 0.5f < tile && !placed; dz += size)
                        for (float dx = 0; dx + 0.5f < tile; dx += size) {
                            float sx = std::min(size, a.maxX - x - dx),
                                  sz = std::min(size, a.maxZ - z - dz);
                            if (sx < 1 || sz < 1) continue;
                            SceneryPiece t;
                            t.kind = kind;
                            t.position = {x + dx + sx * 0.5f, kGroundTop, z + dz + sz * 0.5f};
                            t.size = {sx, 0.04f, sz};
                            t.color = Shade(color, 0.96f + 0.04f * Hash2(x + dx, z + dz));
                            Footprint f = FootprintOf(t);
                            if (clear_.Meets(f, 0.2f) || taken_.Meets(f) || paved_.Meets(f, -0.05f))
                                continue;
                            paved_.AddRect(f);
                            pieces_.push_back(t);
                            if (lines > 0) {
                                SceneryPiece l;
                                l.kind = PieceKind::YardLine;
                                l.position = t.position + Vec3{0, 0.045f, 0};
                                l.size = {0.15f, 0.01f, sz * 0.8f};
                                l.color = kWhite;
                                Part(l);
                            }
                            if (size == tile) placed = true;
                        }
                    if (placed) break;
                }
            }
    }
    static float Hash2(float x, float z) {
        // Unsigned, so the products wrap instead of overflowing.
        uint32_t h = static_cast<uint32_t>(static_cast<int>(x)) * 73856093u ^
                     static_cast<uint32_t>(static_cast<int>(z)) * 19349663u;
        return static_cast<float>(h % 1000u) / 1000.0f;
    }

    // ------------------------------------------------------------ roadside

    SceneryStretch StretchOf(int edge) const {
        for (const SceneryStretch& s : data_.world.scenery.stretches)
            if (s.road == roads_.Edge(edge).name) return s;
        SceneryStretch country;
        country.road = roads_.Edge(edge).name;
        return country;
    }

    void Roadside(int edge) {
        SceneryStretch st = StretchOf(edge);
        Rng rng(StreamSeed(data_.world.scenery.seed, kCountryRule, static_cast<uint64_t>(edge)));
        const auto& d = roads_.Edge(edge);
        float length = roads_.EdgeLength(edge);
        // Speed limits where the road begins, for each way it runs.
        if (st.kind != StretchKind::Yard && length > 60.0f) {
            for (bool forward : {true, false}) {
                if (!forward && d.oneWay) continue;
                int node = ends_[static_cast<size_t>(edge)][forward ? 0 : 1];
                float from = (node >= 0 ? roads_.JunctionRadius(node) : 0.0f) + 10.0f;
                float s = forward ? from : length - from;
                kits::RoadSample c = roads_.PointAt(edge, s);
                float heading = forward ? c.heading : c.heading + 180.0f;
                SceneryPiece sign;
                sign.kind = PieceKind::SpeedSign;
                sign.position = c.position + Right(heading) * (d.width * 0.5f + 1.6f);
                sign.yaw = heading + 180.0f;  // faces the traffic
                sign.size = {0.9f, 2.8f, 0.3f};
                sign.color = {0.85f, 0.12f, 0.10f, 1};
                sign.label =
                    std::to_string(static_cast<int>(std::lround(d.speedLimit * 3.6f / 5.0f) * 5));
                Place(sign, 0.1f);
            }
        }
        if (st.kind == StretchKind::Yard) return;
        // A street is dressed by its town; out of town it runs through country.
        auto skip = [&](Vec3 p) {
            const SceneryArea* in = st.kind == StretchKind::Street ? AreaAt(p) : nullptr;
            return in && in->kind == AreaKind::Town;
        };
        for (float side : {-1.0f, 1.0f}) {
            // White posts at the edge; guard rails on the bends and on hills.
            for (const EdgePoint& p : AlongEdge(edge, side, 1.3f, 50.0f, rng, 0.0f)) {
                SceneryPiece post;
                post.kind = PieceKind::Post;
                post.position = p.position;
                post.yaw = p.heading;
                post.size = {0.18f, 1.1f, 0.18f};
                post.color = kWhite;
                if (!skip(post.position)) Place(post, 0.05f);
            }
            for (float s = 2.0f; s + 4.0f < length; s += 4.0f) {
                kits::RoadSample c = roads_.PointAt(edge, s + 2.0f);
                bool bend = std::fabs(c.curvature) > 1.0f / 160.0f;
                if (!bend && st.kind != StretchKind::Hill) continue;
                SceneryPiece rail;
                rail.kind = PieceKind::GuardRail;
                rail.position = c.position + Right(c.heading) * (side * (d.width * 0.5f + 0.9f));
                rail.position.y = 0;
                rail.yaw = c.heading;
                rail.size = {0.3f, 0.8f, 4.1f};
                rail.color = kRail;
                if (!skip(rail.position)) Place(rail, 0.05f);
            }
            // Hedges in runs, trees further out.
            bool hedge = rng.Unit() < 0.6f;
            for (const EdgePoint& p : AlongEdge(edge, side, 4.5f, 6.0f, rng, 0.0f)) {
                if (!hedge) break;
                if (std::fmod(p.s, 160.0f) > 110.0f) continue;  // gaps for the fields' gates
                SceneryPiece h;
                h.kind = PieceKind::Hedge;
                h.position = p.position;
                h.yaw = p.heading;
                h.size = {1.4f, 1.6f, 6.2f};
                h.color = Shade(kHedge, rng.Range(0.9f, 1.1f));
                if (!skip(h.position) && !AreaAt(h.position)) Place(h, 0.1f);
            }
            for (const EdgePoint& p : AlongEdge(edge, side, st.offset, st.spacing, rng, 0.8f)) {
                Vec3 at = p.position + Right(p.heading) * (side * rng.Range(0, 16));
                if (AreaAt(at) || skip(p.position)) continue;
                Tree(at, rng);
                if (rng.Unit() < 0.4f) Tree(at + Right(p.heading) * (side * rng.Range(7, 14)), rng);
            }
        }
    }

    // Each place's name on a board of its own beside its yard, facing the
    // rigs that drive in towards the delivery zone: beyond the zone's far
    // end on the right, else beside it, else before it, else on the left;
    // out of the yard's room for turning rigs, as its direction signs are,
    // and slim enough to stand on a pavement.
    void PlaceBoards() {
        for (const PlaceData& place : data_.places.places) {
            const ZoneData& z = place.zone;
            const kits::RoadPosition road = roads_.Nearest(z.position);
            if (road.edge < 0) continue;
            SceneryPiece board;
            board.kind = PieceKind::DirectionSign;
            board.size = {3.6f, 5.0f, 0.3f};
            // Its width lies across the road: all of it out of the swing.
            const float out =
                roads_.Edge(road.edge).width * 0.5f + kYardSwing + board.size.x * 0.5f + 0.5f;
            const float past = z.size.z * 0.5f + 6.0f;
            board.color = kSignBrown;
            board.yaw = road.heading + 180.0f;
            // One word a line: the board is read from the yard's far side.
            board.label = place.name;
            std::replace(board.label.begin(), board.label.end(), ' ', '\n');
            auto stand = [&] {
                for (float side : {1.0f, -1.0f})
                    for (float along : {past, 0.0f, -past})
                        for (float further : {0.0f, 6.0f}) {
                            board.position = z.position + Dir(road.heading) * along +
                                             Right(road.heading) * (side * (out + further));
                            board.position.y = 0;
                            if (Place(board, 0.1f)) return;
                        }
            };
            stand();
        }
    }

    // Direction signs before each junction: the places each way leads to.
    void Junctions() {
        const int n = roads_.NodeCount();
        // Shortest distances between junctions over the roads, either way.
        std::vector<float> dist(static_cast<size_t>(n) * static_cast<size_t>(n), 1e30f);
        auto D = [&](int a, int b) -> float& {
            return dist[static_cast<size_t>(a) * static_cast<size_t>(n) + static_cast<size_t>(b)];
        };
        for (int i = 0; i < n; ++i) D(i, i) = 0;
        std::vector<std::pair<int, int>> ends(static_cast<size_t>(roads_.EdgeCount()));
        for (int node = 0; node < n; ++node)
            for (int e : roads_.EdgesAt(node)) {
                auto& end = ends[static_cast<size_t>(e)];
                if (HorizontalGap(roads_.CentreLine(e).front().position,
                                  roads_.Node(node).position) < 0.5f)
                    end.first = node;
                else
                    end.second = node;
            }
        for (int e = 0; e < roads_.EdgeCount(); ++e) {
            auto [a, b] = ends[static_cast<size_t>(e)];
            float len = roads_.EdgeLength(e);
            D(a, b) = std::min(D(a, b), len);
            D(b, a) = std::min(D(b, a), len);
        }
        for (int k = 0; k < n; ++k)
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) D(i, j) = std::min(D(i, j), D(i, k) + D(k, j));
        const auto& places = data_.places.places;
        std::vector<kits::RoadPosition> at;
        for (const PlaceData& p : places) at.push_back(roads_.Nearest(p.spawn.position));

        for (int node = 0; node < n; ++node) {
            const std::vector<int>& edges = roads_.EdgesAt(node);
            if (edges.size() < 3) continue;
            // Which way each place lies from here.
            std::vector<std::vector<std::pair<float, std::string>>> ways(edges.size());
            for (size_t p = 0; p < places.size(); ++p) {
                float best = 1e30f;
                size_t bestEdge = 0;
                for (size_t k = 0; k < edges.size(); ++k) {
                    int e = edges[k];
                    int other = ends[static_cast<size_t>(e)].first == node
                                    ? ends[static_cast<size_t>(e)].second
                                    : ends[static_cast<size_t>(e)].first;
                    float len = roads_.EdgeLength(e);
                    int pe = at[p].edge;
                    if (pe < 0) continue;
                    float d;
                    if (pe == e) {
                        d = ends[static_cast<size_t>(e)].first == node ? at[p].s : len - at[p].s;
                    } else {
                        auto [pa, pb] = ends[static_cast<size_t>(pe)];
                        d = len + std::min(D(other, pa) + at[p].s,
                                           D(other, pb) + roads_.EdgeLength(pe) - at[p].s);
                    }
                    if (d < best) {
                        best = d;
                        bestEdge = k;
                    }
                }
                if (best < 1e29f) ways[bestEdge].emplace_back(best, places[p].name);
            }
            // The two nearest places each way: more lines than that are too
            // small to read from a cab in passing.
            std::vector<std::string> way(edges.size());
            for (size_t k = 0; k < edges.size(); ++k) {
                std::sort(ways[k].begin(), ways[k].end());
                for (size_t q = 0; q < ways[k].size() && q < 2; ++q)
                    way[k] += (way[k].empty() ? "" : "\n") + ways[k][q].second;
            }
            for (size_t k = 0; k < edges.size(); ++k) {
                int e = edges[k];
                bool leaves = ends[static_cast<size_t>(e)].first == node;
                if (roads_.Edge(e).oneWay && leaves) continue;  // nobody arrives that way
                float len = roads_.EdgeLength(e);
                if (len < 50.0f) continue;
                kits::RoadSample c = roads_.PointAt(e, leaves ? 30.0f : len - 30.0f);
                float arriving = leaves ? c.heading + 180.0f : c.heading;
                std::string label;
                for (size_t j = 0; j < edges.size(); ++j) {
                    if (j == k || way[j].empty()) continue;
                    int o = edges[j];
                    bool oLeaves = ends[static_cast<size_t>(o)].first == node;
                    kits::RoadSample oc =
                        roads_.PointAt(o, oLeaves ? 10.0f : roads_.EdgeLength(o) - 10.0f);
                    float out = oLeaves ? oc.heading : oc.heading + 180.0f;
                    float turn = std::remainder(out - arriving, 360.0f);
                    const char* arrow = turn < -45 ? "< " : turn > 45 ? "> " : "^ ";
                    std::string names = way[j];
                    for (size_t q = 0; q < names.size(); ++q)
                        if (names[q] == '\n') names.replace(q, 1, std::string("\n") + arrow);
                    label += (label.empty() ? "" : "\n") + std::string(arrow) + names;
                }
                if (label.empty()) continue;
                // On the right 30 m before the junction; where a place's own
                // pieces or a yard's room for turning rigs stand there, a
                // little further back, or on the left.
                const bool yard = StretchOf(e).kind == StretchKind::Yard;
                const float out = roads_.Edge(e).width * 0.5f + (yard ? kYardSwing + 1.0f : 4.2f);
                bool placed = false;
                for (float back : {30.0f, 40.0f, 50.0f, 22.0f}) {
                    if (back + 10.0f > len) continue;
                    kits::RoadSample spot = roads_.PointAt(e, leaves ? back : len - back);
                    for (float side : {1.0f, -1.0f}) {
                        SceneryPiece sign;
                        sign.kind = PieceKind::DirectionSign;
                        sign.position = spot.position + Right(arriving) * (side * out);
                        sign.yaw = arriving + 180.0f;
                        sign.size = {3.4f, 4.2f, 0.3f};
                        sign.color = kSignGreen;
                        sign.label = label;
                        if ((placed = Place(sign, 0.1f))) break;
                    }
                    if (placed) break;
                }
                if (placed) continue;
                // Else across the junction, facing the road's end, as a
                // T-junction's sign stands opposite the road that meets it.
                SceneryPiece sign;
                sign.kind = PieceKind::DirectionSign;
                // Out of the junction's corners and of the yard's room for turning rigs.
                const float across = std::max(roads_.JunctionRadius(node) + 6.5f, out + 1.0f);
                sign.position = roads_.Node(node).position + Dir(arriving) * across;
                sign.position.y = 0;
                sign.yaw = arriving + 180.0f;
                sign.size = {3.4f, 4.2f, 0.3f};
                sign.color = kSignGreen;
                sign.label = label;
                Place(sign, 0.1f);
            }
        }
        // Traffic lights where town streets meet.
        for (int node = 0; node < n; ++node) {
            const std::vector<int>& edges = roads_.EdgesAt(node);
            const SceneryArea* area = AreaAt(roads_.Node(node).position);
            if (edges.size() < 3 || !area || area->kind != AreaKind::Town) continue;
            // A roundabout gives way by itself.
            bool ring = false;
            for (int e : edges) ring = ring || roads_.Edge(e).oneWay;
            if (ring) continue;
            for (int e : edges) {
                bool leaves = ends[static_cast<size_t>(e)].first == node;
                if (roads_.Edge(e).oneWay && leaves) continue;
                float len = roads_.EdgeLength(e);
                float s = std::clamp(leaves ? roads_.JunctionRadius(node) + 4.0f
                                            : len - roads_.JunctionRadius(node) - 4.0f,
                                     0.0f, len);
                kits::RoadSample c = roads_.PointAt(e, s);
                float arriving = leaves ? c.heading + 180.0f : c.heading;
                SceneryPiece light;
                light.kind = PieceKind::TrafficLight;
                light.position =
                    c.position + Right(arriving) * (roads_.Edge(e).width * 0.5f + 0.9f);
                light.yaw = arriving + 180.0f;
                light.size = {0.4f, 4.0f, 0.4f};
                light.color = {0.18f, 0.18f, 0.20f, 1};
                Place(light, 0.05f);
            }
        }
    }

    void Horizon(const SceneryRules& rules) {
        Rng rng(StreamSeed(rules.seed, kHorizonRule, 0));
        for (int i = 0; i < rules.horizonHills; ++i) {
            float a = 360.0f * (static_cast<float>(i) + rng.Range(0.0f, 0.6f)) /
                      static_cast<float>(rules.horizonHills);
            SceneryPiece h;
            h.kind = PieceKind::HorizonHill;
            h.position = Dir(a) * (rules.horizonDistance * rng.Range(0.95f, 1.15f));
            h.position.y = kGroundTop;
            float w = rng.Range(260, 520);
            h.size = {w, rng.Range(50, 130), w * rng.Range(0.6f, 1.0f)};
            h.yaw = a;
            h.color = Shade({0.30f, 0.44f, 0.30f, 1}, rng.Range(0.85f, 1.05f));
            Place(h, 0.0f);
        }
    }

    const GameData& data_;
    const kits::RoadNetwork& roads_;
    KeepOut clear_;
    KeepOut taken_;  // what stands
    KeepOut paved_;  // what lies on the ground
    KeepOut yards_;
    std::vector<std::array<int, 2>> ends_;  // each road's junctions at its start and end
    const GroundShape* ground_ = nullptr;
    std::unique_ptr<GroundShape> own_;
    std::vector<SceneryPiece> pieces_;
};

}  // namespace

const PieceTraits& TraitsOf(PieceKind kind) {
    // name, solid, ground, solid share
    static const PieceTraits kTraits[] = {
        {"Building", true, false, 1.0f},   {"Window", false, false, 0},
        {"ShopFront", false, false, 0},    {"Pavement", true, true, 1.0f},
        {"StreetLamp", true, false, 1.0f}, {"TrafficLight", true, false, 1.0f},
        {"Field", false, true, 0},         {"CropRow", false, false, 0},
        {"Silo", true, false, 0.9f},       {"Fence", true, false, 1.0f},
        {"HayBale", true, false, 0.9f},    {"Terrace", true, false, 1.0f},
        {"RockPile", true, false, 0.6f},   {"Conveyor", true, false, 0.5f},
        {"Water", false, true, 0},         {"Quay", true, true, 1.0f},
        {"QuayWall", true, false, 1.0f},   {"Crane", true, false, 1.0f},
        {"Container", true, false, 1.0f},  {"ParkedTrailer", true, false, 1.0f},
        {"YardSlab", true, true, 1.0f},    {"YardLine", false, false, 0},
        {"Canopy", false, false, 0},       {"Pump", true, false, 1.0f},
        {"PriceSign", true, false, 0.3f},  {"Tree", true, false, 0.1f},
        {"Hedge", true, false, 0.9f},      {"Post", true, false, 1.0f},
        {"GuardRail", true, false, 1.0f},  {"DirectionSign", true, false, 0.3f},
        {"SpeedSign", true, false, 0.3f},  {"HorizonHill", false, false, 0},
        {"Fountain", true, false, 1.0f},   {"Gravel", true, true, 1.0f},
    };
    static_assert(sizeof(kTraits) / sizeof(kTraits[0]) == static_cast<size_t>(PieceKind::Count));
    size_t i = static_cast<size_t>(kind);
    return kTraits[i < static_cast<size_t>(PieceKind::Count) ? i : 0];
}

Footprint FootprintOf(const SceneryPiece& p) {
    return {p.position, p.size.x * 0.5f, p.size.z * 0.5f, p.yaw};
}

KeepOut KeptClear(const GameData& data) {
    KeepOut k;
    const kits::RoadNetwork& roads = data.world.roads;
    for (int e = 0; e < roads.EdgeCount(); ++e) {
        const auto& line = roads.CentreLine(e);
        float radius = roads.Edge(e).width * 0.5f + 0.5f;
        for (size_t i = 0; i + 1 < line.size(); ++i)
            k.AddCapsule(line[i].position, line[i + 1].position, radius);
    }
    for (int n = 0; n < roads.NodeCount(); ++n)
        if (roads.EdgesAt(n).size() >= 2)
            // Wider than the paving: a turning rig's trailer cuts the corner.
            k.AddDisc(roads.Node(n).position, roads.JunctionRadius(n) + 4.0f);
    auto zone = [&](const ZoneData& z) {
        k.AddRect({z.position, z.size.x * 0.5f + 1.0f, z.size.z * 0.5f + 1.0f, z.yaw});
    };
    // A truck and its trailer need room round where they stand.
    constexpr float kSpawnRoom = 10.0f;
    for (const LevelData& l : data.levels) {
        k.AddDisc(l.spawn.position, kSpawnRoom);
        for (const ZoneData& z : l.zones) zone(z);
        if (l.trailer.present) k.AddDisc(l.trailer.kingpin, kSpawnRoom);
        if (l.oilTanker.present) k.AddDisc(l.oilTanker.kingpin, kSpawnRoom);
        if (l.opponent.present) k.AddDisc(l.opponent.start.position, kSpawnRoom);
    }
    for (const PlaceData& p : data.places.places) {
        k.AddDisc(p.spawn.position, kSpawnRoom);
        zone(p.zone);
    }
    k.AddDisc(data.world.presentationSpot.position, 15.0f);
    return k;
}

std::vector<SceneryPiece> GenerateScenery(const GameData& data) { return Generator(data).Run(); }

}  // namespace content
