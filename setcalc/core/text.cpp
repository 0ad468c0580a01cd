// Text helpers; see text.h.
#include "core/text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace setcalc {

namespace {

// ASCII only: the program never sets a locale, and names are compared byte by byte.
char lowerLetter(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string upperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return lowerLetter(x) == lowerLetter(y); });
}

bool lessIgnoringCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(lowerLetter(x)) < static_cast<unsigned char>(lowerLetter(y));
    });
}

bool parseDecimal(std::string_view text, double& value) {
    // Checked by hand so that strtod's extras (inf, nan, hexadecimal, leading
    // blanks) never count as numbers.
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    if (i != text.size()) return false;
    std::string copy(text);
    if (copy[0] == '.') copy.insert(copy.begin(), '0');
    errno = 0;
    const double parsed = std::strtod(copy.c_str(), nullptr);
    // An exponent beyond the range of double gives infinity: not a usable number.
    if (!std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

}  // namespace setcalc
