// engine: the one reading of numbers that people and scripts type (console
// lines, operation arguments). Plain decimal only: an optional sign, digits,
// an optional fraction. Exponents (1e3), hex (0x10), inf and nan are refused
// everywhere, so a value means the same thing whichever command reads it.
#pragma once

#include <string_view>

namespace engine {

// A finite plain decimal: "12", "-0.5", "+3.", ".25".
bool ParseDecimal(std::string_view text, double& out);
// A plain integer ("-12", "+7") inside the 32-bit range; no fraction.
bool ParseInt32(std::string_view text, int& out);
// A plain decimal whose value fits a finite 32-bit float.
bool ParseFloat32(std::string_view text, float& out);

}  // namespace engine
