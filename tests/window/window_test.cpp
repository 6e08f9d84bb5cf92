// The game in a window: what the renderer and the screens draw, and that the
// mouse and the keyboard play through the same paths as the console.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/DriveReplay.h"
#include "engine/render.h"
#include "engine/theme.h"
#include "engine/ui.h"
#include "kits/replay/ReplayOffer.h"
#include "kits/vehicle/MobileControls.h"
#include "kits/vehicle/TruckController.h"
#include "tests/temp_dir.h"
#include "tests/window/window_fixture.h"

using window_test::Pixel;
using window_test::WindowedRun;

namespace {

// The first career level, objective read: the truck waits at its spawn point.
std::string LevelStart(int weather) {
    return "set CurrentMode int 0\nset CurrentLevel int 0\nset CurrentWeather int " +
           std::to_string(weather) +
           "\nload GamePlay\nframes 2\nseconds 6\ntap ObjectivesPanel/OKButton\nframes 2\n";
}

// The first shown road surface of the scene, by its look.
std::string RoadPath(engine::Engine& e) {
    for (engine::MeshView* v : e.FindComponents<engine::MeshView>())
        if (v->mesh == "road" || v->material.name == "Asphalt") return v->Object().Path();
    return {};
}

bool Project(const window::View& view, engine::Vec3 p, int width, int height, int& x, int& y) {
    const float* m = view.viewProj;
    float cx = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float cy = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float cw = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    if (cw <= 0.05f) return false;
    x = static_cast<int>((cx / cw * 0.5f + 0.5f) * static_cast<float>(width));
    y = static_cast<int>((0.5f - cy / cw * 0.5f) * static_cast<float>(height));
    return true;
}

struct DriveLook {
    Pixel sky, road, button;
    engine::Color skySetting;
};

DriveLook LookAtTheDrive(int weather) {
    WindowedRun run;
    DriveLook look;
    if (!run.Opened()) {
        ADD_FAILURE() << "cannot open a window: " << run.Error();
        return look;
    }
    EXPECT_TRUE(run.Run(LevelStart(weather))) << run.Output();
    EXPECT_FALSE(RoadPath(run.Engine()).empty());
    // Back on the level's spawn point, in its lane of King Street.
    EXPECT_TRUE(run.Run("place Levels/Level1/SpawnPoint\nseconds 1.5\n")) << run.Output();
    run.Capture();
    look.skySetting = run.Engine().Render().sky.color;
    look.sky = run.At(320, 1);
    // The road just behind the truck, where the chase camera looks over it.
    engine::SceneObject* truck = run.Console().Truck();
    EXPECT_NE(truck, nullptr);
    if (truck) {
        const float length = truck->Get<kits::TruckController>()->spec.chassisSize.z;
        // In the truck's own lane, behind it: no painted marking is read there.
        engine::Vec3 behind = truck->Position() - truck->Forward() * (length * 0.5f + 3.0f);
        behind.y = 0.02f;
        int x = 0, y = 0;
        EXPECT_TRUE(Project(run.Game().GetRenderer().MainView(), behind, 640, 360, x, y));
        look.road = run.At(x, y);
    }
    engine::SceneObject* pause = run.Engine().Find("HUD/PauseButton");
    EXPECT_NE(pause, nullptr);
    if (pause) {
        engine::CanvasRect r = engine::Layout::RectOf(*pause, run.Game().GetScreens().CanvasSize());
        auto [x, y] = run.WindowPoint({r.x + r.w * 0.15f, r.y + r.h * 0.5f});
        look.button = run.At(x, y);
    }
    return look;
}

void PushMouse(Uint32 type, int x, int y) {
    SDL_Event ev{};
    ev.type = type;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    ev.button.x = x;
    ev.button.y = y;
    ev.button.clicks = 1;
    SDL_PushEvent(&ev);
}

void PushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event ev{};
    ev.type = type;
    ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.sym = key;
    ev.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&ev);
}

// The centre (or another point) of a widget's rect in window pixels.
std::pair<int, int> WidgetPoint(WindowedRun& run, const char* path, float fx = 0.5f,
                                float fy = 0.5f) {
    engine::SceneObject* o = run.Engine().Find(path);
    EXPECT_NE(o, nullptr) << path;
    if (!o) return {0, 0};
    engine::CanvasRect r = engine::Layout::RectOf(*o, run.Game().GetScreens().CanvasSize());
    return run.WindowPoint({r.x + r.w * fx, r.y + r.h * fy});
}

