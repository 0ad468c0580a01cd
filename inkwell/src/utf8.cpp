// One UTF-8 decoder and encoder for text printing, canvas texts and metafiles.
#include "utf8.h"

namespace inkwell {

// A lead byte's high bits give the sequence length. 0xxxxxxx takes one byte, 110xxxxx two,
// 1110xxxx three and 11110xxx four; continuation bytes and 0xF8-0xFF get 0.
Utf8Char DecodeUtf8(std::string_view text, size_t i, Utf8HighLeads highLeads) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  size_t need = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
  if (need == 0 && lead >= 0xF8 && highLeads == Utf8HighLeads::FourByte) need = 4;
  if (need <= 1 || i + need > text.size()) return {lead, 1};
  // `0x7F >> need` keeps the lead's payload bits: 0x1F for two bytes, 0x07 for four, so a
  // 0xF8-0xFF lead read as four bytes adds only its low three bits.
  char32_t code = lead & (0x7F >> need);
  for (size_t k = 1; k < need; ++k) {
    const unsigned char next = static_cast<unsigned char>(text[i + k]);
    // One byte that is not a continuation drops the whole sequence, so the next call starts again
    // at the byte after the lead.
    if ((next & 0xC0) != 0x80) return {lead, 1};
    // For example, E2 82 AC builds 0x02, then 0x82, then 0x20AC.
    code = (code << 6) | (next & 0x3F);
  }
  return {code, need};
}

Utf8Char DecodeTclUtf8(std::string_view text, size_t i) {
  Utf8Char c = DecodeUtf8(text, i);
  if (c.code < 0xD800 || c.code > 0xDFFF) return c;
  // ED A0 BD ED B8 80 decodes to D83D and DE00, giving 0x10000 + 0xF400 + 0x200 = 0x1F600 in six
  // bytes.
  if (c.code <= 0xDBFF && i + c.length < text.size()) {
    const Utf8Char low = DecodeUtf8(text, i + c.length);
    if (low.code >= 0xDC00 && low.code <= 0xDFFF)
      return {0x10000 + ((c.code - 0xD800) << 10) + (low.code - 0xDC00), c.length + low.length};
  }
  // A lone or out-of-order surrogate gives up only its own bytes, so the sequence after it is
  // decoded on its own.
  return {0xFFFD, c.length};
}

std::vector<char32_t> Utf8CodePoints(std::string_view text, Utf8HighLeads highLeads) {
  std::vector<char32_t> codes;
  for (size_t i = 0; i < text.size();) {
    const Utf8Char c = DecodeUtf8(text, i, highLeads);
    codes.push_back(c.code);
    i += c.length;
  }
  return codes;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

size_t Utf8Length(std::string_view text) {
  size_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

std::string_view Utf8Prefix(std::string_view text, size_t count) {
  size_t i = 0;
  for (size_t seen = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      // The loop stops at the lead byte of character count + 1, so the last character kept brings
      // all its continuation bytes, and a count past the end returns the whole text.
      if (seen == count) break;
      ++seen;
    }
  }
  return text.substr(0, i);
}

}  // namespace inkwell
