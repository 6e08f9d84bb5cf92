// game/common: checked conversions and list look-ups. The scene's lists and
// the stored values may hold anything; these turn a value outside its range
// into a saturated number or an empty result instead of undefined behaviour.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

// Truncates toward zero, saturating at the int limits; NaN gives `nanValue`.
inline int TruncateToInt(double value, int nanValue = 0) {
    if (std::isnan(value)) return nanValue;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Bounds-checked element access for the scene's lists: nullptr (or a default)
// when the index lies outside.
template <class T>
T* ElementOrNull(std::vector<T>& list, int64_t index) {
    if (index < 0 || static_cast<uint64_t>(index) >= list.size()) return nullptr;
    return &list[static_cast<size_t>(index)];
}
template <class T>
T* PointerAt(const std::vector<T*>& list, int64_t index) {
    if (index < 0 || static_cast<uint64_t>(index) >= list.size()) return nullptr;
    return list[static_cast<size_t>(index)];
}
