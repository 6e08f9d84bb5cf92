// The road network: its geometry, nearest-road queries and routes that keep
// to the lanes and turn where the roads do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "kits/navigation/RoadNetwork.h"

using namespace kits;
using engine::Vec3;

namespace {

// A cross at C, a bend closing the north-east quarter, a road over a hill in
// the south-west, and north of it all a one-way roundabout with a spur west.
RoadNetworkDesc TestTown() {
    RoadNetworkDesc d;
    d.nodes = {{"W", {-200, 0, 0}},     {"C", {0, 0, 0}},    {"E", {200, 0, 0}},
               {"N", {0, 0, 200}},      {"S", {0, 0, -200}}, {"Rs", {0, 0, 480}},
               {"Re", {20, 0, 500}},    {"Rn", {0, 0, 520}}, {"Rw", {-20, 0, 500}},
               {"Farm", {-200, 0, 500}}};
    auto road = [](std::string name, std::string a, std::string b) {
        RoadEdgeDesc e;
        e.name = std::move(name);
        e.from = std::move(a);
        e.to = std::move(b);
        return e;
    };
    d.edges.push_back(road("West", "W", "C"));
    d.edges.push_back(road("East", "C", "E"));
    d.edges.push_back(road("North", "C", "N"));
    d.edges.push_back(road("South", "S", "C"));
    auto bend = road("Bend", "N", "E");
    bend.via = {{200, 0, 200}};
    bend.radii = {40};
    d.edges.push_back(bend);
    auto hill = road("Hill", "W", "S");
    hill.via = {{-200, 12, -200}};
    hill.radii = {30};
    d.edges.push_back(hill);
    d.edges.push_back(road("Approach", "N", "Rs"));
    const char* ring[] = {"Rs", "Re", "Rn", "Rw", "Rs"};
    const Vec3 corners[] = {{20, 0, 480}, {20, 0, 520}, {-20, 0, 520}, {-20, 0, 480}};
    for (int i = 0; i < 4; ++i) {
        auto arc = road("Ring" + std::to_string(i), ring[i], ring[i + 1]);
        arc.via = {corners[i]};
        arc.radii = {20};
        arc.oneWay = true;
        arc.width = 8;
        d.edges.push_back(arc);
    }
    d.edges.push_back(road("FarmLane", "Rw", "Farm"));
    return d;
}

RoadNetwork Town() {
    std::string error;
    auto net = RoadNetwork::Build(TestTown(), &error);
    EXPECT_TRUE(net) << error;
    return net ? *net : RoadNetwork{};
}

std::vector<std::string> NodeNames(const RoadNetwork& net, const Route& r) {
    std::vector<std::string> out;
    for (int n : r.nodes) out.push_back(net.Node(n).name);
    return out;
}

float WrapDeg(float a) { return std::remainder(a, 360.0f); }

}  // namespace

TEST(RoadNetworkTest, BendsAreArcsOfTheirRadiusAndHeightsFollowTheRoad) {
    RoadNetwork net = Town();
    int bend = net.FindEdge("Bend");
    // 400 m of polyline less what the 40 m quarter bend cuts off the corner.
    EXPECT_NEAR(net.EdgeLength(bend), 400 - 80 + 40 * engine::kPi / 2, 0.1f);
    const auto& line = net.CentreLine(bend);
    EXPECT_EQ(line.front().position, (Vec3{0, 0, 200}));
    EXPECT_NEAR(line.back().position.x, 200, 1e-3f);
    EXPECT_NEAR(line.back().position.z, 0, 1e-3f);
    // Heading from +x (90) round to -z (180): a right-hand bend.
    EXPECT_NEAR(line.front().heading, 90, 1e-3f);
    EXPECT_NEAR(std::fabs(line.back().heading), 180, 1e-3f);
    Vec3 centre{160, 0, 160};
    for (const auto& s : line) {
        if (s.curvature != 0) {
            EXPECT_NEAR(1 / s.curvature, 40, 1e-3f);
            EXPECT_NEAR(engine::Distance(s.position, centre), 40, 0.05f);
        }
    }

    const auto& hill = net.CentreLine(net.FindEdge("Hill"));
    auto top = std::max_element(
        hill.begin(), hill.end(),
        [](const RoadSample& a, const RoadSample& b) { return a.position.y < b.position.y; });
    EXPECT_NEAR(top->position.y, 12, 0.1f);
    EXPECT_NEAR(top->s, net.EdgeLength(net.FindEdge("Hill")) / 2, 2.5f);
    EXPECT_FLOAT_EQ(hill.front().position.y, 0);
    EXPECT_FLOAT_EQ(hill.back().position.y, 0);
}

