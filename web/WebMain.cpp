// web: the game's start in a browser. The saved progress is read in from
// the browser's storage first (it arrives later, from the browser's event
// loop), then the game starts as the desktop's would, on the bundled data
// files and with the phone's controls on a touch screen.
#include <emscripten.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/WebPage.h"
#include "engine/persistence.h"

namespace {

bool g_saveRead = false;

// clang-format off
EM_JS(void, ShowStartFailure, (int status), {
    if (Module.truckShowMessage)
        Module.truckShowMessage("The game could not start (status " + status + "). " +
                                "The browser console says more.");
});
// clang-format on

void StartGame() {
    std::vector<std::string> args = {
        "truckgame", "--data-dir",   engine::kBrowserDataFolder,    "--content-dir",
        "/data",     "--ads-config", "file:///data/ads-config.json"};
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

// The game's start runs on a stack of its own. Its objects live in the
// frames of app::Main, which hands the loop to the browser and is left by an
// exception that never comes back (see app/WebPage.h). On the page's own
// stack those frames would be handed out again to the next call: the
// wrappers that make C++ exceptions work reset the stack pointer as the
// exception passes. On a stack of their own, nothing else is ever put there.
constexpr size_t kGameStackBytes = 4 << 20;

// clang-format off
EM_JS(void, StartOnStack, (char* top), {
    var pageStack = stackSave();
    stackRestore(top);
    try {
        _truck_start_game();
    } catch (e) {
        stackRestore(pageStack);
        if (e !== "unwind") throw e;
        return;
    }
    stackRestore(pageStack);
});
// clang-format on

// Frames go by until the save is read in; then the game takes over the loop.
void WaitForSave() {
    if (!g_saveRead) return;
    emscripten_cancel_main_loop();
    // Never freed: the game's objects stay on it as long as the page.
    auto* stack = static_cast<char*>(std::aligned_alloc(16, kGameStackBytes));
    if (!stack) {
        ShowStartFailure(-1);
        return;
    }
    StartOnStack(stack + kGameStackBytes);
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void truck_start_game() { StartGame(); }

int main() {
    engine::StartPersistence([] { g_saveRead = true; });
    emscripten_set_main_loop(WaitForSave, 0, 1);
}
