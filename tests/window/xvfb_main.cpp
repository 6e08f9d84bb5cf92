// The window tests draw with Mesa under an X server of their own: this main
// starts Xvfb on a free display (it picks one itself and tells us which),
// runs the tests and stops it. Without Xvfb the tests skip.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/window/window_fixture.h"

namespace {

pid_t StartXvfb(std::string& display) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten",
               "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return -1;
    }
    char buf[32] = {};
    ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    if (n <= 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    display = ":" + std::string(buf, static_cast<size_t>(n));
    std::fprintf(stderr, "window tests: Xvfb on %s\n", display.c_str());
    while (!display.empty() && (display.back() == '\n' || display.back() == ' '))
        display.pop_back();
    return pid;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    std::string display;
    pid_t xvfb = StartXvfb(display);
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
    if (xvfb > 0) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
    }
    return status;
}
