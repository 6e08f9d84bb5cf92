#include "engine/platform.h"

#include <cctype>

#include "engine/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;
#endif

namespace engine {

const char* PlatformName(PlatformKind k) {
    switch (k) {
        case PlatformKind::Linux:
            return "Linux";
        case PlatformKind::Android:
            return "Android";
        case PlatformKind::IPhone:
            return "IPhone";
        case PlatformKind::Windows:
            return "Windows";
        case PlatformKind::MacOS:
            return "MacOS";
    }
    return "Linux";
}

bool ParsePlatform(std::string_view name, PlatformKind& out) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::pair<const char*, PlatformKind> names[] = {
        {"linux", PlatformKind::Linux},     {"android", PlatformKind::Android},
        {"iphone", PlatformKind::IPhone},   {"ios", PlatformKind::IPhone},
        {"windows", PlatformKind::Windows}, {"macos", PlatformKind::MacOS}};
    for (auto& [n, k] : names)
        if (lower == n) {
            out = k;
            return true;
        }
    return false;
}

namespace {
#ifdef __EMSCRIPTEN__
// A page opens the address in a tab of its own, which cannot reach back.
// clang-format off
EM_JS(void, OpenInNewTab, (const char* address), {
    window.open(UTF8ToString(address), "_blank", "noopener");
});
// clang-format on
#endif

bool SafeAddress(std::string_view a) {
    if (!(a.starts_with("https://") || a.starts_with("http://"))) return false;
    for (char c : a)
        if (static_cast<unsigned char>(c) < 0x21 || c == 0x7f)
            return false;  // no spaces or controls
    return true;
}
}  // namespace

bool Platform::OpenAddress(std::string_view address) {
    if (!SafeAddress(address)) {
        Log("refused to open an address that is not a plain web address");
        return false;
    }
    opened_.emplace_back(address);
    if (!openAddresses) return true;
#ifdef __EMSCRIPTEN__
    OpenInNewTab(std::string(address).c_str());
    return true;
#else
    // posix_spawnp passes the address as one argument: no shell ever sees it.
    std::string arg(address);
    char opener[] = "xdg-open";
    char* argv[] = {opener, arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) {
        Log("could not start xdg-open");
        return true;
    }
    // Reaped without blocking the frame: the opener returns at once anyway.
    int status = 0;
    waitpid(pid, &status, WNOHANG);
    return true;
#endif
}

}  // namespace engine
