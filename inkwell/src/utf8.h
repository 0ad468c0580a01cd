// UTF-8 as the package reads and writes it: decoding with each caller's rule
// for bytes that are not UTF-8, encoding, and counting characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace inkwell {

// Lead bytes 0xF8-0xFF start no UTF-8 sequence. The line breaker takes such
// a byte as a character of its own; the metafile writer has always read it
// as the lead of a four-byte sequence (its low three bits), and its files
// stay as they are.
enum class Utf8HighLeads { Alone, FourByte };

struct Utf8Char {
  char32_t code;
  size_t length;  // bytes taken, at least 1
};

// Decodes the sequence at byte `i` (i < text.size()). A byte that does not
// start a whole sequence (a continuation byte, a lead cut short by the end
// of the text or followed by a byte that does not continue it) stands for
// itself: its value as the code, length 1. Overlong forms, surrogates and
// values beyond U+10FFFF (up to U+1FFFFF) are decoded as they are written.
Utf8Char DecodeUtf8(std::string_view text, size_t i, Utf8HighLeads highLeads = Utf8HighLeads::Alone);

// As DecodeUtf8, for text from Tcl, which hands characters beyond U+FFFF over
// as a surrogate pair in two sequences: a pair is its character, a lone
// surrogate U+FFFD.
Utf8Char DecodeTclUtf8(std::string_view text, size_t i);

// The codes of `text`, one for each DecodeUtf8 step.
std::vector<char32_t> Utf8CodePoints(std::string_view text, Utf8HighLeads highLeads = Utf8HighLeads::Alone);

// Appends `code` (at most U+1FFFFF, surrogates too) in the one- to four-byte form.
void AppendUtf8(std::string& out, char32_t code);

// The characters of `text` counted by the bytes that start them (every byte
// but 10xxxxxx), as Pango counts the characters of valid text.
size_t Utf8Length(std::string_view text);

// The first `count` characters of `text`, counted as Utf8Length counts them.
std::string_view Utf8Prefix(std::string_view text, size_t count);

}  // namespace inkwell
