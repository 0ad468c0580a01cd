// Line breaking and body printing for the text command.
#include "textprint.h"

#include "utf8.h"

namespace inkwell {
namespace {

// One character of the source and where its output begins in the line.
struct Unit {
  size_t sourceBegin;
  size_t outputBegin;
};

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
      const auto [code, length] = DecodeTclUtf8(text, i);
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
      size_t chars = Utf8Length(std::string_view(line).substr(0, end));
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
