#include "app/WindowedGame.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <iomanip>
#include <ostream>

#include "app/Console.h"
#include "app/WebPage.h"
#include "content/GameData.h"
#include "content/SceneParts.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "kits/extras/Text3D.h"
#include "kits/vehicle/MobileControls.h"
#include "kits/vehicle/TruckController.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

// Taken while the program's statics are made, before main: the start that a
// player waiting for the first picture counts from.
const Clock::time_point g_processStart = Clock::now();

double MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The on-screen driving controls spring back when the finger lifts.
bool OnDrivingControls(const engine::SceneObject& o) {
    for (const engine::SceneObject* p = &o; p; p = p->Parent())
        if (p->Get<kits::MobileControls>()) return true;
    return false;
}

// CPU time of the calling thread: what the main thread spends itself, apart
// from waiting for the renderer's worker threads.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

}  // namespace

WindowedGame::WindowedGame(engine::Engine& engine, Console& console, std::ostream& out)
    : engine_(engine), console_(console), out_(out) {}

WindowedGame::~WindowedGame() {
    engine_.drawHook = nullptr;
    pad_.Close();
    audio_.Close();
    screens_.Shutdown();
    window_.Close();
}

bool WindowedGame::Open(const window::WindowOptions& options, std::string& error) {
    // The clips and the font are made on workers while the window and the
    // first frame are made here.
    audio_.MakeClips();
    screens_.PrepareFonts();
    const Clock::time_point t0 = Clock::now();
    if (!window_.Open(options, error)) return false;
    const Clock::time_point t1 = Clock::now();
    if (!renderer_.Init()) {
        error = "the renderer cannot start (see the log)";
        return false;
    }
    const Clock::time_point t2 = Clock::now();
    if (!screens_.Init(window_)) {
        error = "the screens cannot start (see the log)";
        return false;
    }
    screens_.springsBack = OnDrivingControls;
    const Clock::time_point t3 = Clock::now();
    const auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::to_string(
            std::lround(std::chrono::duration<double, std::milli>(b - a).count()));
    };
    openTimes_ = "before the window " + ms(g_processStart, t0) + " ms, window " + ms(t0, t1) +
                 " ms, renderer " + ms(t1, t2) + " ms, screens " + ms(t2, t3) + " ms";
    // Every frame the engine runs, also the console's, ends with the draw;
    // the loop's own steps draw once after the last of them.
    engine_.drawHook = [this] {
        if (inStep_) return;
        audio_.Update(engine_);
        if (++consoleFrames_ % static_cast<uint64_t>(consoleDrawInterval_) != 0) return;
        PumpEvents();
        Present();
    };
    return true;
}

void WindowedGame::SetBackground(bool background) {
    if (background == background_) return;
    background_ = background;
    // No finger or key is down on a screen nobody looks at.
    if (background) {
        keys_.ReleaseAll();
        screens_.LetGoAll(engine_);
    }
    engine_.SetAppPaused(background);
}

void WindowedGame::PumpEvents() {
    window_.PollEvents([this](const SDL_Event& ev) {
        if (watch_.HandleEvent(ev)) return;
        // A tape plays alone: a tap or a key would make it another drive.
        if (playback_) return;
        screens_.HandleEvent(engine_, ev);
        if (pad_.HandleEvent(engine_, ev)) return;
        if (ev.type == SDL_KEYDOWN && !ev.key.repeat && !screens_.Typing())
            keys_.KeyDown(engine_, ev.key.keysym.sym);
        if (ev.type == SDL_KEYUP) keys_.KeyUp(ev.key.keysym.sym);
        if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            keys_.ReleaseAll();
        // Phones' systems say when the app leaves the screen and comes back.
        if (ev.type == SDL_APP_WILLENTERBACKGROUND) SetBackground(true);
        if (ev.type == SDL_APP_DIDENTERFOREGROUND) SetBackground(false);
    });
    if (window_.CloseRequested()) engine_.GetPlatform().Quit();
}

std::vector<window::WorldText> WindowedGame::WorldTexts() const {
    std::vector<window::WorldText> out;
    for (kits::Text3D* t : engine_.FindComponents<kits::Text3D>())
        out.push_back({t->Object().Position(), t->text, t->characterSize, t->color});
    return out;
}

std::vector<window::MapMark> WindowedGame::MapMarks() const {
    std::vector<window::MapMark> out;
    using Kind = window::MapMark::Kind;
    // Only the drive has a guide to its zones, and only it has a map.
    const auto guides = engine_.FindComponents<content::ZoneGuide>();
    if (guides.empty()) return out;
    if (const content::GameData* data = content::SharedGameData())
        for (const content::PlaceData& p : data->places.places)
            out.push_back({Kind::Label, p.zone.position, {0, 0, 1}, p.name});
    if (const engine::SceneObject* zone = guides.front()->LiveZone())
        out.push_back({Kind::Destination, zone->Position(), {0, 0, 1}, {}});
    if (const kits::TruckController* truck = kits::TruckController::ActivePlayerVehicle();
        truck && truck->IsActive())
        out.push_back({Kind::Player, truck->Object().Position(), truck->Object().Forward(), {}});
    return out;
}

