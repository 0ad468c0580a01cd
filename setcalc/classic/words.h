// Word extraction and argument parsing shared by every classic command.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/text.h"

namespace setcalc::classic {

// True for the four word separators: TAB, blank, comma and equals sign.
bool isSeparator(char c);

// Removes the separators before the first word of `text`, the word itself and
// the one separator after it; returns the word (empty when none is left).
std::string takeWord(std::string& text);

using setcalc::upperCase;

// Result of a whole-number parse.
enum class NumberStatus { Ok = 0, Overflow = 1, NotADigit = 2, Empty = 3 };

// Parses an unsigned 32-bit decimal made of digits only.
NumberStatus parseWholeNumber(std::string_view word, std::uint32_t& value);

// Parses a real in decimal notation (see parseDecimal); nothing else may follow it.
inline bool parseReal(std::string_view word, double& value) { return parseDecimal(word, value); }

}  // namespace setcalc::classic
