// The renderer on a small stage of its own (no scene loaded): the light of
// day and night, glowing materials, copies drawn together and the smoothing
// of edges.
#include "engine/render.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/view_scale.h"
#include "tests/window/window_fixture.h"
#include "window/render/Materials.h"
#include "window/render/RendererImpl.h"

using window_test::Pixel;
using window_test::WindowedRun;

namespace {

int Brightness(Pixel p) { return p.r + p.g + p.b; }

// A grey ground, a sun at 45 degrees shining towards +z, a camera straight
// above the middle looking down; the weather's colours for day and night.
struct Stage {
    explicit Stage(WindowedRun& run) : e(run.Engine()) {
        engine::SceneObject* ground = e.CreateObject("Ground");
        auto* g = ground->Add<engine::MeshView>();
        g->size = {60, 0.2f, 60};
        g->material = {"Plain", {0.6f, 0.6f, 0.6f, 1}};
        ground->SetPosition({0, -0.1f, 0});
        engine::SceneObject* sun = e.CreateObject("Sun");
        sun->SetRotation(engine::Quat::Euler(45, 0, 0));
        light = sun->Add<engine::Light>();
        engine::SceneObject* eye = e.CreateObject("Eye");
        eye->SetPosition({0, 40, 0});
        eye->SetRotation(engine::Quat::Euler(90, 0, 0));
        eye->Add<engine::Camera>();
        Day();
    }
    engine::SceneObject* Box(const char* material, engine::Vec3 at, engine::Vec3 size,
                             engine::Color color = {0.6f, 0.6f, 0.6f, 1}) {
        engine::SceneObject* o = e.CreateObject(material);
        auto* v = o->Add<engine::MeshView>();
        v->size = size;
        v->material = {material, color};
        o->SetPosition(at);
        return o;
    }
    void Day() {
        e.Render().sky = {"DaySky", {0.45f, 0.65f, 0.95f, 1}};
        e.Render().ambient = {0.3f, 0.3f, 0.3f, 1};
        light->color = {0.6f, 0.6f, 0.6f, 1};
    }
    void Night() {
        e.Render().sky = {"NightSky", {0.02f, 0.03f, 0.1f, 1}};
        e.Render().ambient = {0.08f, 0.09f, 0.14f, 1};
        light->color = {0.35f, 0.4f, 0.6f, 1};
    }
    engine::Engine& e;
    engine::Light* light = nullptr;
};

bool Project(const window::View& view, engine::Vec3 p, int& x, int& y) {
    const float* m = view.viewProj;
    float cx = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float cy = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float cw = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    if (cw <= 0.05f) return false;
    x = static_cast<int>((cx / cw * 0.5f + 0.5f) * 640.0f);
    y = static_cast<int>((0.5f - cy / cw * 0.5f) * 360.0f);
    return true;
}

Pixel Seen(WindowedRun& run, engine::Vec3 p) {
    int x = 0, y = 0;
    EXPECT_TRUE(Project(run.Game().GetRenderer().MainView(), p, x, y));
    return run.At(x, y);
}

}  // namespace

TEST(RenderMaterials, NamesChooseThePatternAndTheGlow) {
    using window::render::Glow;
    struct Case {
        const char* name;
        float height;
        int layer;
        Glow glow;
    };
    const Case cases[] = {
        {"Grass", 0.2f, window::render::kGrassLayer, Glow::None},
        {"Terrain", 1, window::render::kGrassLayer, Glow::None},
        {"Asphalt", 0.1f, window::render::kAsphaltLayer, Glow::None},
        {"RoadPaint", 0.1f, window::render::kPlainLayer, Glow::None},
        {"Concrete", 2, window::render::kConcreteLayer, Glow::None},
        // A concrete block a storey high and more is a building's walls.
        {"Concrete", 12, window::render::kFacadeLayer, Glow::None},
        {"Gravel", 0.3f, window::render::kGravelLayer, Glow::None},
        {"HarbourWater", 0.1f, window::render::kWaterLayer, Glow::None},
        {"TruckPaint", 3, window::render::kPlainLayer, Glow::None},
        {"GlowTailLamp", 0.1f, window::render::kPlainLayer, Glow::Always},
        {"SignEmissive", 1, window::render::kPlainLayer, Glow::Always},
        // An unlit lamp is only a coloured lens.
        {"TailLamp", 0.1f, window::render::kPlainLayer, Glow::None},
        {"NightGlowLampHead", 0.3f, window::render::kPlainLayer, Glow::AtNight},
        {"ShopWindow", 2, window::render::kPlainLayer, Glow::AtNight},
        {"", 1, window::render::kPlainLayer, Glow::None},
    };
    for (const Case& c : cases) {
        const window::render::MaterialLook look = window::render::LookOf(c.name, c.height);
        EXPECT_EQ(look.layer, c.layer) << c.name << " " << c.height;
        EXPECT_EQ(look.glow, c.glow) << c.name;
    }
}

