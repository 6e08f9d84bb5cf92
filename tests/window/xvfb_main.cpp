// The window tests draw with Mesa under an X server of their own: this main
// starts Xvfb on a free display (it picks one itself and tells us which),
// runs the tests and stops it. Without Xvfb the tests skip.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/window/window_fixture.h"
#include "tests/window/xvfb.h"

// The system's D-Bus library, which SDL's video starts, keeps a buffer for the
// life of the process; the leak checker is told so and checks everything else.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    std::string display;
    pid_t xvfb = window_test::StartXvfb(display);
    if (xvfb > 0) {
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        window_test::gDisplay = true;
    } else {
        std::fprintf(stderr, "window tests: no Xvfb, skipping\n");
    }
    // No sound card is needed: sound goes to SDL's silent driver.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    int status = RUN_ALL_TESTS();
    window_test::StopXvfb(xvfb);
    return status;
}
