// game/common: texts shown a piece at a time.
#pragma once

#include <string>
#include <vector>

// Splits UTF-8 text into the steps of a typewriter that types one 16-bit text
// unit at a time. A character outside the basic plane is two units: its
// first step appends the whole character, its second appends nothing, so the
// pace per unit stays the same and the label never holds half a character.
// A malformed byte counts as one unit and is kept as it is.
inline std::vector<std::string> TypewriterSteps(const std::string& text) {
    std::vector<std::string> steps;
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        size_t len = 1;
        if (lead >= 0xF0 && lead <= 0xF4) {
            len = 4;
        } else if (lead >= 0xE0) {
            len = lead <= 0xEF ? 3 : 1;
        } else if (lead >= 0xC2) {
            len = 2;
        }
        bool whole = len > 1 && i + len <= text.size();
        for (size_t k = 1; whole && k < len; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) whole = false;
        if (!whole) len = 1;
        steps.push_back(text.substr(i, len));
        if (len == 4) steps.emplace_back();
        i += len;
    }
    return steps;
}

// The length of UTF-8 text in 16-bit text units, as a phone's text field
// counts it: one unit per character of the basic plane, two for one outside
// it. A malformed byte counts as one unit.
inline int TextUnitCount(const std::string& text) {
    int units = 0;
    for (const std::string& step : TypewriterSteps(text)) (void)step, ++units;
    return units;
}