// Small things are drawn near the eye only, and left out of the map; what has
// a simpler look for the distance shows its full look near, its simple one far.
TEST(RenderMaterials, NamesChooseHowFarAThingIsDrawn) {
    using window::render::LookOf;
    EXPECT_EQ(LookOf("Scenery", 10).reach, 0.0f);
    EXPECT_EQ(LookOf("Scenery", 10).from, 0.0f);
    EXPECT_EQ(LookOf("SceneryDetail", 1).reach, window::render::kDetailReach);
    EXPECT_GT(LookOf("SceneryWideDetailWindows", 1).reach, window::render::kDetailReach);
    EXPECT_EQ(LookOf("SceneryWideDetailWindows", 1).glow, window::render::Glow::AtNight);
    EXPECT_EQ(LookOf("NightGlowSceneryLamps", 1).reach, 0.0f);
    const window::render::MaterialLook near = LookOf("SceneryNear", 10),
                                       distant = LookOf("SceneryDistant", 10);
    EXPECT_EQ(near.from, 0.0f);
    EXPECT_EQ(distant.reach, 0.0f);
    EXPECT_LT(distant.from, near.reach) << "the two looks overlap, never leave a gap";
    EXPECT_TRUE(near.castsShadow);
    EXPECT_FALSE(distant.castsShadow);
    EXPECT_FALSE(LookOf("SceneryDetail", 1).castsShadow);
    EXPECT_FALSE(LookOf("SceneryWideDetailWindows", 1).castsShadow);
    EXPECT_TRUE(LookOf("Scenery", 1).castsShadow);
}

TEST(RenderBatches, DetailsNearTheEyeOnlyAndTheDistantLookFar) {
    WindowedRun run;
    REQUIRE_WINDOW(run);
    Stage stage(run);
    const engine::Color red{0.9f, 0.1f, 0.1f, 1};
    stage.Box("PostDetail", {-8, 1, 0}, {4, 2, 4}, red);
    stage.Box("TreeNear", {0, 1, 0}, {4, 2, 4}, red);
    stage.Box("TreeDistant", {8, 1, 0}, {4, 2, 4}, red);
    engine::SceneObject* eye = stage.e.Find("Eye");
    ASSERT_NE(eye, nullptr);
    auto shown = [&](float height) {
        eye->SetPosition({0, height, 0});
        run.Capture();
        std::string out;
        for (float x : {-8.0f, 0.0f, 8.0f}) {
            const Pixel p = Seen(run, {x, 2, 0});
            out += p.r > p.g + 60 ? 'x' : '.';
        }
        return out;
    };
    EXPECT_EQ(shown(40), "xx.");
    EXPECT_EQ(shown(window::render::kNearReach + 40), "..x");
}

