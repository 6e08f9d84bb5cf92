#include "app/WebPage.h"

#include <iostream>
#include <sstream>

#include "app/Console.h"
#include "app/WindowedGame.h"
#include "engine/engine.h"
#include "engine/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

namespace app::web {

namespace {

WindowedGame* g_game = nullptr;
Console* g_console = nullptr;

}  // namespace

void Attach(WindowedGame* game, Console* console) {
    g_game = game;
    g_console = console;
}

std::string RunConsoleLine(const std::string& line) {
    if (!g_console) return "the game is not running\n";
    // The console writes to the run's standard output; for this one line
    // that is caught and handed back instead.
    std::ostringstream caught;
    std::streambuf* was = std::cout.rdbuf(caught.rdbuf());
    g_console->Execute(line);
    std::cout.rdbuf(was);
    return caught.str();
}

#ifndef __EMSCRIPTEN__

bool RunsInBrowser() { return false; }
bool TouchDevice() { return false; }
void RunLoop(WindowedGame&) {}
void FrameShown(engine::Engine&) {}

#else

namespace {

bool g_firstFrame = false;
bool g_ready = false;

// clang-format off
EM_JS(int, PageHasTouch, (), {
    return (navigator.maxTouchPoints > 0 || "ontouchstart" in window) ? 1 : 0;
});

EM_JS(void, PageFirstFrame, (), {
    Module.truckFirstFrameMs = performance.now();
});

EM_JS(void, PageReady, (), {
    Module.truckReady = true;
    console.log("truck: ready");
});

EM_JS(void, PageGameOver, (), {
    if (Module.truckShowMessage)
        Module.truckShowMessage("The game has ended. Reload the page to play again.");
});
// clang-format on

void OneFrame(void* arg) {
    auto* game = static_cast<WindowedGame*>(arg);
    if (game->Tick()) return;
    emscripten_cancel_main_loop();
    game->EndRun();
    PageGameOver();
}

EM_BOOL VisibilityChanged(int, const EmscriptenVisibilityChangeEvent* ev, void*) {
    if (g_game) g_game->SetBackground(ev->hidden != 0);
    return EM_FALSE;
}

}  // namespace

bool RunsInBrowser() { return true; }

bool TouchDevice() { return PageHasTouch() != 0; }

void RunLoop(WindowedGame& game) {
    // Seen at once, not at the next frame: a hidden page gets no frames, and
    // a phone may end it there without another word.
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, VisibilityChanged);
    // 0: at the display's rate (requestAnimationFrame); 1: this call never
    // returns, and what its callers hold stays where it is.
    emscripten_set_main_loop_arg(OneFrame, &game, 0, 1);
}

void FrameShown(engine::Engine& engine) {
    if (!g_firstFrame) {
        g_firstFrame = true;
        PageFirstFrame();
    }
    if (g_ready || engine.SceneName() != "MainMenu") return;
    g_ready = true;
    engine::Log("web: the menu is up");
    PageReady();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* truck_console(const char* line) {
    // The page copies the text out before the next call.
    static std::string out;
    out = RunConsoleLine(line ? line : "");
    return out.c_str();
}

#endif

}  // namespace app::web