void Frames(WindowedRun& run, int n) {
    for (int i = 0; i < n; ++i) run.Game().Frame(app::WindowedGame::kStep);
}

}  // namespace

// Pixels only a working renderer gives: the sky's colour at the top, the
// road's grey behind the truck, a HUD button's fill at its rect; and rain
// changes the sky and the road.
TEST(WindowDraw, SkyRoadAndButtonPixelsAndRainChangesThem) {
    if (!window_test::gDisplay) GTEST_SKIP() << "no X server";
    const DriveLook clear = LookAtTheDrive(2);
    const DriveLook rain = LookAtTheDrive(0);

    auto near = [](int a, float b) { return std::abs(a - static_cast<int>(b * 255.0f)) <= 12; };
    EXPECT_TRUE(near(clear.sky.r, clear.skySetting.r) && near(clear.sky.g, clear.skySetting.g) &&
                near(clear.sky.b, clear.skySetting.b))
        << "sky " << clear.sky.r << "," << clear.sky.g << "," << clear.sky.b;
    for (const DriveLook* l : {&clear, &rain}) {
        const Pixel p = l->road;
        EXPECT_LT(std::abs(p.r - p.g), 25) << p.r << "," << p.g << "," << p.b;
        EXPECT_LT(std::abs(p.g - p.b), 25) << p.r << "," << p.g << "," << p.b;
        EXPECT_GT(p.r + p.g + p.b, 20);
        EXPECT_LT(p.r + p.g + p.b, 3 * 170);
        // The theme's switch, see-through over whatever is behind it: each
        // channel between the switch over black and the switch over white.
        const engine::Color lo = engine::theme::Over(engine::theme::kSwitch, {0, 0, 0, 1});
        const engine::Color hi = engine::theme::Over(engine::theme::kSwitch, {1, 1, 1, 1});
        const int px[] = {l->button.r, l->button.g, l->button.b};
        const float los[] = {lo.r, lo.g, lo.b}, his[] = {hi.r, hi.g, hi.b};
        for (int c = 0; c < 3; ++c) {
            EXPECT_GE(px[c], static_cast<int>(los[c] * 255.0f) - 6) << "the pause button's fill";
            EXPECT_LE(px[c], static_cast<int>(his[c] * 255.0f) + 6) << "the pause button's fill";
        }
    }
    auto differ = [](Pixel a, Pixel b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24;
    };
    EXPECT_TRUE(differ(clear.sky, rain.sky));
    EXPECT_TRUE(differ(clear.road, rain.road));
}

// The minimap and the mirrors are drawn into pictures of their own and shown
// from there, taking turns: each mirror looks back from its own housing, on
// its own side of the truck, so the two show different pictures; and the map
// follows the truck to another place while the game plays.
TEST(WindowDraw, SmallViewsShowTheirOwnSidesAndFollowTheTruck) {
    WindowedRun run;
    REQUIRE_WINDOW(run);
    ASSERT_TRUE(run.Run(LevelStart(2))) << run.Output();
    Frames(run, 3);
    // Pixels on a grid inside a widget's rect (its outline left out).
    auto grid = [&](const char* path) {
        std::vector<Pixel> out;
        for (int i = 1; i < 8; ++i)
            for (int j = 1; j < 8; ++j) {
                auto [x, y] = WidgetPoint(run, path, 0.1f + 0.1f * static_cast<float>(i),
                                          0.1f + 0.1f * static_cast<float>(j));
                out.push_back(run.At(x, y));
            }
        return out;
    };
    auto changed = [](const std::vector<Pixel>& a, const std::vector<Pixel>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            n += std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b) >
                 24;
        return n;
    };
    run.Capture();
    const std::vector<Pixel> left = grid("HUD/MirrorLeft"), right = grid("HUD/MirrorRight");
    EXPECT_GT(changed(left, right), 10);
    // A real view: the sky at the top of the mirror, the ground below it.
    EXPECT_GT(changed({left.front()}, {left.back()}), 0);

    // Each looks from its own side of the truck, backwards.
    engine::SceneObject* truck = run.Console().Truck();
    ASSERT_NE(truck, nullptr);
    for (const auto& [path, side] :
         {std::pair{"HUD/MirrorLeft", -1.0f}, {"HUD/MirrorRight", 1.0f}}) {
        const engine::SceneObject* mirror = run.Engine().Find(path);
        ASSERT_NE(mirror, nullptr);
        const window::View* view =
            run.Game().GetRenderer().InsetView(*mirror->Get<engine::Camera>());
        ASSERT_NE(view, nullptr) << path;
        const engine::Vec3 offset = view->eye - truck->Position();
        EXPECT_GT(side * engine::Dot(offset, truck->Right()), 0.9f) << path;
        int x = 0, y = 0;
        EXPECT_TRUE(Project(*view, truck->Position() - truck->Forward() * 20.0f, 340, 150, x, y));
        EXPECT_FALSE(Project(*view, truck->Position() + truck->Forward() * 20.0f, 340, 150, x, y));
    }
    const std::vector<Pixel> mapAtStart = grid("HUD/Minimap");

    ASSERT_TRUE(run.Run("place Levels/Level1/ParkingPoint\n")) << run.Output();
    // Fewer frames than a picture may stay unrefreshed for.
    Frames(run, 6);
    run.Capture();
    EXPECT_GT(changed(mapAtStart, grid("HUD/Minimap")), 10);
}

