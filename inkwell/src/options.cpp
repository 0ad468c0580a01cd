// Option table and value parsers shared by every Inkwell command.
#include "options.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace inkwell {
namespace {

// One row of the abbreviation table: the full option name, compared case-insensitively with the
// word after the dash, and the option that name selects.
struct OptionRow {
  const char* name;
  Option option;
};

// Searched in this order: the order decides which option an abbreviation names.
constexpr OptionRow kOptionTable[] = {
    {"font", Option::Font},         {"title", Option::Title},       {"header", Option::Header},
    {"footer", Option::Footer},     {"position", Option::Position}, {"colordepth", Option::Colordepth},
    {"paginate", Option::Paginate}, {"from", Option::From},         {"to", Option::To},
    {"margins", Option::Margins},   {"file", Option::File},         {"copies", Option::Copies},
    {"scale", Option::Scale},       {"pagefont", Option::Pagefont}, {"clipboard", Option::Clipboard},
    {"format", Option::Format},     {"tabwidth", Option::Tabwidth},
};

// Returns the index of the first non-blank character, or text.size() when the text is all blanks.
// The cast to unsigned char keeps bytes above 127 from reaching isspace as negative values.
size_t SkipBlanks(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  return i;
}

// The message for a number no float holds ("nan", "inf", "1e39"), or nothing.
std::optional<std::string> CheckFinite(std::string_view option, const std::string& item) {
  // The item is read with ReadNumber, so text that starts with no number reads as 0 and passes.
  // Only NaN, an infinity or a magnitude beyond the largest float yields the message; for example
  // "1e39" fits a double but exceeds about 3.4e38.
  const double v = ReadNumber(item);
  if (std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max()) return std::nullopt;
  return "Option \"" + std::string(option) + "\" takes finite numbers, not \"" + item + "\"";
}

// Fills up to four numbers of a comma-separated list, in order. The message
// for a number that is not finite, before anything is set.
std::optional<std::string> ReadNumberList(std::string_view option, std::string_view value,
                                          std::array<float, 4>& target) {
  // SplitList drops quotes, honours backslashes and never yields empty items, so "1,,2" fills only
  // the first two slots.
  std::vector<std::string> items = SplitList(value, ",");
  // This first pass checks every item that will be stored, so a bad third number leaves all four
  // slots untouched. Items past the fourth are neither checked nor stored.
  for (size_t i = 0; i < items.size() && i < target.size(); ++i) {
    if (auto error = CheckFinite(option, items[i])) return error;
  }
  // Fewer than four items leave the remaining slots as they were; for example margins "2" turns
  // {1,1,1,0.5} into {2,1,1,0.5}.
  for (size_t i = 0; i < items.size() && i < target.size(); ++i) {
    target[i] = static_cast<float>(ReadNumber(items[i]));
  }
  return std::nullopt;
}

// Enlargements beyond this leave a speck of the canvas on each page.
constexpr double kMaxScale = 1000;

// Only the text after the last dot counts, compared without case: "a.EMF" is enhanced, while
// "a.emf.bak", "a.emff" and a name with no dot are not.
bool ExtensionIsEmf(std::string_view file) {
  size_t dot = file.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string_view ext = file.substr(dot + 1);
  return ext.size() == 3 && IsPrefixNoCase(ext, "emf");
}

}  // namespace

bool IsPrefixNoCase(std::string_view word, std::string_view whole) {
  // A word longer than `whole` cannot be its prefix; after this check, indexing whole[i] stays in
  // range.
  if (word.size() > whole.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(word[i])) != std::tolower(static_cast<unsigned char>(whole[i])))
      return false;
  }
  return true;
}

// The linear scan returns the first row that matches, so an ambiguous abbreviation resolves by
// table order. "f" gives font rather than footer, from, file or format; "t" gives title; "to"
// gives To. The empty word (a bare "-") gives font.
std::optional<Option> LookupOption(std::string_view word) {
  for (const OptionRow& row : kOptionTable) {
    if (IsPrefixNoCase(word, row.name)) return row.option;
  }
  return std::nullopt;
}

// The value accumulates in a long long and stops growing once it passes INT_MAX, so it cannot
// overflow; e.g. "99999999999" gives INT_MAX and "-99999999999" gives INT_MIN. Reading stops at
// the first non-digit, so "12px" gives 12.
int ReadInteger(std::string_view text) {
  size_t i = SkipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  bool any = false;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    any = true;
    if (value <= INT_MAX) value = value * 10 + (text[i] - '0');
    ++i;
  }
  // No digit after the optional sign, as in "-", "" or "abc", gives 0.
  if (!any) return 0;
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

double ReadNumber(std::string_view text) {
  size_t i = SkipBlanks(text);
  // std::from_chars accepts a leading '-' but not '+', so one '+' is skipped here; a second sign,
  // as in "+-1" or "++1", makes the result 0.
  if (i < text.size() && text[i] == '+') {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) return 0.0;
  }
  double value = 0.0;
  // The general format takes fixed and scientific notation plus "inf" and "nan", and reads the
  // longest valid prefix, so "2.5cm" gives 2.5.
  const std::errc error =
      std::from_chars(text.data() + i, text.data() + text.size(), value, std::chars_format::general).ec;
  // Out-of-range text such as "1e400" and text that does not parse both give 0.
  if (error == std::errc::result_out_of_range) return 0.0;
  if (error != std::errc()) return 0.0;
  return value;
}

