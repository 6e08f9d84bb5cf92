// web: the game's start in a browser. The saved progress is read in from
// the browser's storage first (it arrives later, from the browser's event
// loop), then the game starts as the desktop's would, on the bundled data
// files and with the phone's controls on a touch screen.
#include <emscripten.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/App.h"
#include "app/WebPage.h"

#if __has_include("engine/persistence.h")
#include "engine/persistence.h"
#define TRUCK_WEB_PERSISTENCE 1
#endif

namespace {

bool g_saveRead = false;

// clang-format off
EM_JS(void, ShowStartFailure, (int status), {
    if (Module.truckShowMessage)
        Module.truckShowMessage('The game could not start (status ' + status + '). ' +
                                'The browser console says more.');
});
// clang-format on

void StartGame() {
    std::vector<std::string> args = {"truckgame",
                                     "--data-dir",
                                     "/persist",
                                     "--content-dir",
                                     "/data",
                                     "--ads-config",
                                     "file:///data/ads-config.json"};
    if (app::web::TouchDevice()) {
        args.push_back("--platform");
        args.push_back("android");
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Returns only when the game did not get as far as its frame loop.
    const int status = app::Main(static_cast<int>(args.size()), argv.data());
    ShowStartFailure(status);
}

// Frames go by until the save is read in; then the game takes over the loop.
void WaitForSave() {
    if (!g_saveRead) return;
    emscripten_cancel_main_loop();
    StartGame();
}

}  // namespace

int main() {
#ifdef TRUCK_WEB_PERSISTENCE
    engine::StartPersistence([] { g_saveRead = true; });
#else
    mkdir("/persist", 0755);
    g_saveRead = true;
#endif
    emscripten_set_main_loop(WaitForSave, 0, 1);
}