// The race opponent is a whole truck: seen side-on from a camera of the
// test's own, its cab door shows its blue paint, not what lies
// behind it.
TEST(WindowDraw, RaceOpponentIsDrawnWithItsBody) {
    WindowedRun run;
    REQUIRE_WINDOW(run);
    ASSERT_TRUE(
        run.Run("set CurrentMode int 0\nset CurrentLevel int 2\nset CurrentWeather int 2\n"
                "load GamePlay\nframes 2\nseconds 6\ntap ObjectivesPanel/OKButton\n"))
        << run.Output();
    engine::SceneObject* rival = run.Engine().Find("Levels/Level3/RivalTruck");
    ASSERT_NE(rival, nullptr);
    ASSERT_TRUE(rival->ActiveInHierarchy());
    // The door, under the window line.
    const engine::Vec3 middle =
        rival->Position() + engine::Vec3{0, 1.7f, 0} + rival->Forward() * 2.3f;
    {
        engine::Engine::BuildScope build(run.Engine());
        engine::SceneObject* eye = run.Engine().CreateObject("TestEye");
        auto* cam = eye->Add<engine::Camera>();
        cam->depth = 50;
        cam->fieldOfView = 40;
        const engine::Vec3 from = middle - rival->Right() * 12.0f + engine::Vec3{0, 1, 0};
        eye->SetPositionAndRotation(from, engine::Quat::LookRotation(middle - from));
    }
    run.Capture();
    int x = 0, y = 0;
    ASSERT_TRUE(Project(run.Game().GetRenderer().MainView(), middle, 640, 360, x, y));
    const Pixel p = run.At(x, y);
    EXPECT_GT(p.b, p.r + 40) << p.r << "," << p.g << "," << p.b;
    EXPECT_GT(p.b, p.g + 20) << p.r << "," << p.g << "," << p.b;
}

// From the driver's seat the road ahead shows through the windscreen: the
// pixel under the middle of the view is the road's grey, not the cab's paint
// or its dark inside.
TEST(WindowDraw, CabViewSeesTheRoadThroughTheWindscreen) {
    WindowedRun run;
    REQUIRE_WINDOW(run);
    ASSERT_TRUE(
        run.Run(LevelStart(2) + "call DrivingCamera DrivingCamera.ChangeCamera\nframes 2\n"))
        << run.Output();
    engine::SceneObject* truck = run.Console().Truck();
    ASSERT_NE(truck, nullptr);
    run.Capture();
    // A point of the lane ahead of the cab.
    const engine::Vec3 ahead =
        truck->Position() + truck->Forward() * 18.0f + engine::Vec3{0, 0.05f, 0};
    int x = 0, y = 0;
    ASSERT_TRUE(Project(run.Game().GetRenderer().MainView(), ahead, 640, 360, x, y));
    const Pixel p = run.At(x, y);
    EXPECT_LT(std::abs(p.r - p.g), 30) << p.r << "," << p.g << "," << p.b;
    EXPECT_GT(p.r + p.g + p.b, 60) << p.r << "," << p.g << "," << p.b;
}