void WindowedGame::Present(bool swap) {
    if (drawing_ || !window_.IsOpen()) return;
    drawing_ = true;
    window_.RefreshSize();
    screens_.PlaceInsets(engine_, renderer_);
    renderer_.Draw(engine_, window_.Width(), window_.Height());
    screens_.Draw(engine_, renderer_, WorldTexts(), MapMarks());
    renderer_.EndFrame(engine_);
    if (swap) window_.Swap();
    drawing_ = false;
    if (swap) web::FrameShown(engine_);
    if (swap && !firstFrameShown_) {
        firstFrameShown_ = true;
        engine::Log("window: first frame shown " +
                    std::to_string(std::lround(MsSince(g_processStart))) + " ms after the start (" +
                    openTimes_ + ")");
        // The sound device is looked for once the player has a picture: on a
        // machine without one the search alone takes about a tenth of a
        // second. Without a device the game plays silent (the audio logs why).
        audio_.Open();
        // The pads likewise; those already plugged in arrive as "added" events.
        if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) &&
            SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            engine::Log(std::string("no game controllers: ") + SDL_GetError());
    }
}

bool WindowedGame::Screenshot(const std::string& path) {
    Present(false);
    bool ok = window_.Screenshot(path);
    window_.Swap();
    return ok;
}

void WindowedGame::Step() {
    watch_.Step();
    if (!watch_.Active() && !playback_) {
        keys_.Apply(engine_);
        if (pad_.Connected()) pad_.Apply(engine_, keys_, pad_.Read());
    }
    inStep_ = true;
    engine_.Frame(kStep);
    inStep_ = false;
}

void WindowedGame::Frame(double realSeconds) {
    PumpEvents();
    // A slow renderer (a software one draws a large screen in a few hundred
    // milliseconds) still gets the game's time at its pace: the steps are cheap
    // beside the drawing. A long stall (a breakpoint, a dragged window) is not
    // made up for: at most a quarter of a second of steps runs per frame.
    accumulator_ = std::min(accumulator_ + realSeconds, kMaxCatchUp);
    while (accumulator_ + 1e-9 >= kStep) {
        Step();
        accumulator_ -= kStep;
    }
    audio_.Update(engine_);
    Present();
}

int WindowedGame::Run(const WindowedOptions& options) {
    BeginRun(options);
    if (web::RunsInBrowser()) web::RunLoop(*this);
    while (Tick()) {
    }
    return EndRun();
}

void WindowedGame::BeginRun(const WindowedOptions& options) {
    run_ = options;
    runOk_ = true;
    runLine_ = 0;
    runStart_ = engine_.Time();
    runLast_ = Clock::now();
    web::Attach(this, &console_);
}

bool WindowedGame::Tick() {
    const WindowedOptions& options = run_;
    if (engine_.GetPlatform().QuitRequested() || console_.QuitRequested()) return false;
    if (options.hasScript) {
        if (runLine_ >= options.script.size()) return false;
        const uint64_t before = engine_.FrameCount();
        runOk_ = console_.Execute(options.script[runLine_], static_cast<int>(runLine_) + 1);
        ++runLine_;
        if (!runOk_) return false;
        // A line that did not advance time is still drawn, but takes no
        // game step: a step here that the headless console does not take
        // would make the window's drive another one than the same script's
        // without it.
        if (engine_.FrameCount() == before) {
            PumpEvents();
            audio_.Update(engine_);
            Present();
        }
        runLast_ = Clock::now();
        return true;
    }
    if (options.seconds >= 0 && engine_.Time() - runStart_ + 1e-7 >= options.seconds) return false;
    auto now = Clock::now();
    double dt = std::chrono::duration<double>(now - runLast_).count();
    runLast_ = now;
    // A run with a time limit and no display to pace it keeps game time
    // exact: one step a frame.
    if (options.seconds >= 0 && !options.window.vsync) dt = kStep;
    Frame(dt);
    return true;
}

int WindowedGame::EndRun() {
    web::Attach(nullptr, nullptr);
    const WindowedOptions& options = run_;
    bool ok = runOk_;
    if (options.benchFrames > 0 && !engine_.GetPlatform().QuitRequested()) {
        std::vector<double> ms, cpu;
        std::vector<int> calls, triangles;
        for (int i = 0; i < options.benchFrames; ++i) {
            auto t0 = Clock::now();
            const double c0 = ThreadCpuMs();
            PumpEvents();
            Step();
            Present(false);
            window_.Finish();
            window_.Swap();
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            cpu.push_back(ThreadCpuMs() - c0);
            calls.push_back(renderer_.Stats().drawCalls);
            triangles.push_back(renderer_.Stats().triangles);
        }
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        std::sort(cpu.begin(), cpu.end());
        // The small views take turns, so frames differ by a few calls.
        std::sort(calls.begin(), calls.end());
        std::sort(triangles.begin(), triangles.end());
        auto pct = [&](double p) {
            size_t i =
                std::min(sorted.size() - 1, static_cast<size_t>(p * (sorted.size() - 1) + 0.5));
            return sorted[i];
        };
        out_ << std::fixed << std::setprecision(2) << "bench: " << ms.size() << " frames at "
             << window_.Width() << "x" << window_.Height() << ", median " << pct(0.5) << " ms, p99 "
             << pct(0.99) << " ms, draw calls " << calls[calls.size() / 2] << ", mesh views "
             << renderer_.Stats().meshViews << ", instances " << renderer_.Stats().instances
             << ", triangles " << renderer_.Stats().triangles << " (median "
             << triangles[triangles.size() / 2] << "), main thread CPU median "
             << cpu[cpu.size() / 2] << " ms\n";
    }
    if (!options.screenshot.empty() && !Screenshot(options.screenshot)) {
        out_ << "cannot write the screenshot " << options.screenshot << "\n";
        ok = false;
    }
    return ok && console_.Failures() == 0 ? 0 : 1;
}

}  // namespace app
