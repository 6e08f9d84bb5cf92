#include "engine/numbers.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Checks the spelling: [+-] digits [. digits], at least one digit in all.
bool PlainDecimal(std::string_view s, bool allowFraction) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (allowFraction && i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    return digits > 0 && i == s.size();
}

// from_chars takes no leading '+'.
std::string_view WithoutPlus(std::string_view s) {
    return !s.empty() && s.front() == '+' ? s.substr(1) : s;
}
}  // namespace

bool ParseDecimal(std::string_view text, double& out) {
    if (!PlainDecimal(text, true)) return false;
    std::string_view s = WithoutPlus(text);
    double v = 0;
#if defined(__cpp_lib_to_chars)
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
#else
    // The browser build's standard library reads only whole numbers with
    // from_chars. strtod reads the same plain decimal (checked above) alike:
    // a page has only the C locale.
    const std::string copy(s);
    char* end = nullptr;
    errno = 0;
    v = std::strtod(copy.c_str(), &end);
    if (errno == ERANGE || end != copy.c_str() + copy.size() || !std::isfinite(v)) return false;
#endif
    out = v;
    return true;
}

bool ParseInt32(std::string_view text, int& out) {
    if (!PlainDecimal(text, false)) return false;
    std::string_view s = WithoutPlus(text);
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    out = v;
    return true;
}

bool ParseFloat32(std::string_view text, float& out) {
    double v = 0;
    // Out of float range the conversion is undefined; such values are refused.
    if (!ParseDecimal(text, v) || std::fabs(v) > static_cast<double>(FLT_MAX)) return false;
    out = static_cast<float>(v);
    return true;
}

}  // namespace engine
