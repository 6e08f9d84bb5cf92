// engine/log: the debug log, plain lines that tests and the console can read back.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Writes one plain line to the debug log.
void Log(std::string_view line);

// Every line logged since start (or the last ClearLog), oldest first.
const std::vector<std::string>& LogLines();
void ClearLog();
bool LogContains(std::string_view fragment);

// Lines are echoed to stderr when this is on (the app turns it on with --verbose).
// In the browser every line goes to its console, whatever this says.
void SetLogEcho(bool echo);

// Captures log lines for the lifetime of the object, for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<std::string>& Lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;

private:
    std::vector<std::string> lines_;
    friend void Log(std::string_view line);
};

}  // namespace engine
