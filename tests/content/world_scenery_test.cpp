// The generated scenery: it stands off every road, zone and spawn point of
// every level and place, the same seed gives the same world, what stands is
// solid, and the ground beyond the roads rolls gently.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "content/DataFolder.h"
#include "content/GameData.h"
#include "content/RoadScenery.h"
#include "content/scenery/SceneryPlacement.h"
#include "content/scenery/WorldScenery.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "kits/navigation/RoadNetwork.h"
#include "tests/content/content_fixture.h"

using namespace content;
using engine::Vec3;

namespace {

const GameData& Shipped() {
    static std::optional<GameData> data = [] {
        std::string error;
        auto d = LoadGameData(DataFolder(), &error);
        EXPECT_TRUE(d) << error;
        return d;
    }();
    if (!data) throw std::runtime_error("shipped data unreadable");
    return *data;
}

const std::vector<SceneryPiece>& ShippedPieces() {
    static const std::vector<SceneryPiece> pieces = GenerateScenery(Shipped());
    return pieces;
}

// Points round a footprint's edge, at most 2 m apart, and its centre.
std::vector<Vec3> Outline(const Footprint& f) {
    std::vector<Vec3> out{f.centre};
    float a = f.yaw * engine::kDegToRad;
    Vec3 ax{std::cos(a), 0, -std::sin(a)}, az{std::sin(a), 0, std::cos(a)};
    auto corner = [&](float sx, float sz) {
        return f.centre + ax * (sx * f.halfX) + az * (sz * f.halfZ);
    };
    const Vec3 c[4] = {corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)};
    for (int i = 0; i < 4; ++i) {
        float len = engine::Distance(c[i], c[(i + 1) % 4]);
        int n = std::max(1, static_cast<int>(std::ceil(len / 2.0f)));
        for (int k = 0; k < n; ++k)
            out.push_back(
                engine::Lerp(c[i], c[(i + 1) % 4], static_cast<float>(k) / static_cast<float>(n)));
    }
    return out;
}

bool InZone(Vec3 p, const ZoneData& z) {
    return DistanceToFootprint(p, {z.position, z.size.x * 0.5f, z.size.z * 0.5f, z.yaw}) == 0;
}

}  // namespace

TEST(WorldScenery, EveryPlaceHasItsOwnKindsOfPiece) {
    std::map<PieceKind, int> count;
    for (const SceneryPiece& p : ShippedPieces()) ++count[p.kind];
    for (PieceKind k : {PieceKind::Building,      PieceKind::Window,     PieceKind::ShopFront,
                        PieceKind::Pavement,      PieceKind::StreetLamp, PieceKind::TrafficLight,
                        PieceKind::Field,         PieceKind::CropRow,    PieceKind::Silo,
                        PieceKind::Fence,         PieceKind::HayBale,    PieceKind::Terrace,
                        PieceKind::RockPile,      PieceKind::Conveyor,   PieceKind::Water,
                        PieceKind::Quay,          PieceKind::Crane,      PieceKind::Container,
                        PieceKind::ParkedTrailer, PieceKind::YardSlab,   PieceKind::Canopy,
                        PieceKind::Pump,          PieceKind::PriceSign,  PieceKind::Tree,
                        PieceKind::Hedge,         PieceKind::Post,       PieceKind::GuardRail,
                        PieceKind::DirectionSign, PieceKind::SpeedSign,  PieceKind::HorizonHill,
                        PieceKind::Gravel})
        EXPECT_GT(count[k], 0) << TraitsOf(k).name;
    // Speed limits say the roads' own limits, in km/h.
    std::set<std::string> limits;
    for (const SceneryPiece& p : ShippedPieces())
        if (p.kind == PieceKind::SpeedSign) limits.insert(p.label);
    EXPECT_EQ(limits, (std::set<std::string>{"30", "50", "60"}));
}