// Leading separators are skipped, and runs of separators end one element. With separators "," the
// text `1,"2,3",,4` gives {"1", "2,3", "4"}: the quote characters themselves are dropped, and a
// quoted "" adds nothing.
std::vector<std::string> SplitList(std::string_view text, std::string_view separators) {
  std::vector<std::string> elements;
  auto is_separator = [&](char c) { return separators.find(c) != std::string_view::npos; };
  size_t i = 0;
  while (i < text.size() && is_separator(text[i])) ++i;
  std::string current;
  bool quoted = false;
  while (i < text.size()) {
    char c = text[i];
    if (c == '"') {
      quoted = !quoted;
      ++i;
    } else if (c == '\\') {
      // A trailing lone backslash adds nothing; i then passes the end and the loop stops.
      if (i + 1 < text.size()) current += text[i + 1];
      i += 2;
    } else if (!quoted && is_separator(c)) {
      if (!current.empty()) elements.push_back(current);
      current.clear();
      while (i < text.size() && is_separator(text[i])) ++i;
    } else {
      current += c;
      ++i;
    }
  }
  if (!current.empty()) elements.push_back(current);
  return elements;
}

// The words from `first` are read as pairs of -name and value, in order, so a later pair overrides
// an earlier one. "-file x.emf -format wmf" ends with enhanced 0, while the reverse order lets the
// extension decide.
std::optional<std::string> ParsePrintOptions(const std::vector<std::string>& words, size_t first,
                                             PrintOptions& options) {
  for (size_t i = first; i < words.size(); i += 2) {
    const std::string& word = words[i];
    // A word in an option position that has no leading dash, or is empty, stops parsing with the
    // generic message.
    if (word.empty() || word[0] != '-') return std::string("Invalid command format!");
    std::string_view name = std::string_view(word).substr(1);
    std::optional<Option> option = LookupOption(name);
    if (!option) return "Option \"" + std::string(name) + "\" is not known!";
    // Every option takes one value word; a trailing option word has none.
    if (i + 1 >= words.size()) return "Option \"" + std::string(name) + "\" needs a value!";
    const std::string& value = words[i + 1];
    // An empty value leaves the field alone, except where the table says otherwise.
    if (value.empty() && *option != Option::Colordepth && *option != Option::Tabwidth) continue;
    switch (*option) {
      case Option::Font: options.font = value; break;
      case Option::Title: options.title = value; break;
      case Option::Header: options.header = value; break;
      case Option::Footer: options.footer = value; break;
      case Option::Position:
        if (auto error = ReadNumberList("position", value, options.position)) return error;
        break;
      case Option::Colordepth:
        // An empty value keeps the current depth, and the default -1 then becomes 24. Any depth
        // outside 1..24, such as 0 or 32, also becomes 24.
        options.colordepth = value.empty() ? options.colordepth : ReadInteger(value);
        if (options.colordepth < 1 || options.colordepth > 24) options.colordepth = 24;
        break;
      // Any case-insensitive prefix of "true", such as "t" or "TR", gives 1. Anything else,
      // including "yes" and "1", gives 0.
      case Option::Paginate: options.paginate = IsPrefixNoCase(value, "true") ? 1 : 0; break;
      case Option::From: options.from = ReadInteger(value); break;
      case Option::To: options.to = ReadInteger(value); break;
      case Option::Margins:
        if (auto error = ReadNumberList("margins", value, options.margins)) return error;
        break;
      case Option::File:
        options.file = value;
        // Each -file recomputes the enhanced flag from its extension, overriding an earlier
        // -format.
        options.enhanced = ExtensionIsEmf(value) ? 1 : 0;
        break;
      case Option::Copies: options.copies = ReadInteger(value); break;
      case Option::Scale: {
        // One factor sets only scaleX, and two set scaleX and scaleY. Any other count (none, or
        // three or more) is accepted without a message and changes nothing. Every factor is
        // checked before either field is stored.
        std::vector<std::string> items = SplitList(value, ",");
        if (items.size() == 1 || items.size() == 2) {
          for (const std::string& item : items) {
            if (auto error = CheckFinite("scale", item)) return error;
            const double factor = ReadNumber(item);
            // A factor of 0 or less shows nothing; a huge one a speck of the canvas per page.
            if (!(factor > 0 && factor <= kMaxScale))
              return "Option \"scale\" takes factors above 0 and up to 1000, not \"" + item + "\"";
          }
        }
        if (items.size() == 1) {
          options.scaleX = static_cast<float>(ReadNumber(items[0]));
        } else if (items.size() == 2) {
          options.scaleX = static_cast<float>(ReadNumber(items[0]));
          options.scaleY = static_cast<float>(ReadNumber(items[1]));
        }
        break;
      }
      case Option::Pagefont: options.pagefont = value; break;
      case Option::Clipboard:
        // Prefixes of "true" or "yes" count as on, and so does exactly "1"; "10" does not.
        options.clipboard = (IsPrefixNoCase(value, "true") || IsPrefixNoCase(value, "yes") || value == "1") ? 1 : 0;
        break;
      case Option::Format:
        // Prefix matching means "e" selects enhanced and "a" selects aldus. Selecting enhanced
        // leaves aldus as it was, while any other value, such as "wmf", clears both flags.
        if (IsPrefixNoCase(value, "enhanced")) {
          options.enhanced = 1;
        } else if (IsPrefixNoCase(value, "aldus")) {
          options.enhanced = 1;
          options.aldus = 1;
        } else {
          options.enhanced = 0;
          options.aldus = 0;
        }
        break;
      // An empty tab width is not skipped above; it sets 0.
      case Option::Tabwidth: options.tabwidth = value.empty() ? 0 : ReadInteger(value); break;
    }
  }
  return std::nullopt;
}

}  // namespace inkwell