TEST(RoadNetworkTest, NearestFindsTheRoadAndTheSideOfIt) {
    RoadNetwork net = Town();
    RoadPosition p = net.Nearest({-100, 0, -3});  // south of the west road, which runs +x
    EXPECT_EQ(net.Edge(p.edge).name, "West");
    EXPECT_NEAR(p.s, 100, 0.01f);
    EXPECT_NEAR(p.lateral, 3, 0.01f);  // right of a road heading +x is -z
    EXPECT_TRUE(p.onRoad);
    EXPECT_FALSE(net.OnRoad({-100, 0, -30}));
    EXPECT_TRUE(net.OnRoad({-5.2f, 0, 5.2f}));  // the corner of the cross, in its junction disc
}

// Every centre-line piece measured, in road order, the first of the nearest kept.
std::pair<int, float> NearestByEveryPiece(const RoadNetwork& net, Vec3 p) {
    int edge = -1;
    float best = std::numeric_limits<float>::max();
    for (int e = 0; e < net.EdgeCount(); ++e) {
        const auto& smp = net.CentreLine(e);
        for (size_t i = 0; i + 1 < smp.size(); ++i) {
            Vec3 a{smp[i].position.x, 0, smp[i].position.z};
            Vec3 ab = Vec3{smp[i + 1].position.x, 0, smp[i + 1].position.z} - a;
            float len2 = engine::Dot(ab, ab);
            float t = len2 > 1e-9f
                          ? std::clamp(engine::Dot(Vec3{p.x, 0, p.z} - a, ab) / len2, 0.0f, 1.0f)
                          : 0.0f;
            Vec3 c = a + ab * t;
            float d = Vec3{p.x - c.x, 0, p.z - c.z}.Length();
            if (d < best) {
                best = d;
                edge = e;
            }
        }
    }
    return {edge, best};
}

TEST(RoadNetworkTest, NearestIsTheNearestOfAllPiecesNearOrFarFromTheRoads) {
    RoadNetwork net = Town();
    // Across the town and far beyond it on every side, off the grid of pieces.
    for (float x = -2600; x <= 2600; x += 37.3f)
        for (float z = -2100; z <= 2700; z += 41.9f) {
            const Vec3 p{x, 5, z};
            const auto [edge, distance] = NearestByEveryPiece(net, p);
            const RoadPosition at = net.Nearest(p);
            ASSERT_EQ(at.edge, edge) << x << "," << z;
            ASSERT_FLOAT_EQ(at.distance, distance) << x << "," << z;
        }
    // Midway between two parallel roads: the first of them in the network.
    RoadNetworkDesc pair;
    pair.nodes = {
        {"A", {10, 0, -300}}, {"B", {10, 0, 300}}, {"C", {-10, 0, -300}}, {"D", {-10, 0, 300}}};
    for (const char* side : {"East", "West"}) {
        RoadEdgeDesc e;
        e.name = side;
        e.from = side == std::string("East") ? "A" : "C";
        e.to = side == std::string("East") ? "B" : "D";
        pair.edges.push_back(e);
    }
    std::string error;
    auto twin = RoadNetwork::Build(pair, &error);
    ASSERT_TRUE(twin) << error;
    for (float z : {-290.0f, -45.5f, 0.0f, 130.25f})
        EXPECT_EQ(twin->Nearest({0, 0, z}).edge, 0) << z;
    // Across the widest world the data allows: coarser cells, the same answers.
    pair.nodes[1].position = {10000, 0, 10000};
    pair.nodes[2].position = {-10000, 0, -9000};
    auto wide = RoadNetwork::Build(pair, &error);
    ASSERT_TRUE(wide) << error;
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{9000, 0, -9999}, Vec3{-10000, 0, 10000}, Vec3{15, 0, 320}})
        EXPECT_EQ(wide->Nearest(p).edge, NearestByEveryPiece(*wide, p).first) << p.x << "," << p.z;
    for (Vec3 p :
         {Vec3{NAN, 0, 0}, Vec3{0, 0, INFINITY}, Vec3{3e38f, 0, -3e38f}, Vec3{-1e9f, 0, 7}})
        EXPECT_EQ(net.Nearest(p).edge, NearestByEveryPiece(net, p).first) << p.x << "," << p.z;
    EXPECT_EQ(RoadNetwork().Nearest({0, 0, 0}).edge, -1);
}

