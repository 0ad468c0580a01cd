// Word extraction and argument parsing; see words.h.
#include "classic/words.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace setcalc::classic {

bool isSeparator(char c) { return c == '\t' || c == ' ' || c == ',' || c == '='; }

std::string takeWord(std::string& text) {
    std::size_t start = 0;
    while (start < text.size() && isSeparator(text[start])) ++start;
    std::size_t end = start;
    while (end < text.size() && !isSeparator(text[end])) ++end;
    std::string word = text.substr(start, end - start);
    text.erase(0, end < text.size() ? end + 1 : end);
    return word;
}

std::string upperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

NumberStatus parseWholeNumber(std::string_view word, std::uint32_t& value) {
    if (word.empty()) return NumberStatus::Empty;
    std::uint64_t accumulated = 0;
    bool overflow = false;
    for (char c : word) {
        if (c < '0' || c > '9') return NumberStatus::NotADigit;
        if (!overflow) {
            accumulated = accumulated * 10 + static_cast<std::uint64_t>(c - '0');
            if (accumulated > UINT32_MAX) overflow = true;
        }
    }
    if (overflow) return NumberStatus::Overflow;
    value = static_cast<std::uint32_t>(accumulated);
    return NumberStatus::Ok;
}

bool parseReal(std::string_view word, double& value) {
    // Checked by hand so that strtod's extras (inf, nan, hexadecimal, leading
    // blanks) never count as numbers.
    std::size_t i = 0;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < word.size() && word[i] >= '0' && word[i] <= '9') ++i, ++digits;
    if (i < word.size() && word[i] == '.') {
        ++i;
        while (i < word.size() && word[i] >= '0' && word[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
        ++i;
        if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < word.size() && word[i] >= '0' && word[i] <= '9') ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    if (i != word.size()) return false;
    std::string text(word);
    if (text[0] == '.') text.insert(text.begin(), '0');
    errno = 0;
    const double parsed = std::strtod(text.c_str(), nullptr);
    // An exponent beyond the range of double gives infinity: not a usable number.
    if (!std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

}  // namespace setcalc::classic
