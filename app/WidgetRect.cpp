// app: `print rect PATH`, where a widget shows: in canvas points, and on the
// screen in window points (CSS pixels in a browser), the units a page's touch
// events use. A test that taps as a finger would taps at the screen rect.
#include <SDL.h>

#include <cmath>
#include <ostream>
#include <string>

#include "app/Console.h"
#include "app/ConsoleCommands.h"
#include "engine/engine.h"
#include "engine/layout.h"

namespace app {

namespace {

// Window points per drawable pixel: below 1 on a high-density screen.
float PointsPerPixel() {
    SDL_Window* window = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GL_GetCurrentWindow() : nullptr;
    if (!window) return 1.0f;
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &pw, &ph);
    return w > 0 && pw > 0 ? static_cast<float>(w) / static_cast<float>(pw) : 1.0f;
}

std::string Whole(float v) { return std::to_string(std::lround(v)); }

bool ShowRect(Console& c, const CommandLine& a, bool) {
    if (a.size() != 3) return c.Fail("usage: print rect <path>");
    engine::SceneObject* o = c.Object(a[2]);
    if (!o) return c.Fail("no object at " + a[2]);
    if (!o->ActiveInHierarchy() || !engine::Layout::IsLaidOut(*o))
        return c.Fail(a[2] + " is not on a shown screen");
    engine::Engine& e = c.GetEngine();
    const engine::Vec2 canvas = engine::Layout::ScreenCanvas(e);
    // The part that shows: a widget scrolled half out of its view is hit
    // only there.
    const engine::CanvasRect r = engine::Layout::VisibleRectOf(*o, canvas);
    if (r.w <= 0 || r.h <= 0) return c.Fail(a[2] + " is scrolled out of sight");
    engine::Vec2 size;
    const float k =
        engine::Layout::CanvasFor(e.screenWidth, e.screenHeight, size) * PointsPerPixel();
    c.Out() << "rect " << a[2] << ": canvas " << Whole(r.x) << " " << Whole(r.y) << " "
            << Whole(r.w) << " " << Whole(r.h) << ", screen " << Whole(r.x * k) << " "
            << Whole(r.y * k) << " " << Whole(r.w * k) << " " << Whole(r.h * k) << "\n";
    return true;
}

const SubjectRegistration rectSubject{
    {"rect", "PATH",
     "(print only) where a shown widget is: canvas x y w h, then screen x y w h in window "
     "points (a browser's CSS pixels)",
     ShowRect}};

}  // namespace

}  // namespace app