// Checked against the roads, zones and spawns themselves, not the generator's
// own keep-out shapes.
TEST(WorldScenery, NoPieceMeetsARoadAZoneOrASpawnOfAnyLevelOrPlace) {
    const GameData& d = Shipped();
    std::vector<ZoneData> zones;
    std::vector<std::pair<std::string, Vec3>> spawns;
    for (size_t i = 0; i < d.levels.size(); ++i) {
        const LevelData& l = d.levels[i];
        zones.insert(zones.end(), l.zones.begin(), l.zones.end());
        spawns.push_back({"level " + std::to_string(i) + " spawn", l.spawn.position});
        if (l.trailer.present)
            spawns.push_back({"level " + std::to_string(i) + " trailer", l.trailer.kingpin});
    }
    for (const PlaceData& p : d.places.places) {
        zones.push_back(p.zone);
        spawns.push_back({p.name + " spawn", p.spawn.position});
    }
    int checked = 0;
    for (const SceneryPiece& p : ShippedPieces()) {
        Footprint f = FootprintOf(p);
        SCOPED_TRACE(std::string(TraitsOf(p.kind).name) + " at " + std::to_string(p.position.x) +
                     ", " + std::to_string(p.position.z));
        for (Vec3 q : Outline(f)) {
            kits::RoadPosition r = d.world.roads.Nearest(q);
            ASSERT_FALSE(r.onRoad);
            ASSERT_GT(r.distance, d.world.roads.Edge(r.edge).width * 0.5f);
            for (const ZoneData& z : zones) ASSERT_FALSE(InZone(q, z)) << z.tag;
        }
        for (const ZoneData& z : zones)
            ASSERT_GT(DistanceToFootprint(z.position, f), 0.0f) << z.tag;
        // Room for a rig round where it starts.
        for (const auto& [what, at] : spawns) ASSERT_GT(DistanceToFootprint(at, f), 6.0f) << what;
        ++checked;
    }
    EXPECT_GT(checked, 1000);
}

TEST(WorldScenery, TheSameSeedGivesTheSameWorldAnotherSeedAnother) {
    GameData again = Shipped();
    std::vector<SceneryPiece> second = GenerateScenery(again);
    const std::vector<SceneryPiece>& first = ShippedPieces();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(first[i].kind, second[i].kind) << i;
        ASSERT_EQ(first[i].position, second[i].position) << i;
        ASSERT_EQ(first[i].size, second[i].size) << i;
    }
    again.world.scenery.seed += 1;
    std::vector<SceneryPiece> other = GenerateScenery(again);
    size_t same = 0;
    for (size_t i = 0; i < std::min(first.size(), other.size()); ++i)
        same += first[i].position == other[i].position ? 1 : 0;
    // The data's own buildings stand where they stand; the rest moves.
    EXPECT_LT(same, first.size() / 4);
}

TEST(WorldScenery, TheGroundRollsBeyondTheRoadsAndLiesFlatByThemAndInThePlaces) {
    const GameData& d = Shipped();
    ASSERT_TRUE(d.world.ground);
    const GroundShape& g = *d.world.ground;
    float highest = kGroundTop, steepest = 0;
    for (float x = -900; x <= 1000; x += 7)
        for (float z = -1000; z <= 1000; z += 7) {
            Vec3 p{x, 0, z};
            float h = g.Rolling(p);
            highest = std::max(highest, h);
            steepest = std::max({steepest, std::fabs(g.Rolling({x + 1, 0, z}) - h),
                                 std::fabs(g.Rolling({x, 0, z + 1}) - h)});
            kits::RoadPosition r = d.world.roads.Nearest(p);
            if (r.edge >= 0 && r.distance < d.world.roads.Edge(r.edge).width * 0.5f + 6) {
                ASSERT_FLOAT_EQ(h, kGroundTop) << x << ", " << z;
            }
        }
    EXPECT_GT(highest, kGroundTop + 1.0f) << "the country should rise somewhere";
    EXPECT_LT(steepest, 0.15f) << "a truck must be able to drive it";
    for (const SceneryArea& a : d.world.scenery.areas)
        if (a.kind != AreaKind::Woods) {
            EXPECT_FLOAT_EQ(g.Rolling({(a.minX + a.maxX) * 0.5f, 0, (a.minZ + a.maxZ) * 0.5f}),
                            kGroundTop)
                << a.name;
        }
}

class SceneryInTheScene : public contenttest::SceneTest {};

