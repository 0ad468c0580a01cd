// Number formatting shared by every report: printf conversions in the C locale.
#pragma once

#include <string>

namespace setcalc {

// "%f" of the C runtime (six decimals; "inf", "-nan" and the like for non-finite values).
std::string formatF(double value);

// printf-style formatting into a std::string.
std::string formatPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Pads `text` with blanks on the right up to `width` characters; a longer text is kept whole.
std::string padRight(const std::string& text, std::size_t width);

}  // namespace setcalc