// The generated scenery is seen from outside only: a face of it seen from
// behind is not drawn, while any other mesh shows both its sides (a cab's
// walls from the seat inside it).
TEST(RenderBatches, SceneryFacesShowFromTheFrontOnly) {
    WindowedRun run;
    REQUIRE_WINDOW(run);
    Stage stage(run);
    engine::MeshData quad;  // wound to face up, as the scenery's faces are
    quad.positions = {{-3, 0, -3}, {-3, 0, 3}, {3, 0, 3}, {3, 0, -3}};
    quad.normals.assign(4, engine::Vec3::Up());
    quad.indices = {0, 1, 2, 0, 2, 3};
    stage.e.Meshes().Put("UpQuad", quad);
    for (auto [material, x] : {std::pair{"Scenery", -8.0f}, std::pair{"Plain", 8.0f}}) {
        engine::SceneObject* o = stage.e.CreateObject(material);
        auto* v = o->Add<engine::MeshView>();
        v->mesh = "UpQuad";
        v->material = {material, {0.9f, 0.1f, 0.1f, 1}};
        o->SetPosition({x, -50, 0});
    }
    engine::SceneObject* eye = stage.e.Find("Eye");
    ASSERT_NE(eye, nullptr);
    auto shown = [&](float height, float pitch) {
        eye->SetPosition({0, height, 0});
        eye->SetRotation(engine::Quat::Euler(pitch, 0, 0));
        run.Capture();
        std::string out;
        for (float x : {-8.0f, 8.0f}) {
            const Pixel p = Seen(run, {x, -50, 0});
            // red, lit by the sun or, from below, by the sky alone
            out += p.r > p.g + 40 ? 'x' : '.';
        }
        return out;
    };
    EXPECT_EQ(shown(-20, 90), "xx") << "from above";
    EXPECT_EQ(shown(-80, -90), ".x") << "from below";
}

// A one-sided mesh's triangles are grouped by the way they face, and a view
// does not send the groups it sees from behind: of two walls facing away
// from each other only the one turned to the eye is sent, from either side,
// while the same mesh drawn two-sided sends both.
TEST(RenderBatches, OneSidedFacesSeenFromBehindAreNotSent) {
    WindowedRun run;
    REQUIRE_WINDOW(run);
    Stage stage(run);
    engine::MeshData walls;  // 16 x 16 quads each, at z = 0
    auto wall = [&](float x0, bool towardsMinusZ) {
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 16; ++i) {
                const float x = x0 + static_cast<float>(i) * 0.5f;
                const float y = 1.0f + static_cast<float>(j) * 0.5f;
                const auto at = static_cast<uint32_t>(walls.positions.size());
                walls.positions.insert(
                    walls.positions.end(),
                    {{x, y, 0}, {x, y + 0.5f, 0}, {x + 0.5f, y + 0.5f, 0}, {x + 0.5f, y, 0}});
                const engine::Vec3 n{0, 0, towardsMinusZ ? -1.0f : 1.0f};
                walls.normals.insert(walls.normals.end(), {n, n, n, n});
                if (towardsMinusZ)
                    walls.indices.insert(walls.indices.end(),
                                         {at, at + 1, at + 2, at, at + 2, at + 3});
                else
                    walls.indices.insert(walls.indices.end(),
                                         {at, at + 2, at + 1, at, at + 3, at + 2});
            }
    };
    wall(-12, true);  // A, turned to -z
    wall(4, false);   // B, turned to +z
    stage.e.Meshes().Put("Walls", walls);
    engine::SceneObject* o = stage.e.CreateObject("Walls");
    auto* v = o->Add<engine::MeshView>();
    v->mesh = "Walls";
    engine::SceneObject* eye = stage.e.Find("Eye");
    ASSERT_NE(eye, nullptr);
    auto sent = [&](const char* material, float z) {
        v->material = {material, {0.9f, 0.1f, 0.1f, 1}};
        eye->SetPosition({0, 5, z});
        eye->SetRotation(engine::Quat::Euler(0, z < 0 ? 0.0f : 180.0f, 0));
        run.Capture();
        return run.Game().GetRenderer().Stats().triangles;
    };
    auto red = [&](float x) {
        const Pixel p = Seen(run, {x, 5, 0});
        return p.r > p.g + 30;
    };
    const int twoSided = sent("Plain", -40);
    EXPECT_EQ(sent("Plain", 40), twoSided);
    EXPECT_EQ(sent("Scenery", -40), twoSided - 512) << "from -z";
    EXPECT_TRUE(red(-8)) << "A from the front";
    EXPECT_FALSE(red(8)) << "B from behind";
    EXPECT_EQ(sent("Scenery", 40), twoSided - 512) << "from +z";
    EXPECT_TRUE(red(8)) << "B from the front";
    EXPECT_FALSE(red(-8)) << "A from behind";
}

