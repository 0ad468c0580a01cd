// Word extraction and argument parsing; see words.h.
#include "classic/words.h"

namespace setcalc::classic {

bool isSeparator(char c) { return c == '\t' || c == ' ' || c == ',' || c == '='; }

std::string takeWord(std::string& text) {
    std::size_t start = 0;
    while (start < text.size() && isSeparator(text[start])) ++start;
    std::size_t end = start;
    while (end < text.size() && !isSeparator(text[end])) ++end;
    std::string word = text.substr(start, end - start);
    // One separator after the word goes with it: "  ab, c" returns "ab" and leaves " c", whose
    // blank the next call skips; a word that runs to the end erases nothing beyond it.
    text.erase(0, end < text.size() ? end + 1 : end);
    return word;
}

NumberStatus parseWholeNumber(std::string_view word, std::uint32_t& value) {
    if (word.empty()) return NumberStatus::Empty;
    std::uint64_t accumulated = 0;
    bool overflow = false;
    for (char c : word) {
        if (c < '0' || c > '9') return NumberStatus::NotADigit;
        // Accumulation stops at the first overflow so the 64-bit total cannot wrap, while the loop
        // still checks every character: "4294967296" gives Overflow, "99999999999x" gives
        // NotADigit.
        if (!overflow) {
            accumulated = accumulated * 10 + static_cast<std::uint64_t>(c - '0');
            if (accumulated > UINT32_MAX) overflow = true;
        }
    }
    if (overflow) return NumberStatus::Overflow;
    value = static_cast<std::uint32_t>(accumulated);
    return NumberStatus::Ok;
}

}  // namespace setcalc::classic