// The minimap marks the truck with a white heading arrow where the map's
// picture shows it, and the live zone with a red marker inside the map.
TEST(WindowDraw, MinimapMarksTheTruckAndTheDestination) {
    WindowedRun run(1280, 720);  // marks big enough to hit by pixel
    REQUIRE_WINDOW(run);
    ASSERT_TRUE(run.Run(LevelStart(2))) << run.Output();
    Frames(run, 3);
    run.Capture();
    engine::SceneObject* truck = run.Console().Truck();
    engine::SceneObject* map = run.Engine().Find("HUD/Minimap");
    ASSERT_TRUE(truck && map);
    const window::View* view = run.Game().GetRenderer().InsetView(*map->Get<engine::Camera>());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->map);
    engine::CanvasRect r =
        engine::Layout::VisibleRectOf(*map, run.Game().GetScreens().CanvasSize());
    auto [x0, y0] = run.WindowPoint({r.x, r.y});
    auto [x1, y1] = run.WindowPoint({r.x + r.w, r.y + r.h});
    int u = 0, v = 0;
    ASSERT_TRUE(Project(*view, truck->Position(), x1 - x0, y1 - y0, u, v));
    // A little ahead of the truck's centre, inside the arrow's head.
    const Pixel head = run.At(x0 + u, y0 + v - 3);
    EXPECT_GT(std::min({head.r, head.g, head.b}), 200) << head.r << "," << head.g << "," << head.b;
    int red = 0;
    for (int y = y0 + 2; y < y1 - 2; ++y)
        for (int x = x0 + 2; x < x1 - 2; ++x) {
            const Pixel p = run.At(x, y);
            red += p.r > 200 && p.g < 110 && p.b < 90;
        }
    EXPECT_GT(red, 10);
}