// A big mesh is cut into chunks that a view sends only if it sees them; the
// chunks of one view that it sees go in one draw, and nothing of them is
// lost.
TEST(RenderBatches, TheChunksOfABigMeshSeenTogetherGoInFewDraws) {
    WindowedRun run;
    REQUIRE_WINDOW(run);
    Stage stage(run);
    engine::MeshData grid;  // 300 m a side, a quad every 5 m, facing up
    constexpr int kSide = 61;
    for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i)
            grid.positions.push_back(
                {static_cast<float>(i) * 5.0f - 150, 0, static_cast<float>(j) * 5.0f - 150});
    for (uint32_t j = 0; j + 1 < kSide; ++j)
        for (uint32_t i = 0; i + 1 < kSide; ++i) {
            const uint32_t a = j * kSide + i, b = a + 1, c = a + kSide, d = c + 1;
            grid.indices.insert(grid.indices.end(), {a, c, b, b, c, d});
        }
    stage.e.Meshes().Put("Grid", grid);
    engine::SceneObject* o = stage.e.CreateObject("Grid");
    auto* v = o->Add<engine::MeshView>();
    v->mesh = "Grid";
    v->material = {"Plain", {0.9f, 0.1f, 0.1f, 1}};
    o->SetPosition({0, 0.5f, 0});
    engine::SceneObject* eye = stage.e.Find("Eye");
    ASSERT_NE(eye, nullptr);
    eye->SetPosition({0, 290, 0});
    run.Capture();
    // 25 chunks in one draw, the ground and the sky.
    EXPECT_LE(run.Game().GetRenderer().Stats().drawCalls, 3);
    EXPECT_EQ(run.Game().GetRenderer().Stats().triangles, 60 * 60 * 2 + 12)
        << "the grid and the ground";
    for (float x : {-145.0f, -70.0f, 0.0f, 70.0f, 145.0f})
        for (float z : {-145.0f, -5.0f, 145.0f}) {
            const Pixel p = Seen(run, {x, 0.5f, z});  // red through the haze
            EXPECT_GT(p.r, p.g + 20) << x << ", " << z;
        }
}

// What a mesh view draws is worked out once and kept, so it must follow
// every change: a mesh put again under its name, another mesh named, another
// material.
TEST(RenderBatches, AViewFollowsItsMeshPutAgainAndItsOwnChanges) {
    WindowedRun run;
    REQUIRE_WINDOW(run);
    Stage stage(run);
    auto quads = [](int n) {  // n quads side by side, facing up, 2 m wide
        engine::MeshData m;
        for (int i = 0; i < n; ++i) {
            const float x = static_cast<float>(i) * 2.0f - 10.0f;
            const auto at = static_cast<uint32_t>(m.positions.size());
            m.positions.insert(m.positions.end(),
                               {{x, 0, -1}, {x + 2, 0, -1}, {x, 0, 1}, {x + 2, 0, 1}});
            m.indices.insert(m.indices.end(), {at, at + 2, at + 1, at + 1, at + 2, at + 3});
        }
        return m;
    };
    auto sent = [&] {
        run.Capture();
        return run.Game().GetRenderer().Stats().triangles;
    };
    const int alone = sent();
    stage.e.Meshes().Put("Strip", quads(2));
    engine::SceneObject* o = stage.e.CreateObject("Strip");
    auto* v = o->Add<engine::MeshView>();
    v->mesh = "Strip";
    v->material = {"Plain", {0.9f, 0.1f, 0.1f, 1}};
    o->SetPosition({0, 0.5f, 0});
    const int two = sent();
    EXPECT_GT(two, alone);
    stage.e.Meshes().Put("Strip", quads(5));
    const int five = sent();
    EXPECT_GT(five, two) << "the mesh put again";
    v->mesh = "box";  // a cube standing up, with its sides and its shadow
    EXPECT_GT(sent(), five + 2) << "another mesh named";
    EXPECT_GT(Seen(run, {0, 1.0f, 0}).r, Seen(run, {0, 1.0f, 0}).b + 40);
    v->material = {"Plain", {0.1f, 0.1f, 0.9f, 1}};
    run.Capture();
    EXPECT_GT(Seen(run, {0, 1.0f, 0}).b, Seen(run, {0, 1.0f, 0}).r + 40) << "its colour";
    v->material.name = "GlowLamp";  // a glowing look: drawn unshaded, far brighter
    const int before = Brightness(Seen(run, {0, 1.0f, 0}));
    run.Capture();
    EXPECT_GT(Brightness(Seen(run, {0, 1.0f, 0})), before + 30) << "another material";
}

