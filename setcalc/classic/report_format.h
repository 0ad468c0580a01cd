// Field formats of the classic engine's reports: right-aligned whole numbers
// and fixed-point reals that widen when a number needs more room.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace setcalc::classic {

// A whole number right-aligned in `width` columns; width 0 gives one blank
// before the digits.
std::string formatWhole(std::int64_t value, int width);

// A real in fixed-point notation with `decimals` decimals, right-aligned in `width` columns.
std::string formatFixed(double value, int decimals, int width);

// a / b * 100, or -100 when b is 0.
double percentage(double a, double b);

// `text` padded with blanks on the right to 15 columns (a longer text stays whole).
std::string padName(const std::string& text);

// `text` right-aligned in `width` columns.
std::string alignRight(const std::string& text, std::size_t width);

// A banner: asterisks as wide as the title, the title, the asterisks again, an empty line.
void writeBanner(std::ostream& out, const std::string& title);

}  // namespace setcalc::classic
