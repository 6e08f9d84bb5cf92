// app: the page around the game in a browser. The browser calls the game
// back once a display frame instead of letting a loop block; the page asks
// the game's console for its tests, learns when the menu is up, and sends
// the app to the background when it is hidden. On the desktop these answer
// "not in a browser" and do nothing.
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace app {

class Console;
class WindowedGame;

namespace web {

bool RunsInBrowser();

// A touch screen is there (the phone's controls drive the truck).
bool TouchDevice();

// Hands the running game to the browser's frame callback and gives up the
// caller's stack without unwinding it: the caller's objects stay alive for
// the callbacks, and the call never returns.
void RunLoop(WindowedGame& game);

// The console the page's Module.truckConsole(line) talks to, and the game
// whose visibility follows the page's; null detaches.
void Attach(WindowedGame* game, Console* console);

// A frame reached the screen: the first one sets Module.truckFirstFrameMs
// (the page's clock), the first menu frame tells the page the game is ready
// (Module.truckReady and the console line "truck: ready").
void FrameShown(engine::Engine& engine);

// Runs one console line as the page's tests do and returns what it printed.
std::string RunConsoleLine(const std::string& line);

}  // namespace web
}  // namespace app