// What the fog has all but hidden is not sent at all: of two boxes far down
// the view, the one where the haze has left a few hundredths of its colour
// is drawn, the one where under a hundredth is left is not.
TEST(RenderBatches, WhatTheFogHidesIsNotSent) {
    WindowedRun run;
    REQUIRE_WINDOW(run);
    Stage stage(run);
    engine::SceneObject* eye = stage.e.Find("Eye");
    ASSERT_NE(eye, nullptr);
    eye->SetPosition({0, 10, 0});
    eye->SetRotation(engine::Quat::Euler(0, 0, 0));  // along +z
    auto sent = [&] {
        run.Capture();
        return run.Game().GetRenderer().Stats().triangles;
    };
    const int alone = sent();
    // Day fog: exp(-(0.0025 d)^2) is 0.05 at 700 m and 0.005 at 920 m.
    stage.Box("Hazy", {0, 10, 700}, {20, 20, 20});
    const int hazy = sent();
    EXPECT_GT(hazy, alone);
    stage.Box("Hidden", {0, 10, 940}, {20, 20, 20});
    EXPECT_EQ(sent(), hazy);
}

// By day a box throws the sun's shadow on the ground; by night the moon
// throws none, the ground is darker, and only what glows by name stays bright:
// a lamp always, a window only after dark.
TEST(RenderLight, DayShadowsNightGlowsByName) {
    WindowedRun run;
    REQUIRE_WINDOW(run);
    Stage stage(run);
    stage.Box("Block", {0, 2, 0}, {3, 4, 3});
    stage.Box("GlowLamp", {-12, 0.5f, -8}, {3, 1, 3}, {0.9f, 0.8f, 0.3f, 1});
    stage.Box("ShopWindow", {12, 0.5f, -8}, {3, 1, 3}, {0.9f, 0.8f, 0.3f, 1});
    stage.Box("Shed", {0, 0.5f, -8}, {3, 1, 3}, {0.9f, 0.8f, 0.3f, 1});
    // The sun shines towards +z, so the shadow lies on that side of the block.
    const engine::Vec3 shade{0, 0, 4.5f}, open{0, 0, -4.5f};
    struct Look {
        int shade, open, lamp, window, shed;
    };
    auto look = [&] {
        run.Capture();
        return Look{Brightness(Seen(run, shade)), Brightness(Seen(run, open)),
                    Brightness(Seen(run, {-12, 1, -8})), Brightness(Seen(run, {12, 1, -8})),
                    Brightness(Seen(run, {0, 1, -8}))};
    };
    const Look day = look();
    EXPECT_LT(day.shade, day.open * 3 / 4) << day.shade << " " << day.open;
    EXPECT_NEAR(day.window, day.shed, 6) << "a window by day is lit like any wall";
    EXPECT_GT(day.lamp, day.shed) << "a glowing lamp is brighter than the sun makes it";
    EXPECT_GT(run.Game().GetRenderer().Stats().shadowDraws, 0);

    stage.Night();
    const Look night = look();
    EXPECT_NEAR(night.shade, night.open, 6) << "no sun shadow after dark";
    EXPECT_EQ(run.Game().GetRenderer().Stats().shadowDraws, 0);
    EXPECT_LT(night.open, day.open / 2);
    EXPECT_LT(night.shed, day.shed / 2);
    EXPECT_NEAR(night.lamp, day.lamp, 6) << "a lit lamp glows alike by day and night";
    EXPECT_GT(night.window, night.shed * 3) << "windows are lit at night";
}

