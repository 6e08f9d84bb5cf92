// The autopilot's path geometry: the turn paths it drives where no road
// leads, and the curvature its speed planning reads from a path's shape.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "kits/autopilot/Autopilot.h"

using engine::Vec3;

namespace {

float MaxCurvature(const std::vector<kits::PathPoint>& path) {
    float k = 0;
    for (const kits::PathPoint& p : path) k = std::max(k, std::fabs(p.curvature));
    return k;
}

}  // namespace

// Read a little tight rather than loose: the speed it allows errs slow.
TEST(AutopilotPath, AnArcReadsAsItsRadiusWithTheSideItBendsTo) {
    // A quarter circle of radius 30 m turning right (from +z toward +x).
    std::vector<Vec3> arc;
    for (int i = 0; i <= 20; ++i) {
        float a = 1.5707963f * static_cast<float>(i) / 20.0f;
        arc.push_back({30.0f - 30.0f * std::cos(a), 0, 30.0f * std::sin(a)});
    }
    std::vector<kits::PathPoint> path = kits::MakePath(arc);
    EXPECT_NEAR(path.back().distance, 30.0f * 1.5707963f, 0.3f);
    EXPECT_NEAR(path[path.size() / 2].curvature, 1.0f / 30.0f, 0.005f);
    // Mirrored, it bends left.
    for (Vec3& p : arc) p.x = -p.x;
    EXPECT_NEAR(kits::MakePath(arc)[path.size() / 2].curvature, -1.0f / 30.0f, 0.005f);
}

TEST(AutopilotPath, ACoarseCornerReadsAsATightBend) {
    // Two long straights meeting at a right angle: filled in, the corner is tight.
    std::vector<kits::PathPoint> path = kits::MakePath({{0, 0, 0}, {0, 0, 200}, {200, 0, 200}});
    EXPECT_GT(MaxCurvature(path), 0.2f);
}

struct Turn {
    const char* name;
    Vec3 from;
    float fromHeading;
    Vec3 to;
    float toHeading;
};

void PrintTo(const Turn& t, std::ostream* os) { *os << t.name; }

class TurnPaths : public ::testing::TestWithParam<Turn> {};

TEST_P(TurnPaths, EndOnThePoseWithBendsNoTighterThanTheRadius) {
    const Turn& t = GetParam();
    const float radius = 12;
    std::vector<Vec3> pts = kits::TurnPath(t.from, t.fromHeading, t.to, t.toHeading, radius);
    ASSERT_GE(pts.size(), 2u);
    EXPECT_LT(engine::Distance(pts.front(), t.from), 1e-3f);
    EXPECT_LT(engine::Distance(pts.back(), t.to), 1e-3f);
    // Leaves along the start heading and arrives along the end heading.
    auto heading = [](Vec3 a, Vec3 b) { return std::atan2(b.x - a.x, b.z - a.z) * 57.29578f; };
    auto off = [](float a, float b) {
        float d = std::fmod(std::fabs(a - b), 360.0f);
        return d > 180 ? 360 - d : d;
    };
    EXPECT_LT(off(heading(pts[0], pts[1]), t.fromHeading), 10.0f);
    EXPECT_LT(off(heading(pts[pts.size() - 2], pts.back()), t.toHeading), 10.0f);
    EXPECT_LT(MaxCurvature(kits::MakePath(pts)), 1.0f / radius * 1.15f);
}

INSTANTIATE_TEST_SUITE_P(
    Autopilot, TurnPaths,
    ::testing::Values(Turn{"StraightOn", {0, 0, 0}, 0, {0, 0, 100}, 0},
                      Turn{"SideStep", {0, 0, 0}, 0, {-3, 0, 120}, 0},
                      Turn{"RightAngle", {0, 0, 0}, 0, {60, 0, 60}, 90},
                      Turn{"UTurnInFrontOfATrailer", {100, 0, 0}, -90, {12, 0, 0}, 90},
                      Turn{"BehindTheStart", {0, 0, 0}, 0, {0, 0, -50}, 180}),
    [](const ::testing::TestParamInfo<Turn>& p) { return std::string(p.param.name); });
