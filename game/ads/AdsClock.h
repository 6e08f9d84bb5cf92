// game/ads: the local time that app-open ads expire by. Tests and the
// console move it forward instead of waiting four hours.
#pragma once

#include <chrono>

class AdsClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    static TimePoint Now() { return std::chrono::system_clock::now() + Offset(); }
    static void Forward(std::chrono::seconds by) { Offset() += by; }
    static void ResetOffset() { Offset() = {}; }

private:
    static std::chrono::seconds& Offset() {
        static std::chrono::seconds offset{0};
        return offset;
    }
};
