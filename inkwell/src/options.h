// The option record every Inkwell command fills from its words, and the small
// parsers behind option values (number lists, integers, list splitting).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inkwell {

struct PrintOptions {
  std::optional<std::string> title;
  std::optional<std::string> header;
  std::optional<std::string> footer;
  std::string font;
  std::string pagefont = "Terminal 10";
  std::optional<std::string> file;
  std::array<float, 4> margins{1.0f, 1.0f, 1.0f, 0.5f};
  std::array<float, 4> position{0.0f, 0.0f, 0.0f, 0.0f};
  int to = 0;
  int from = 0;
  int copies = 0;
  int paginate = 1;
  int colordepth = -1;
  int clipboard = 0;
  int enhanced = 1;
  int aldus = 0;
  int tabwidth = 8;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
};

enum class Option {
  Font = 1,
  Title,
  Header,
  Footer,
  Position,
  Colordepth,
  Paginate,
  From,
  To,
  Margins,
  File,
  Copies,
  Scale,
  Pagefont,
  Clipboard,
  Format,
  Tabwidth
};

// Returns the first option, in table order, whose name starts with `word`
// (case-insensitive); nothing when none does.
std::optional<Option> LookupOption(std::string_view word);

// Applies the option words words[first..] to `options`. On failure returns the
// message for the interpreter result; fields set before the bad word keep
// their new values. Numbers that are not finite (nan, inf) are refused where
// they are read, and so are -scale factors not above 0 or above 1000.
std::optional<std::string> ParsePrintOptions(const std::vector<std::string>& words, size_t first,
                                             PrintOptions& options);

// Splits `text` into elements at any of `separators`; double quotes group,
// a backslash takes the next character literally; empty elements never appear.
std::vector<std::string> SplitList(std::string_view text, std::string_view separators);

// Reads an integer from the start of `text` (blanks, sign, digits); 0 when
// the text does not start that way. Out-of-range values saturate.
int ReadInteger(std::string_view text);

// Reads a decimal number (with fraction and exponent) from the start of `text`; 0 when none.
double ReadNumber(std::string_view text);

// True when `word` is a case-insensitive prefix of `whole` (the empty word is a prefix of anything).
bool IsPrefixNoCase(std::string_view word, std::string_view whole);

}  // namespace inkwell
