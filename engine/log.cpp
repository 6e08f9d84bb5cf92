#include "engine/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/console.h>
#endif

#include <iostream>
#include <string>

namespace engine {
namespace {
std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
}
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}
bool& Echo() {
    static bool echo = false;
    return echo;
}
// The log keeps a bounded history so a long autopilot run cannot grow it forever.
constexpr size_t kMaxLines = 100000;
}  // namespace

void Log(std::string_view line) {
    auto& lines = Lines();
    if (lines.size() >= kMaxLines) lines.erase(lines.begin(), lines.begin() + kMaxLines / 2);
    lines.emplace_back(line);
    for (LogCapture* c : Captures()) c->lines_.emplace_back(line);
#ifdef __EMSCRIPTEN__
    // A page has no terminal to ask for: every line goes to the browser's
    // console, as a plain message (the browser test fails on its errors).
    emscripten_console_log(std::string(line).c_str());
#else
    if (Echo()) std::cerr << line << '\n';
#endif
}

const std::vector<std::string>& LogLines() { return Lines(); }
void ClearLog() { Lines().clear(); }
bool LogContains(std::string_view fragment) {
    for (const auto& l : Lines())
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}
void SetLogEcho(bool echo) { Echo() = echo; }

LogCapture::LogCapture() { Captures().push_back(this); }
LogCapture::~LogCapture() { std::erase(Captures(), this); }
bool LogCapture::Contains(std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace engine
