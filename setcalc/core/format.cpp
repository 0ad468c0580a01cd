// Number formatting; the program never calls setlocale, so printf works in the C locale.
#include "core/format.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace setcalc {

std::string formatPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses up its va_list, so it measures on a copy and leaves args for the
    // second call, which writes.
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    // A failed conversion (negative) and an empty result both give an empty string; the buffer
    // holds one byte more for the terminator, which is not copied into out.
    if (needed > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        out.assign(buffer.data(), static_cast<std::size_t>(needed));
    }
    va_end(args);
    return out;
}

std::string formatF(double value) { return formatPrintf("%f", value); }

std::string padRight(const std::string& text, std::size_t width) {
    if (text.size() >= width) return text;
    return text + std::string(width - text.size(), ' ');
}

}  // namespace setcalc