TEST(RoadNetworkTest, RouteKeepsRightAndTurnsAtTheJunctionsBetween) {
    RoadNetwork net = Town();
    struct Case {
        Vec3 from, to;
        std::vector<std::string> nodes;
        int turn;  // sign of the heading change over the route: + right, - left
    } cases[] = {
        {{-150, 0, -3}, {3, 0, 150}, {"C"}, -1},  // west road, left at the cross, north
        {{-3, 0, 150},
         {150, 0, -3},
         {"C"},
         -1},  // north road, south to the cross, left to the east
        {{-150, 0, -3}, {150, 0, -3}, {"C"}, 0},     // straight over the cross
        {{3, 0, 190}, {100, 0, 197}, {"N"}, 1},      // right at N into the bend
        {{-150, 0, 3}, {-197, 0, -100}, {"W"}, -1},  // back west to W, left up the hill
        {{3, 0, 300},
         {-150, 0, 503},
         {"Rs", "Re", "Rn", "Rw"},
         -1},  // three quarters of the one-way ring
    };
    for (const auto& c : cases) {
        Route r = net.FindRoute(c.from, c.to);
        SCOPED_TRACE(c.nodes.back());
        ASSERT_GE(r.points.size(), 2u);
        EXPECT_EQ(NodeNames(net, r), c.nodes);
        Vec3 first = r.points.front().position;
        EXPECT_LT(std::hypot(first.x - c.from.x, first.z - c.from.z), 1.0f);
        float turned = WrapDeg(r.points.back().heading - r.points.front().heading);
        if (c.turn == 0) {
            EXPECT_LT(std::fabs(turned), 5) << turned;
        } else {
            EXPECT_GT(turned * static_cast<float>(c.turn), 45) << turned;
        }
        for (const auto& p : r.points) {
            RoadPosition at = net.Nearest(p.position);
            EXPECT_TRUE(at.onRoad) << p.position.x << "," << p.position.z;
            // In its lane: right of the centre on two-way roads (or inside a junction).
            if (!net.Edge(at.edge).oneWay && at.distance > 1 &&
                std::fabs(WrapDeg(p.heading - at.heading)) < 30) {
                EXPECT_GT(at.lateral, 0) << p.position.x << "," << p.position.z;
            }
        }
        for (size_t i = 1; i < r.points.size(); ++i) {
            EXPECT_LT(engine::Distance(r.points[i].position, r.points[i - 1].position), 3.0f);
            EXPECT_GE(r.points[i].distance, r.points[i - 1].distance);
        }
        EXPECT_NEAR(r.length, r.points.back().distance, 1e-3f);
        // The points alone are the same points.
        Route bare = net.FindRoute(c.from, c.to, std::nullopt, RouteDetail::Points);
        ASSERT_EQ(bare.points.size(), r.points.size());
        for (size_t i = 0; i < r.points.size(); ++i) {
            EXPECT_EQ(bare.points[i].position, r.points[i].position);
            EXPECT_EQ(bare.points[i].distance, r.points[i].distance);
        }
        EXPECT_EQ(bare.length, r.length);
        EXPECT_EQ(bare.nodes, r.nodes);
    }
}

TEST(RoadNetworkTest, RouteCurvatureAndSpeedHintFollowTheBends) {
    RoadNetwork net = Town();
    Route r = net.FindRoute({3, 0, 300}, {-150, 0, 503});
    ASSERT_FALSE(r.points.empty());
    // Halfway round the ring's first quarter (a one-way road: its lane is the centre).
    auto mid = std::min_element(
        r.points.begin(), r.points.end(), [](const RoutePoint& a, const RoutePoint& b) {
            Vec3 m{14.14f, 0, 485.86f};
            return engine::Distance(a.position, m) < engine::Distance(b.position, m);
        });
    EXPECT_NEAR(mid->curvature, -1.0f / 20, 0.01f);  // the ring turns left
    EXPECT_LT(mid->speedLimit, std::sqrt(2.0f * 20) + 0.5f);
    // On the straight approach, far from the ring, the road's own limit.
    EXPECT_FLOAT_EQ(r.points.front().speedLimit, 16);
    // The hint falls off ahead of the ring rather than at it.
    auto before = std::find_if(r.points.begin(), r.points.end(),
                               [](const RoutePoint& p) { return p.position.z > 460; });
    EXPECT_LT(before->speedLimit, 16);
}

