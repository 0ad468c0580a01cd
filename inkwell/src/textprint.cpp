// Line breaking and body printing for the text command.
#include "textprint.h"

namespace inkwell {
namespace {

// One character of the source and where its output begins in the line.
struct Unit {
  size_t sourceBegin;
  size_t outputBegin;
};

// Decodes one character at `i`. Malformed bytes stand for the Latin-1
// character of the same value, so nothing is dropped.
char32_t DecodeUtf8(std::string_view text, size_t i, size_t& length) {
  unsigned char lead = static_cast<unsigned char>(text[i]);
  size_t need = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
  if (need == 1) {
    length = 1;
    return lead;
  }
  if (need == 0 || i + need > text.size()) {
    length = 1;
    return lead;
  }
  char32_t code = lead & (0x7F >> need);
  for (size_t k = 1; k < need; ++k) {
    unsigned char next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) {
      length = 1;
      return lead;
    }
    code = (code << 6) | (next & 0x3F);
  }
  length = need;
  return code;
}

// One character of the text. Tcl hands characters beyond U+FFFF over as
// UTF-8 encoded surrogate pairs: a pair becomes its character, a lone
// surrogate the replacement character.
char32_t DecodeCharacter(std::string_view text, size_t i, size_t& length) {
  char32_t code = DecodeUtf8(text, i, length);
  if (code < 0xD800 || code > 0xDFFF) return code;
  if (code <= 0xDBFF && i + length < text.size()) {
    size_t lowLength = 0;
    char32_t low = DecodeUtf8(text, i + length, lowLength);
    if (low >= 0xDC00 && low <= 0xDFFF) {
      length += lowLength;
      return 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
  }
  return 0xFFFD;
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

size_t CharacterCount(std::string_view text) {
  size_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

}  // namespace

NextLine NextPrintLine(std::string_view text, size_t position, int tabWidth, int width, size_t limit,
                       const LineMeasurer& measure) {
  // Candidates grow from a short piece, so a long source line is not laid
  // out whole for every printed line it yields.
  size_t chunk = 256;
  for (;;) {
    size_t cap = std::min(limit, chunk);
    std::string line;
    std::vector<Unit> units;
    size_t written = 0;  // characters in `line`
    size_t i = position;
    bool newline = false;
    while (i < text.size() && written < cap) {
      if (text[i] == '\n') {
        newline = true;
        break;
      }
      size_t length = 0;
      char32_t code = DecodeCharacter(text, i, length);
      units.push_back({i, line.size()});
      if (code == U'\t' && tabWidth > 0) {
        size_t t = static_cast<size_t>(tabWidth);
        size_t blanks = t - (written % t);
        for (size_t k = 0; k < blanks && written < cap; ++k, ++written) line += ' ';
      } else {
        AppendUtf8(line, code);
        ++written;
      }
      i += length;
    }
    bool capped = !newline && i < text.size() && written >= cap;
    if (units.empty()) return {std::string(), newline ? i + 1 : i};

    // Character-wise widths from one layout; the unit ending a tab's blanks
    // is the last of its blanks.
    std::vector<int> prefix = measure.prefixWidths(line);
    auto unitWidth = [&](size_t k) {  // width of the first k units
      if (k == 0) return 0;
      size_t end = k < units.size() ? units[k].outputBegin : line.size();
      size_t chars = CharacterCount(std::string_view(line).substr(0, end));
      return chars == 0 ? 0 : prefix[std::min(chars, prefix.size()) - 1];
    };
    auto exactWidth = [&](size_t k) {
      size_t end = k < units.size() ? units[k].outputBegin : line.size();
      return measure.width(std::string_view(line).substr(0, end));
    };
    // The estimate from the whole layout, then exact measurements around it
    // until k units fit and k + 1 do not. The line itself is measured last,
    // so the device still holds its layout when the line is printed.
    size_t k = 0;
    while (k < units.size() && unitWidth(k + 1) <= width) ++k;
    for (;;) {
      if (k < units.size() && exactWidth(k + 1) <= width) {
        ++k;
      } else if (k > 0 && exactWidth(k) > width) {
        --k;
      } else {
        break;
      }
    }

    if (k == units.size()) {
      if (capped && cap < limit) {
        chunk *= 4;
        continue;
      }
      return {line, newline ? i + 1 : i};
    }
    // A character wider than the whole line goes alone, clipped, so printing moves on.
    if (k == 0) k = 1;
    size_t end = k < units.size() ? units[k].outputBegin : line.size();
    return {line.substr(0, end), k < units.size() ? units[k].sourceBegin : i};
  }
}

void PrintTextLines(PrintJob& job, std::string_view text) {
  PrintDevice& device = job.device();
  const DeviceFont& font = job.bodyFont();
  LineMeasurer measure{
      [&](std::string_view s) { return device.MeasureText(font, s).cx; },
      [&](std::string_view s) { return device.PrefixWidths(font, s); },
  };
  int width = job.lineRect().right - job.lineRect().left;
  size_t position = 0;
  while (position < text.size() && text[position] != '\0') {
    NextLine next = NextPrintLine(text, position, job.tabWidth(), width, kPrintLineLimit, measure);
    position = next.next;
    job.PrintLine(next.line.empty() ? std::string_view(" ") : std::string_view(next.line));
  }
}

}  // namespace inkwell