TEST_F(SceneryInTheScene, SolidPiecesHaveCollidersAndTheGroundSlowsTheWheels) {
    LoadLevel(0);
    engine::SceneObject* scenery = Find("World/Scenery");
    ASSERT_TRUE(scenery);
    const auto& pieces = scenery->Get<SceneryLayout>()->pieces;
    EXPECT_EQ(pieces.size(), ShippedPieces().size());
    // Headless: colliders, no meshes.
    EXPECT_FALSE(engine.Find("World/Scenery/Looks"));
    std::map<PieceKind, int> tried;
    for (const SceneryPiece& p : pieces) {
        const PieceTraits& t = TraitsOf(p.kind);
        if (!t.solid || tried[p.kind]++ >= 3) continue;
        SCOPED_TRACE(std::string(t.name) + " at " + std::to_string(p.position.x) + ", " +
                     std::to_string(p.position.z));
        engine::RaycastHit hit;
        Vec3 top = p.position + Vec3{0, p.size.y + 5, 0};
        ASSERT_TRUE(engine.GetPhysics().Raycast(top, {0, -1, 0}, p.size.y + 5, hit));
        // Its top (a crane's up to its girder; stacked containers higher).
        EXPECT_GT(hit.point.y, p.position.y + std::min(p.size.y, 24.0f) - 0.35f);
        EXPECT_EQ(hit.object->Parent()->Parent(), scenery);
        EXPECT_EQ(hit.object->layer == 0, !t.ground);
    }
    // The open ground under the rolling country is grass; gravel in the quarry.
    engine::RaycastHit hit;
    ASSERT_TRUE(engine.GetPhysics().Raycast({0, 50, 1500}, {0, -1, 0}, 100, hit));
    EXPECT_GT(hit.collider->surface.rollingResistance, 0.0f);
    EXPECT_LT(hit.collider->surface.grip, 1.0f);
    EXPECT_GT(tried[PieceKind::Gravel], 0);
    ASSERT_TRUE(engine.GetPhysics().Raycast({0, 50, -100}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.object->name, "RoadSurface");
    EXPECT_FLOAT_EQ(hit.collider->surface.rollingResistance, 0.0f);
}

// The ground's look for the distance stands on the fine ground's own grid
// points, so the two meet without gaps along their edges, and never above
// it, so no far road or yard sinks into it.
TEST_F(SceneryInTheScene, TheFarGroundIsTheNearOnesGridCoarserAndNeverAboveIt) {
    LoadLevel(0);
    for (auto [near, far] :
         {std::pair{kCountryMesh, kCountryFarMesh}, std::pair{kTerrainMesh, kTerrainFarMesh}}) {
        SCOPED_TRACE(far);
        const engine::MeshData* fine = engine.Meshes().Find(near);
        const engine::MeshData* coarse = engine.Meshes().Find(far);
        ASSERT_TRUE(fine && coarse);
        ASSERT_FALSE(coarse->indices.empty());
        EXPECT_LT(coarse->indices.size() * 5, fine->indices.size());
        std::map<std::pair<long, long>, float> heights;
        for (const Vec3& p : fine->positions) {  // hills' grids may overlap: the highest
            auto [at, added] =
                heights.try_emplace({std::lround(p.x * 100), std::lround(p.z * 100)}, p.y);
            if (!added) at->second = std::max(at->second, p.y);
        }
        for (const Vec3& p : coarse->positions) {
            auto at = heights.find({std::lround(p.x * 100), std::lround(p.z * 100)});
            ASSERT_NE(at, heights.end()) << p.x << ", " << p.z;
            ASSERT_LT(p.y, at->second) << p.x << ", " << p.z;
        }
    }
}

TEST(WorldScenery, MergedMeshesHoldEveryPieceOfTheirKind) {
    const std::vector<SceneryPiece>& pieces = ShippedPieces();
    size_t trees = std::count_if(pieces.begin(), pieces.end(),
                                 [](const SceneryPiece& p) { return p.kind == PieceKind::Tree; });
    engine::MeshData one = MergedMesh({pieces.front()}, pieces.front().kind);
    engine::MeshData all = MergedMesh(pieces, PieceKind::Tree);
    ASSERT_GT(trees, 100u);
    ASSERT_FALSE(one.indices.empty());
    EXPECT_EQ(all.positions.size() % trees, 0u);
    EXPECT_EQ(all.normals.size(), all.positions.size());
    EXPECT_EQ(all.colors.size(), all.positions.size());
    for (uint32_t i : all.indices) ASSERT_LT(i, all.positions.size());
}

// A place reads as what it is from the road only when enough of it stands.
TEST(WorldScenery, TheFarmIsFieldsInRowsAndTheQuarryAPitOfTerraces) {
    const SceneryRules& rules = Shipped().world.scenery;
    auto area = [&](AreaKind kind) {
        for (const SceneryArea& a : rules.areas)
            if (a.kind == kind) return a;
        ADD_FAILURE() << AreaKindName(kind);
        return SceneryArea{};
    };
    auto near = [](const SceneryArea& a, Vec3 p, float margin) {
        return p.x > a.minX - margin && p.x < a.maxX + margin && p.z > a.minZ - margin &&
               p.z < a.maxZ + margin;
    };
    const SceneryArea farm = area(AreaKind::Farm), quarry = area(AreaKind::Quarry);
    std::map<PieceKind, int> onFarm, inQuarry;
    std::set<std::tuple<float, float, float>> rowShades;
    std::set<float> terraceHeights;
    for (const SceneryPiece& p : ShippedPieces()) {
        if (near(farm, p.position, 0)) ++onFarm[p.kind];
        if (near(quarry, p.position, 40)) ++inQuarry[p.kind];
        if (p.kind == PieceKind::CropRow && near(farm, p.position, 0))
            rowShades.insert({p.color.r, p.color.g, p.color.b});
        if (p.kind == PieceKind::Terrace && near(quarry, p.position, 40))
            terraceHeights.insert(p.size.y);
    }
    EXPECT_GE(onFarm[PieceKind::Field], 12);
    EXPECT_GE(rowShades.size(), 4u);  // two shades a crop, more than one crop
    for (PieceKind k : {PieceKind::Silo, PieceKind::Fence, PieceKind::HayBale})
        EXPECT_GT(onFarm[k], 0) << TraitsOf(k).name;
    EXPECT_GE(terraceHeights.size(), 3u);
    EXPECT_GE(inQuarry[PieceKind::Terrace], 20);
    // Each bench of the slopes stands whole round the pit where no road runs
    // (they do not push each other out), and none climbs on the far side of
    // the road that runs along it.
    std::map<float, int> benches;
    const kits::RoadNetwork& roads = Shipped().world.roads;
    for (const SceneryPiece& p : ShippedPieces()) {
        if (p.kind != PieceKind::Terrace || !near(quarry, p.position, 40)) continue;
        ++benches[p.size.y];
        const Vec3 inside{std::clamp(p.position.x, quarry.minX, quarry.maxX), 0,
                          std::clamp(p.position.z, quarry.minZ, quarry.maxZ)};
        for (float t = 0; t <= 1.0f; t += 0.05f) {
            const kits::RoadPosition r = roads.Nearest(engine::Lerp(p.position, inside, t));
            ASSERT_GT(r.distance, roads.Edge(r.edge).width * 0.5f)
                << "a bench at " << p.position.x << ", " << p.position.z << " across "
                << roads.Edge(r.edge).name;
        }
    }
    for (const auto& [height, count] : benches) EXPECT_GE(count, 40) << height << " m high";
    EXPECT_GE(inQuarry[PieceKind::RockPile], 6);
    EXPECT_GT(inQuarry[PieceKind::Conveyor], 0);
}

TEST(WorldScenery, SignsCarryTheirWordsInTheirOwnMesh) {
    for (PieceKind kind : {PieceKind::DirectionSign, PieceKind::SpeedSign}) {
        const SceneryPiece* sign = nullptr;
        for (const SceneryPiece& p : ShippedPieces())
            if (p.kind == kind && !p.label.empty()) sign = &p;
        ASSERT_NE(sign, nullptr) << TraitsOf(kind).name;
        SceneryPiece blank = *sign;
        blank.label.clear();
        EXPECT_EQ(MergedMesh({blank}, kind).positions.size(), KindMeshOf(kind).positions.size());
        EXPECT_GT(MergedMesh({*sign}, kind).positions.size(),
                  KindMeshOf(kind).positions.size() + 24)
            << sign->label;
    }
}

// The small things and the lit parts have meshes of their own, so the
// renderer can draw them near the eye only or light them after dark; about
// three rooms in five are lit at night, the same ones every run.
TEST(WorldScenery, SmallThingsAndLitRoomsHaveLooksOfTheirOwn) {
    EXPECT_EQ(PartOf(PieceKind::Building), LookPart::Bulk);
    EXPECT_EQ(PartOf(PieceKind::Post), LookPart::Detail);
    EXPECT_EQ(PartOf(PieceKind::DirectionSign), LookPart::Detail);
    EXPECT_EQ(PartOf(PieceKind::Window), LookPart::Windows);
    int windows = 0, lit = 0;
    for (const SceneryPiece& p : ShippedPieces()) {
        if (p.kind != PieceKind::Window) continue;
        ++windows;
        lit += LitAtNight(p) ? 1 : 0;
        ASSERT_EQ(LitAtNight(p), LitAtNight(SceneryPiece(p)));
    }
    ASSERT_GT(windows, 1000);
    EXPECT_GT(lit, windows * 45 / 100);
    EXPECT_LT(lit, windows * 80 / 100);
}

// A stack of three beside a stack of one, a gap of 0.46 m between them, a
// lone container further along the row and one turned: only the faces
// another container stands against are hidden.
TEST(WorldScenery, ContainersHideOnlyTheFacesAnotherStandsAgainst) {
    auto box = [](Vec3 at, float yaw = 0) {
        SceneryPiece p;
        p.kind = PieceKind::Container;
        p.position = at;
        p.yaw = yaw;
        p.size = {2.44f, 2.6f, 12.2f};
        return p;
    };
    SceneryPiece tree;
    tree.kind = PieceKind::Tree;
    const std::vector<SceneryPiece> pieces{box({0, 5.2f, 0}),
                                           box({0, 0, 0}),
                                           box({0, 2.6f, 0}),
                                           box({2.9f, 0, 0}),
                                           box({9.0f, 0, 0}),
                                           box({20, 0, 0}, 90),
                                           tree,
                                           box({0, 0, 13.4f})};
    const std::vector<ContainerCover> cover = CoverOf(pieces);
    ASSERT_EQ(cover.size(), pieces.size());
    struct Want {
        size_t piece;
        bool above, left, right;
    };
    for (const Want& w :
         {Want{0, false, false, false}, Want{1, true, false, true}, Want{2, true, false, false},
          Want{3, false, true, false}, Want{4, false, false, false}, Want{5, false, false, false},
          Want{6, false, false, false}, Want{7, false, false, false}}) {
        EXPECT_EQ(cover[w.piece].above, w.above) << w.piece;
        EXPECT_EQ(cover[w.piece].left, w.left) << w.piece;
        EXPECT_EQ(cover[w.piece].right, w.right) << w.piece;
    }
}

// Whoever comes to a junction, from a road or out of a place's yard, meets a
// sign naming the places each way leads to, even where the place's own
// pieces or its yard leave no room beside the road.
TEST(WorldScenery, EveryWayIntoAJunctionHasItsDirectionSign) {
    const kits::RoadNetwork& roads = Shipped().world.roads;
    for (int node = 0; node < roads.NodeCount(); ++node) {
        const std::vector<int>& edges = roads.EdgesAt(node);
        if (edges.size() < 3) continue;
        const Vec3 at = roads.Node(node).position;
        size_t ways = 0;
        for (int e : edges) {
            const bool leaves = engine::Distance(roads.CentreLine(e).front().position, at) < 0.5f;
            if ((roads.Edge(e).oneWay && leaves) || roads.EdgeLength(e) < 50.0f) continue;
            ++ways;
        }
        size_t signs = 0;
        for (const SceneryPiece& p : ShippedPieces())
            if (p.kind == PieceKind::DirectionSign && !p.label.empty() &&
                engine::Distance(p.position, at) < 60.0f)
                ++signs;
        EXPECT_EQ(signs, ways) << roads.Node(node).name;
    }
}

TEST(WorldScenery, EveryPlaceHasOneBoardWithItsNameBesideItsYard) {
    for (const PlaceData& place : Shipped().places.places) {
        std::string words = place.name;
        std::replace(words.begin(), words.end(), ' ', '\n');
        std::vector<const SceneryPiece*> boards;
        for (const SceneryPiece& p : ShippedPieces())
            if (p.kind == PieceKind::DirectionSign && p.label == words) boards.push_back(&p);
        ASSERT_EQ(boards.size(), 1u) << place.name;
        const SceneryPiece& b = *boards[0];
        EXPECT_LT(engine::Distance(b.position, place.zone.position), 60.0f) << place.name;
        // Its lettered face looks back along the yard, at the rigs driving in.
        const float a = b.yaw * engine::kDegToRad;
        const float facing = std::sin(a) * std::sin(place.zone.yaw * engine::kDegToRad) +
                             std::cos(a) * std::cos(place.zone.yaw * engine::kDegToRad);
        EXPECT_LT(facing, -0.9f) << place.name;
    }
}

// The scenery's looks are seen from outside only, so a view skips the
// triangles that face away from it, and their normals are made by face from
// the winding: each triangle must be wound (a, b, c with (b - a) x (c - a)
// pointing out) the way its kind's mesh says it faces, or a face would be
// missing where it should show, shown where it should not, and lit from
// behind.
TEST(WorldScenery, EveryLookIsWoundTheWayItFaces) {
    std::set<PieceKind> kinds;
    for (const SceneryPiece& p : ShippedPieces()) kinds.insert(p.kind);
    ASSERT_GT(kinds.size(), 20u);
    for (PieceKind kind : kinds) {
        SCOPED_TRACE(TraitsOf(kind).name);
        const engine::MeshData m = MergedMesh(ShippedPieces(), kind);
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const uint32_t i = m.indices[t], j = m.indices[t + 1], k = m.indices[t + 2];
            const Vec3 wound =
                engine::Cross(m.positions[j] - m.positions[i], m.positions[k] - m.positions[i]);
            if (wound.Length() < 1e-6f) continue;  // no area: nothing to draw either way
            const Vec3 faces = m.normals[i] + m.normals[j] + m.normals[k];
            ASSERT_GT(engine::Dot(wound, faces), 0.0f)
                << "triangle " << t / 3 << " at " << m.positions[i].x << ", " << m.positions[i].y
                << ", " << m.positions[i].z;
        }
    }
}

