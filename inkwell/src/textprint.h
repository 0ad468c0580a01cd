// Breaking a text into printed lines (tabs, wrapping at the character that
// does not fit, 1024-character lines) and printing it through a PrintJob.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "printjob.h"

namespace inkwell {

constexpr size_t kPrintLineLimit = 1024;

// How wide texts are in the body font: all of a text, and every prefix of it
// ending after each of its characters.
struct LineMeasurer {
  std::function<int(std::string_view)> width;
  std::function<std::vector<int>(std::string_view)> prefixWidths;
};

struct NextLine {
  std::string line;  // UTF-8
  size_t next;       // byte position in the source where the next line starts
};

// Takes the next printable line of `text` from byte `position`: up to the
// newline (consumed), `limit` characters, or the first character that would
// make the line wider than `width`. Tabs become blanks up to the next
// multiple of `tabWidth` characters (kept as a tab when `tabWidth` is 0).
// A first character wider than `width` is returned alone, to be clipped.
NextLine NextPrintLine(std::string_view text, size_t position, int tabWidth, int width, size_t limit,
                       const LineMeasurer& measure);

// Prints the body of a document: every line of `text` through `job`, an
// empty line as one blank.
void PrintTextLines(PrintJob& job, std::string_view text);

}  // namespace inkwell