// What stands still keeps its shadow from frame to frame; once it moves or is
// hidden, its shadow goes with it, and a moving box's shadow keeps up.
TEST(RenderLight, ShadowsFollowWhatMovesAndLeaveNothingBehind) {
    WindowedRun run;
    REQUIRE_WINDOW(run);
    Stage stage(run);
    engine::SceneObject* block = stage.Box("Block", {0, 2, 0}, {3, 4, 3});
    engine::SceneObject* cart = stage.Box("Shed", {-14, 1, 0}, {2, 2, 2});
    // Long enough for both to count as standing still and be kept.
    for (int i = 0; i < 40; ++i) run.Capture();
    const int open = Brightness(Seen(run, {0, 0, -4.5f}));
    EXPECT_LT(Brightness(Seen(run, {0, 0, 4.5f})), open * 3 / 4) << "the block's shadow";
    EXPECT_LT(Brightness(Seen(run, {-14, 0, 2.5f})), open * 3 / 4) << "the cart's shadow";

    block->SetPosition({12, 2, 0});
    run.Capture();
    EXPECT_NEAR(Brightness(Seen(run, {0, 0, 4.5f})), open, 6) << "none where the block stood";
    EXPECT_LT(Brightness(Seen(run, {12, 0, 4.5f})), open * 3 / 4) << "the block's, moved";
    for (int i = 0; i < 4; ++i) {
        cart->SetPosition({-14, 1, -12 + 3.0f * static_cast<float>(i)});
        run.Capture();
        const float z = -12 + 3.0f * static_cast<float>(i);
        EXPECT_LT(Brightness(Seen(run, {-14, 0, z + 2.5f})), open * 3 / 4) << "frame " << i;
    }
    EXPECT_NEAR(Brightness(Seen(run, {-14, 0, 2.5f})), open, 6) << "none where the cart stood";

    block->Hide();
    run.Capture();
    EXPECT_NEAR(Brightness(Seen(run, {12, 0, 4.5f})), open, 6) << "a hidden block throws none";
}

// Forty boxes of one mesh, in two colours, go in a handful of draw calls as
// forty instances, each with its own colour where it stands.
TEST(RenderBatches, CopiesOfAMeshAreDrawnTogetherEachInItsColour) {
    WindowedRun run;
    REQUIRE_WINDOW(run);
    Stage stage(run);
    for (int i = 0; i < 40; ++i) {
        const float x = static_cast<float>(i % 10) * 4.0f - 18.0f;
        const float z = static_cast<float>(i / 10) * 4.0f - 6.0f;
        stage.Box("Crate", {x, 0.5f, z}, {2, 1, 2},
                  i % 2 ? engine::Color{0.9f, 0.1f, 0.1f, 1} : engine::Color{0.1f, 0.1f, 0.9f, 1});
    }
    run.Capture();
    const window::FrameStats& stats = run.Game().GetRenderer().Stats();
    EXPECT_GE(stats.instances, 41);  // the crates and the ground
    EXPECT_LT(stats.drawCalls, 12) << "instances " << stats.instances;
    const Pixel blue = Seen(run, {-18, 1, -6}), red = Seen(run, {-14, 1, -6});
    EXPECT_GT(blue.b, blue.r + 60);
    EXPECT_GT(red.r, red.b + 60);
}

// The smoothing of edges changes the pixels along an edge and no others, and
// the stored setting turns it off.
TEST(RenderPost, AntiAliasingSoftensEdgesOnlyAndFollowsItsSetting) {
    WindowedRun run;
    REQUIRE_WINDOW(run);
    Stage stage(run);
    // A thin bar at a slant: its edges are stairs of pixels when not smoothed.
    engine::SceneObject* bar = stage.Box("Bar", {0, 0.5f, 0}, {30, 1, 1.5f});
    bar->SetRotation(engine::Quat::Euler(0, 17, 0));
    std::vector<Pixel> plain, smooth;
    auto grab = [&](std::vector<Pixel>& out) {
        run.Capture();
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 640; ++x) out.push_back(run.At(x, y));
    };
    ASSERT_TRUE(run.Run("set AntiAliasing int 0\n")) << run.Output();
    grab(plain);
    ASSERT_TRUE(run.Run("set AntiAliasing int 1\n")) << run.Output();
    grab(smooth);
    int changed = 0;
    for (size_t i = 0; i < plain.size(); ++i)
        if (std::abs(Brightness(plain[i]) - Brightness(smooth[i])) > 3) ++changed;
    EXPECT_GT(changed, 50) << "the bar's edges are smoothed";
    EXPECT_LT(changed, static_cast<int>(plain.size()) / 20) << "flat areas keep their pixels";
    // Far from the bar the ground is the same either way.
    EXPECT_EQ(Brightness(plain[20 * 640 + 20]), Brightness(smooth[20 * 640 + 20]));
}