// The road's meshes keep only the samples that shape them: the asphalt must
// still lie on every sample of the centre line, and the paint on the asphalt,
// never under it (a sunken line flickers through, a raised one floats).
TEST_F(SceneryInTheScene, TheRoadsMeshesHoldTheirCentreLinesAndThePaintLiesOnTop) {
    LoadLevel(0);
    const kits::RoadNetwork& roads = Shipped().world.roads;
    auto roadUnder = [&](Vec3 p, float& y) {
        engine::RaycastHit hit;
        if (!engine.GetPhysics().Raycast(p + Vec3{0, 0.3f, 0}, {0, -1, 0}, 1.0f, hit) ||
            hit.object->name != kRoadSurfaceMesh)
            return false;
        y = hit.point.y;
        return true;
    };
    size_t samples = 0, onRoad = 0;
    for (int edge = 0; edge < roads.EdgeCount(); ++edge)
        for (const kits::RoadSample& s : roads.CentreLine(edge)) {
            ++samples;
            float y = 0;
            if (!roadUnder(s.position, y)) continue;  // a car or the rig stands there
            ++onRoad;
            ASSERT_NEAR(y, s.position.y, 0.01f) << "road " << edge << " at " << s.s << " m";
        }
    EXPECT_GT(onRoad, samples * 98 / 100);
    const engine::MeshData* paint = engine.Meshes().Find(kRoadMarkingsMesh);
    const engine::MeshData* asphalt = engine.Meshes().Find(kRoadSurfaceMesh);
    ASSERT_TRUE(paint && asphalt);
    EXPECT_LT(asphalt->indices.size() * 3, samples * 6) << "a quad for every sample";
    for (const Vec3& p : paint->positions) {
        float y = 0;
        if (!roadUnder(p, y)) continue;
        ASSERT_GT(p.y, y + 0.01f) << p.x << ", " << p.z;
    }
}