TEST(RoadNetworkTest, OneWayRoadsAreNeverDrivenBackwards) {
    RoadNetwork net = Town();
    // From the farm lane back south: the ring is left at Rs after Rw -> Rs.
    Route r = net.FindRoute({-150, 0, 497}, {-3, 0, 300});
    EXPECT_EQ(NodeNames(net, r), (std::vector<std::string>{"Rw", "Rs"}));
    // A ring with its exit removed cannot be left.
    RoadNetworkDesc d = TestTown();
    d.edges.erase(std::remove_if(d.edges.begin(), d.edges.end(),
                                 [](const RoadEdgeDesc& e) { return e.name == "Ring3"; }),
                  d.edges.end());
    std::string error;
    auto cut = RoadNetwork::Build(d, &error);
    ASSERT_TRUE(cut) << error;
    EXPECT_TRUE(cut->FindRoute({14, 0, 486}, {3, 0, 300}).points.empty());
}

struct BadNetwork {
    const char* name;
    std::function<void(RoadNetworkDesc&)> damage;
    const char* error;
};

void PrintTo(const BadNetwork& c, std::ostream* os) { *os << c.name; }

class RoadNetworkErrors : public ::testing::TestWithParam<BadNetwork> {};

TEST_P(RoadNetworkErrors, NameTheFieldAndWhatWasExpected) {
    RoadNetworkDesc d = TestTown();
    GetParam().damage(d);
    std::string error;
    EXPECT_FALSE(RoadNetwork::Build(d, &error));
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoadNetworkErrors,
    ::testing::Values(
        BadNetwork{"UnknownNode", [](RoadNetworkDesc& d) { d.edges[2].to = "Nowhere"; },
                   "edges[2].to: expected a node name, got \"Nowhere\""},
        BadNetwork{"RepeatedNode", [](RoadNetworkDesc& d) { d.nodes[3].name = "W"; },
                   "nodes[3].name: expected a unique name"},
        BadNetwork{"BendTooWide", [](RoadNetworkDesc& d) { d.edges[4].radii[0] = 500; },
                   "edges[4].radii[0]: expected a radius whose bend fits"},
        BadNetwork{"RadiusMissing", [](RoadNetworkDesc& d) { d.edges[4].radii.clear(); },
                   "edges[4].radii: expected one radius per via point"},
        BadNetwork{"NoWidth", [](RoadNetworkDesc& d) { d.edges[0].width = 0; },
                   "edges[0].width: expected a width"},
        BadNetwork{"HairpinCorner",
                   [](RoadNetworkDesc& d) {
                       d.edges[4].via = {{-10, 0, 3000}};
                   },
                   "edges[4].via[0]: expected a corner below 170 degrees"}),
    [](const ::testing::TestParamInfo<BadNetwork>& param) {
        return std::string(param.param.name);
    });

TEST(RoadNetworkTest, RoutesNeverTurnRoundAndSetOffTheWayTheRigFaces) {
    RoadNetwork net = Town();
    // Facing east on the west road, to a point behind: on round the block
    // (cross, north, the bend back... ) rather than a U-turn on the road.
    Route r = net.FindRoute({-100, 0, -3}, {-150, 0, -3}, 90.0f);
    ASSERT_FALSE(r.points.empty());
    EXPECT_NEAR(r.points.front().heading, 90, 5);
    EXPECT_GT(r.length, 300);
    for (size_t i = 1; i + 1 < r.points.size(); ++i) {
        float turn = std::fabs(WrapDeg(r.points[i + 1].heading - r.points[i].heading));
        EXPECT_LT(turn, 60) << i;
    }
    // Without a heading the shortest way is simply back along the road.
    EXPECT_LT(net.FindRoute({-100, 0, 3}, {-150, 0, 3}).length, 60);
}
