// Text helpers shared by both engines and the dialog layer: letter case and
// the decimal number syntax.
#pragma once

#include <string>
#include <string_view>

namespace setcalc {

// Maps a to z to A to Z; every other byte stays.
std::string upperCase(std::string_view text);

// True when `a` and `b` are equal once a to z and A to Z are taken as the same letters.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// Byte order of `a` and `b` with A to Z taken as a to z.
bool lessIgnoringCase(std::string_view a, std::string_view b);

// Parses a real in decimal notation (sign, digits, decimal point, exponent);
// a text that begins with a decimal point reads as if "0" stood before it.
// Nothing else may come before or after the number, and it must be finite.
bool parseDecimal(std::string_view text, double& value);

}  // namespace setcalc