// Unpicked, the view's scale on a browser's software renderer follows the
// frame rate a step at a time, over kPaceFrames frames: smaller while frames
// are slow, back up to where it started (never past it) while they are fast.
TEST(RenderPost, TheViewScaleFollowsTheFrameRateAStepAtATime) {
    window::render::FramePace pace;
    int percent = 0;
    auto run = [&](double ms, int frames, int start = 75) {
        for (int i = 0; i < frames; ++i) percent = pace.Percent(ms, start);
        return percent;
    };
    EXPECT_EQ(run(50, window::render::kPaceFrames - 1), 75) << "not before kPaceFrames frames";
    EXPECT_EQ(run(50, 1), 50) << "slow: a step smaller";
    EXPECT_EQ(run(50, window::render::kPaceFrames), 50) << "the smallest";
    EXPECT_EQ(run(30, window::render::kPaceFrames), 50) << "neither slow nor fast";
    EXPECT_EQ(run(5000, window::render::kPaceFrames * 3), 50) << "pauses say nothing";
    EXPECT_EQ(run(16, window::render::kPaceFrames), 75) << "fast: back a step";
    EXPECT_EQ(run(16, window::render::kPaceFrames), 75) << "no further than the start";
    window::render::FramePace full;
    for (int i = 0; i < 2 * window::render::kPaceFrames; ++i) percent = full.Percent(60, 100);
    EXPECT_EQ(percent, 50) << "100, then 75, then 50";
}

// At a smaller scale the view is drawn with fewer pixels and filtered up to
// the whole window: the same picture in the same place, softer at its edges.
TEST(RenderPost, AViewDrawnSmallerFillsTheWindowInItsPlace) {
    WindowedRun run;
    REQUIRE_WINDOW(run);
    Stage stage(run);
    engine::SceneObject* bar =
        stage.Box("Bar", {0, 0.5f, 0}, {30, 1, 1.5f}, engine::Color{0.9f, 0.1f, 0.1f, 1});
    bar->SetRotation(engine::Quat::Euler(0, 17, 0));
    engine::OfferViewScale(true, 100);
    std::vector<Pixel> full, half;
    auto grab = [&](std::vector<Pixel>& out) {
        run.Capture();
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 640; ++x) out.push_back(run.At(x, y));
    };
    ASSERT_TRUE(run.Run("set AntiAliasing int 0\nset ViewScale int 100\n")) << run.Output();
    grab(full);
    ASSERT_TRUE(run.Run("set ViewScale int 50\n")) << run.Output();
    grab(half);
    engine::OfferViewScale(false);
    int changed = 0;
    for (size_t i = 0; i < full.size(); ++i)
        if (std::abs(Brightness(full[i]) - Brightness(half[i])) > 3) ++changed;
    EXPECT_GT(changed, 50) << "drawn at the smaller scale";
    EXPECT_LT(changed, static_cast<int>(full.size()) / 20) << "the same picture";
    // The corners and the middle of the bar are where they were.
    for (int at : {0, 639, 359 * 640, 359 * 640 + 639})
        EXPECT_NEAR(Brightness(half[static_cast<size_t>(at)]),
                    Brightness(full[static_cast<size_t>(at)]), 9)
            << at;
    const Pixel middle = half[180 * 640 + 320];
    EXPECT_GT(middle.r, middle.g + 60) << "the bar, in its place";
}