TEST(WindowDraw, ScreenshotOfTheMenuIsAPicture) {
    WindowedRun run;
    REQUIRE_WINDOW(run);
    ASSERT_TRUE(run.Run("load MainMenu\nframes 30\n")) << run.Output();
    const testutil::TempDir folder("truck-window-test");
    const std::string path = (folder / "menu.png").string();
    ASSERT_TRUE(run.Game().Screenshot(path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

// A mouse press is a tap through the hit-test: the pause button opens the
// pause panel, Escape closes it; a press held on the gas pedal holds it, and
// it springs back when the button comes up.
TEST(WindowInput, MousePressesTapAndHoldThePedal) {
    WindowedRun run;
    REQUIRE_WINDOW(run);
    ASSERT_TRUE(run.Run(LevelStart(2))) << run.Output();
    Frames(run, 1);

    auto [px, py] = WidgetPoint(run, "HUD/PauseButton");
    PushMouse(SDL_MOUSEBUTTONDOWN, px, py);
    PushMouse(SDL_MOUSEBUTTONUP, px, py);
    Frames(run, 2);
    EXPECT_TRUE(run.Engine().Find("PausePanel")->ActiveInHierarchy());
    PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    PushKey(SDL_KEYUP, SDLK_ESCAPE);
    Frames(run, 2);
    EXPECT_FALSE(run.Engine().Find("PausePanel")->ActiveInHierarchy());

    auto* controls = run.Engine().FindComponent<kits::MobileControls>();
    ASSERT_NE(controls, nullptr);
    auto [gx, gy] = WidgetPoint(run, "RCCCanvas/Gas", 0.9f, 0.5f);
    PushMouse(SDL_MOUSEBUTTONDOWN, gx, gy);
    Frames(run, 30);
    EXPECT_GT(controls->gas, 0.8f);
    PushMouse(SDL_MOUSEBUTTONUP, gx, gy);
    Frames(run, 2);
    EXPECT_EQ(controls->gas, 0.0f);
}

// A screen that takes every input (a full-screen ad) coming up over a held
// pedal lets go of it, though the finger is still down, and the keys stop.
TEST(WindowInput, AScreenThatTakesAllInputLetsGoOfAHeldPedal) {
    WindowedRun run;
    REQUIRE_WINDOW(run);
    ASSERT_TRUE(run.Run(LevelStart(2))) << run.Output();
    Frames(run, 1);
    auto* controls = run.Engine().FindComponent<kits::MobileControls>();
    ASSERT_NE(controls, nullptr);
    auto [gx, gy] = WidgetPoint(run, "RCCCanvas/Gas", 0.9f, 0.5f);
    PushMouse(SDL_MOUSEBUTTONDOWN, gx, gy);
    Frames(run, 30);
    ASSERT_GT(controls->gas, 0.8f);
    engine::SceneObject* cover = run.Engine().CreateObject("Cover");
    auto* screen = cover->Add<engine::Screen>();
    screen->sortOrder = 1000;
    screen->takesAllInput = true;
    cover->Add<engine::RectLayout>()->Fill();
    Frames(run, 30);
    EXPECT_EQ(controls->gas, 0.0f);
    PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    PushKey(SDL_KEYUP, SDLK_ESCAPE);
    Frames(run, 2);
    EXPECT_FALSE(run.Engine().Find("PausePanel")->ActiveInHierarchy());
    PushMouse(SDL_MOUSEBUTTONUP, gx, gy);
    Frames(run, 2);
}

namespace {

// A finger at a window pixel, as SDL reports it: a share of the window.
void PushFinger(WindowedRun& run, Uint32 type, SDL_FingerID finger, int x, int y) {
    SDL_Event ev{};
    ev.type = type;
    ev.tfinger.touchId = 1;
    ev.tfinger.fingerId = finger;
    ev.tfinger.x = static_cast<float>(x) / static_cast<float>(run.Game().Window().Width());
    ev.tfinger.y = static_cast<float>(y) / static_cast<float>(run.Game().Window().Height());
    SDL_PushEvent(&ev);
    // SDL sends a finger again as the mouse; that must not press a second time.
    if (type == SDL_FINGERMOTION) return;
    SDL_Event mouse{};
    mouse.type = type == SDL_FINGERDOWN ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    mouse.button.which = SDL_TOUCH_MOUSEID;
    mouse.button.button = SDL_BUTTON_LEFT;
    mouse.button.x = x;
    mouse.button.y = y;
    SDL_PushEvent(&mouse);
}

}  // namespace

// Two thumbs at once: one holds the gas while the other steers; each lets
// go on its own, and the app leaving the screen lets go of every finger.
TEST(WindowInput, TwoFingersSteerAndHoldTheGasAtOnce) {
    WindowedRun run;
    REQUIRE_WINDOW(run);
    ASSERT_TRUE(run.Run(LevelStart(2))) << run.Output();
    Frames(run, 1);
    auto* controls = run.Engine().FindComponent<kits::MobileControls>();
    ASSERT_NE(controls, nullptr);
    auto [gx, gy] = WidgetPoint(run, "RCCCanvas/Gas", 0.9f, 0.5f);
    auto [sx, sy] = WidgetPoint(run, "RCCCanvas/Steering", 0.5f, 0.5f);
    auto [rx, ry] = WidgetPoint(run, "RCCCanvas/Steering", 0.95f, 0.5f);

    PushFinger(run, SDL_FINGERDOWN, 7, gx, gy);
    PushFinger(run, SDL_FINGERDOWN, 8, sx, sy);
    PushFinger(run, SDL_FINGERMOTION, 8, rx, ry);
    Frames(run, 30);
    EXPECT_GT(controls->gas, 0.8f);
    EXPECT_GT(controls->steer, 0.8f);

    PushFinger(run, SDL_FINGERUP, 8, rx, ry);
    Frames(run, 2);
    EXPECT_EQ(controls->steer, 0.0f);
    EXPECT_GT(controls->gas, 0.8f) << "the other thumb still holds the gas";

    PushFinger(run, SDL_FINGERDOWN, 8, rx, ry);
    Frames(run, 2);
    run.Game().SetBackground(true);
    EXPECT_TRUE(run.Engine().AppPaused());
    EXPECT_EQ(controls->gas, 0.0f);
    EXPECT_EQ(controls->steer, 0.0f);
    run.Game().SetBackground(false);
    EXPECT_FALSE(run.Engine().AppPaused());
    PushFinger(run, SDL_FINGERUP, 7, gx, gy);
    PushFinger(run, SDL_FINGERUP, 8, rx, ry);
    Frames(run, 2);
    EXPECT_EQ(controls->gas, 0.0f);
}

// E and W drive the truck exactly as the console's `engine start` and
// `drive 1 0 2` do on the same level (a small window: only the input counts).
TEST(WindowInput, KeysDriveTheTruckLikeTheConsole) {
    if (!window_test::gDisplay) GTEST_SKIP() << "no X server";
    engine::Vec3 byConsole, byKeys;
    {
        WindowedRun run(320, 180);
        ASSERT_TRUE(run.Opened()) << run.Error();
        ASSERT_TRUE(run.Run(LevelStart(2) + "engine start\ndrive 1 0 2\n")) << run.Output();
        byConsole = run.Console().Truck()->Position();
    }
    {
        WindowedRun run(320, 180);
        ASSERT_TRUE(run.Opened()) << run.Error();
        ASSERT_TRUE(run.Run(LevelStart(2))) << run.Output();
        PushKey(SDL_KEYDOWN, SDLK_e);
        PushKey(SDL_KEYUP, SDLK_e);
        PushKey(SDL_KEYDOWN, SDLK_w);
        Frames(run, 120);
        PushKey(SDL_KEYUP, SDLK_w);
        byKeys = run.Console().Truck()->Position();
    }
    EXPECT_GT(engine::Distance(byConsole, engine::Vec3{}), 0.0f);
    EXPECT_LT(engine::Distance(byConsole, byKeys), 0.05f)
        << "console " << byConsole.x << "," << byConsole.z << " keys " << byKeys.x << ","
        << byKeys.z;
}

// The complete panel's "Watch replay": the drive plays again on a store of
// its own (nothing is paid twice) through a free camera, and Escape leaves
// for the menu with the player's progress back in place.
TEST(WindowReplay, WatchingTheDriveLeavesTheProgressAlone) {
    WindowedRun run(320, 180);
    REQUIRE_WINDOW(run);
    std::ostringstream log;
    app::DriveRecording recording(run.Engine(), {}, log);
    run.Game().SetRecording(&recording);
    kits::ReplayOffer::Available() = true;
    // The first level to its end, as docs/examples/level1.txt drives it.
    const std::string script =
        LevelStart(0) +
        "tap RCCCanvas/StartEngineButton\ndrive 0.35 0 13.2\ndrive 0 0 4\nbrake 0.4 2\n"
        "drive 0.05 0.6 4\ndrive 0.1 0 7.8\ndrive 0.05 -0.7 4.5\ndrive 0.08 0 6.8\nbrake 1 2\n"
        "seconds 3\n";
    ASSERT_TRUE(run.Run(script + "expect shown CompletePanel/WatchReplayButton\n")) << run.Output();
    engine::KeyValueStore* progress = &engine::Store();
    ASSERT_EQ(progress->GetInt("TotalCoins"), 1000);

    ASSERT_TRUE(run.Run("tap CompletePanel/WatchReplayButton\n")) << run.Output();
    Frames(run, 30);
    EXPECT_EQ(run.Engine().SceneName(), "GamePlay");
    EXPECT_NE(&engine::Store(), progress);
    EXPECT_NE(run.Engine().FindComponent<kits::FreeCamera>(), nullptr);
    EXPECT_FALSE(run.Engine().Find("CompletePanel")->ActiveInHierarchy());

    PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    PushKey(SDL_KEYUP, SDLK_ESCAPE);
    Frames(run, 4);
    EXPECT_EQ(run.Engine().SceneName(), "MainMenu");
    EXPECT_EQ(&engine::Store(), progress);
    EXPECT_EQ(progress->GetInt("TotalCoins"), 1000);
    EXPECT_EQ(recording.Recorder().Last().result, kits::DriveResult::Completed);
    // Back to recording: the next drive is on tape again.
    ASSERT_TRUE(run.Run("load GamePlay\nframes 3\n")) << run.Output();
    EXPECT_TRUE(recording.Recorder().Recording());
    kits::ReplayOffer::Available() = false;
}

// Lines that take no game time (set, tap, load) must not take a step in the
// window either, or a script drives another drive there than headless.
TEST(WindowScript, AScriptDrivesTheSameDriveAsHeadless) {
    const std::string script = LevelStart(2) + "engine start\ndrive 0.6 0.2 3\n";
    auto lines = [&] {
        std::vector<std::string> out;
        std::istringstream in(script);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    };
    auto truckAt = [](engine::Engine& e) {
        const kits::TruckController* t = kits::TruckController::ActivePlayerVehicle();
        EXPECT_NE(t, nullptr);
        return std::make_pair(t ? t->Object().Position() : engine::Vec3{}, e.Time());
    };
    std::pair<engine::Vec3, double> headless;
    {
        engine::MemoryStore store;
        engine::InstallStore(&store);
        {
            engine::Engine e;
            content::RegisterScenes(e);
            std::ostringstream out;
            app::Console console(e, out);
            std::istringstream in(script);
            EXPECT_TRUE(console.Run(in)) << out.str();
            headless = truckAt(e);
        }
        engine::InstallStore(nullptr);
    }
    WindowedRun run(320, 180);
    REQUIRE_WINDOW(run);
    app::WindowedOptions options;
    options.script = lines();
    options.hasScript = true;
    ASSERT_EQ(run.Game().Run(options), 0) << run.Output();
    auto windowed = truckAt(run.Engine());
    EXPECT_EQ(windowed.second, headless.second);
    EXPECT_EQ(windowed.first.x, headless.first.x);
    EXPECT_EQ(windowed.first.z, headless.first.z);
}
