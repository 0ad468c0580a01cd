// Option words, their abbreviations and value rules; the list splitter and number readers.
#include <gtest/gtest.h>

#include "options.h"
#include "printer.h"

namespace inkwell {
namespace {

// Puts the command word and one more word in front of the option words and starts
// ParsePrintOptions at index 2, so each test lists only its options. The optional result holds the
// error message and is empty when every word was accepted.
std::optional<std::string> Parse(std::vector<std::string> optionWords, PrintOptions& options) {
  std::vector<std::string> words{"Print", ".t"};
  words.insert(words.end(), optionWords.begin(), optionWords.end());
  return ParsePrintOptions(words, 2, options);
}

// A freshly made PrintOptions. colordepth starts at -1, which the colordepth option never produces
// (it always yields 1 to 24), and from, to and copies start at 0.
TEST(InkwellOptions, DefaultsOfTheRecord) {
  PrintOptions o;
  EXPECT_FALSE(o.title || o.header || o.footer || o.file);
  EXPECT_EQ(o.font, "");
  EXPECT_EQ(o.pagefont, "Terminal 10");
  EXPECT_EQ(o.margins, (std::array<float, 4>{1.0f, 1.0f, 1.0f, 0.5f}));
  EXPECT_EQ(o.position, (std::array<float, 4>{0, 0, 0, 0}));
  EXPECT_EQ(o.from, 0);
  EXPECT_EQ(o.to, 0);
  EXPECT_EQ(o.copies, 0);
  EXPECT_EQ(o.paginate, 1);
  EXPECT_EQ(o.colordepth, -1);
  EXPECT_EQ(o.clipboard, 0);
  EXPECT_EQ(o.enhanced, 1);
  EXPECT_EQ(o.aldus, 0);
  EXPECT_EQ(o.tabwidth, 8);
  EXPECT_EQ(o.scaleX, 1.0f);
  EXPECT_EQ(o.scaleY, 1.0f);
}

struct LookupCase {
  const char* word;
  std::optional<Option> option;
};

// A word picks the first option in table order whose name it starts, ignoring case. Position
// therefore comes before Paginate and Pagefont ("p"), and Paginate before Pagefont ("pa"). The
// empty word starts every name and picks Font, the first entry. A word longer than every name it
// begins ("fonts") picks nothing.
TEST(InkwellOptions, AbbreviationsPickTheFirstOptionInTableOrder) {
  const LookupCase cases[] = {
      {"f", Option::Font},
      {"fo", Option::Font},
      {"fon", Option::Font},
      {"FONT", Option::Font},
      {"", Option::Font},
      {"p", Option::Position},
      {"pa", Option::Paginate},
      {"pag", Option::Paginate},
      {"page", Option::Pagefont},
      {"t", Option::Title},
      {"to", Option::To},
      {"ta", Option::Tabwidth},
      {"fr", Option::From},
      {"fi", Option::File},
      {"c", Option::Colordepth},
      {"cop", Option::Copies},
      {"cl", Option::Clipboard},
      {"form", Option::Format},
      {"m", Option::Margins},
      {"s", Option::Scale},
      {"h", Option::Header},
      // "foo" starts "footer", the first option it is a prefix of.
      {"foo", Option::Footer},
      {"fox", std::nullopt},
      {"fonts", std::nullopt},
      {"x", std::nullopt},
  };
  // Streaming the word names the failing case.
  for (const LookupCase& c : cases) EXPECT_EQ(LookupOption(c.word), c.option) << c.word;
}

TEST(InkwellOptions, WordErrors) {
  PrintOptions o;
  // A word without a leading '-' where an option is expected is a format error.
  EXPECT_EQ(Parse({"font", "Arial"}, o), "Invalid command format!");
  // The message shows the word without its dash.
  EXPECT_EQ(Parse({"-fox", "Arial"}, o), "Option \"fox\" is not known!");
  EXPECT_EQ(Parse({"-f"}, o), "Option \"f\" needs a value!");
  // Fields set before the bad word keep their values.
  PrintOptions p;
  // Parsing stops at the first bad word: "-f" before it has already set font, and "-title" after
  // it is never reached.
  EXPECT_EQ(Parse({"-f", "Arial", "-zz", "1", "-title", "T"}, p), "Option \"zz\" is not known!");
  EXPECT_EQ(p.font, "Arial");
  EXPECT_FALSE(p.title);
}

// An unrecognised flag value is not an error and sets the flag to 0. paginate is set to 1 only by
// "t", "TR" or "true", so "yes", "1" and "trues" give 0. clipboard is also set to 1 by "1", "y"
// and "YES", but "10" and "no" give 0.
TEST(InkwellOptions, FlagValues) {
  struct Case {
    const char* option;
    const char* value;
    int expected;
  } cases[] = {
      {"-paginate", "t", 1},   {"-paginate", "TR", 1}, {"-paginate", "true", 1},  {"-paginate", "false", 0},
      {"-paginate", "yes", 0}, {"-paginate", "1", 0},  {"-paginate", "trues", 0}, {"-clipboard", "1", 1},
      {"-clipboard", "y", 1},  {"-clipboard", "T", 1}, {"-clipboard", "YES", 1},  {"-clipboard", "10", 0},
      {"-clipboard", "no", 0},
  };
  for (const Case& c : cases) {
    PrintOptions o;
    o.clipboard = 5;  // so that a value of 0 is seen to be set
    o.paginate = 5;
    // Every value here is accepted, even when it turns the flag off.
    ASSERT_FALSE(Parse({c.option, c.value}, o));
    EXPECT_EQ(std::string(c.option) == "-paginate" ? o.paginate : o.clipboard, c.expected)
        << c.option << " " << c.value;
  }
}

// "e" and "ENH" set enhanced only, and "a" sets both enhanced and aldus. Any other format, even
// "EMF", clears both. A file name ending ".emf" in any case sets enhanced only, and any other
// ending clears both; only the last extension counts ("a.emf.wmf"). Whichever of -format and -file
// comes last decides.
TEST(InkwellOptions, FormatAndFileDecideTheMetafileKind) {
  struct Case {
    std::vector<std::string> words;
    int enhanced, aldus;
  } cases[] = {
      {{"-format", "e"}, 1, 0},
      {{"-format", "ENH"}, 1, 0},
      {{"-format", "a"}, 1, 1},
      {{"-format", "EMF"}, 0, 0},
      {{"-format", "wmf"}, 0, 0},
      {{"-format", "a", "-format", "wmf"}, 0, 0},
      {{"-file", "pic.Emf"}, 1, 0},
      {{"-file", "pic.wmf"}, 0, 0},
      {{"-file", "pic"}, 0, 0},
      {{"-file", "a.emf.wmf"}, 0, 0},
      {{"-format", "wmf", "-file", "pic.emf"}, 1, 0},
      {{"-file", "pic.emf", "-format", "wmf"}, 0, 0},
  };
  for (const Case& c : cases) {
    PrintOptions o;
    ASSERT_FALSE(Parse(c.words, o));
    // Only the first two words are shown, which is enough to tell the cases apart.
    EXPECT_EQ(o.enhanced, c.enhanced) << c.words[0] << " " << c.words[1];
    EXPECT_EQ(o.aldus, c.aldus) << c.words[0] << " " << c.words[1];
  }
  PrintOptions o;
  // The file name is stored as given, with its directory.
  ASSERT_FALSE(Parse({"-file", "out/pic.wmf"}, o));
  EXPECT_EQ(o.file, "out/pic.wmf");
}

// Values from 1 to 24 are kept, and everything else becomes 24. The number is read from the
// value's leading digits, so "8bit" gives 8 and "" reads as 0 and becomes 24.
TEST(InkwellOptions, ColordepthRange) {
  struct Case {
    const char* value;
    int expected;
  } cases[] = {{"0", 24}, {"99", 24}, {"", 24}, {"4", 4}, {"1", 1}, {"24", 24}, {"25", 24}, {"-3", 24}, {"8bit", 8}};
  for (const Case& c : cases) {
    PrintOptions o;
    ASSERT_FALSE(Parse({"-colordepth", c.value}, o));
    EXPECT_EQ(o.colordepth, c.expected) << c.value;
  }
}

TEST(InkwellOptions, NumberLists) {
  PrintOptions o;
  // SplitList drops the empty item, so "0.5,,2" fills only the first two margins; the last two
  // keep 1.0 and 0.5.
  ASSERT_FALSE(Parse({"-margins", "0.5,,2"}, o));
  EXPECT_EQ(o.margins, (std::array<float, 4>{0.5f, 2.0f, 1.0f, 0.5f}));
  // A fifth item is ignored, and exponents are read ("2e1" is 20).
  ASSERT_FALSE(Parse({"-position", "1.5,2e1,-3,4,5"}, o));
  EXPECT_EQ(o.position, (std::array<float, 4>{1.5f, 20.0f, -3.0f, 4.0f}));

  PrintOptions s;
  // One factor sets scaleX only.
  ASSERT_FALSE(Parse({"-scale", "2"}, s));
  EXPECT_EQ(s.scaleX, 2.0f);
  EXPECT_EQ(s.scaleY, 1.0f);
  ASSERT_FALSE(Parse({"-scale", "2,3,4"}, s));
  EXPECT_EQ(s.scaleX, 2.0f);
  EXPECT_EQ(s.scaleY, 1.0f);
  // Two factors set scaleX and scaleY in that order.
  ASSERT_FALSE(Parse({"-scale", "0.5,3"}, s));
  EXPECT_EQ(s.scaleX, 0.5f);
  EXPECT_EQ(s.scaleY, 3.0f);
}

// Numbers no float holds are refused where they are read, naming the option
// and the value, and leave the option as it was.
TEST(InkwellOptions, NumbersThatAreNotFinite) {
  struct Case {
    std::vector<std::string> words;
    const char* message;
  };
  const Case cases[] = {
      {{"-margins", "nan"}, "Option \"margins\" takes finite numbers, not \"nan\""},
      {{"-margins", "1,inf"}, "Option \"margins\" takes finite numbers, not \"inf\""},
      {{"-margins", "1e30,-NaN"}, "Option \"margins\" takes finite numbers, not \"-NaN\""},
      {{"-margins", "1e39"}, "Option \"margins\" takes finite numbers, not \"1e39\""},
      {{"-position", "0,-infinity"}, "Option \"position\" takes finite numbers, not \"-infinity\""},
      {{"-scale", "nan"}, "Option \"scale\" takes finite numbers, not \"nan\""},
      {{"-scale", "2,inf"}, "Option \"scale\" takes finite numbers, not \"inf\""},
  };
  for (const Case& c : cases) {
    PrintOptions o;
    // The whole option is refused, not just the bad item: after "1e30,-NaN" the first margin is
    // still 1, not 1e30. 1e39 is past the largest float and counts as not finite.
    EXPECT_EQ(Parse(c.words, o), c.message) << c.words[1];
    EXPECT_EQ(o.margins, (std::array<float, 4>{1.0f, 1.0f, 1.0f, 0.5f})) << c.words[1];
    EXPECT_EQ(o.position, (std::array<float, 4>{0, 0, 0, 0})) << c.words[1];
    EXPECT_EQ(o.scaleX, 1.0f) << c.words[1];
    EXPECT_EQ(o.scaleY, 1.0f) << c.words[1];
  }
  // Large but finite margins are read; whether they fit is the page's question.
  PrintOptions o;
  ASSERT_FALSE(Parse({"-margins", "1e30,1e30,1e30,1e30"}, o));
  EXPECT_EQ(o.margins[0], 1e30f);
}

// A factor must satisfy 0 < f <= 1000. The message quotes the factor that failed, not the whole
// value ("2,0" names "0"). "abc" reads as 0 and is refused.
TEST(InkwellOptions, ScaleFactorsAboveZeroUpTo1000) {
  // The value, and the factor of it that is refused.
  const std::pair<const char*, const char*> cases[] = {
      {"0", "0"}, {"-1", "-1"}, {"1000.5", "1000.5"}, {"1e30", "1e30"}, {"abc", "abc"}, {"2,0", "0"}, {"0.5,-2", "-2"}};
  for (const auto& [value, factor] : cases) {
    PrintOptions o;
    EXPECT_EQ(Parse({"-scale", value}, o),
              "Option \"scale\" takes factors above 0 and up to 1000, not \"" + std::string(factor) + "\"")
        << value;
    // scaleX stays 1 even when its own factor was good ("2,0").
    EXPECT_EQ(o.scaleX, 1.0f) << value;
  }
  PrintOptions o;
  // Both ends are accepted: 1000 exactly, and 0.001, which is above zero.
  ASSERT_FALSE(Parse({"-scale", "1000,0.001"}, o));
  EXPECT_EQ(o.scaleX, 1000.0f);
  EXPECT_EQ(o.scaleY, 0.001f);
}

TEST(InkwellOptions, IntegersTabwidthAndEmptyValues) {
  PrintOptions o;
  // Integers are read from the leading number after spaces and a sign: " +3x" gives 3, and "abc"
  // gives 0.
  ASSERT_FALSE(Parse({"-from", " +3x", "-to", "-7", "-copies", "abc", "-tabwidth", "4"}, o));
  EXPECT_EQ(o.from, 3);
  EXPECT_EQ(o.to, -7);
  EXPECT_EQ(o.copies, 0);
  EXPECT_EQ(o.tabwidth, 4);
  // An empty tabwidth value sets 0, unlike the empty values below, which leave their fields alone.
  ASSERT_FALSE(Parse({"-tabwidth", ""}, o));
  EXPECT_EQ(o.tabwidth, 0);
  // An empty value leaves other fields alone; a later text value replaces an earlier one.
  ASSERT_FALSE(Parse({"-title", "A", "-title", "B", "-from", "", "-font", "", "-paginate", ""}, o));
  EXPECT_EQ(o.title, "B");
  EXPECT_EQ(o.from, 3);
  EXPECT_EQ(o.font, "");
  EXPECT_EQ(o.paginate, 1);
  ASSERT_FALSE(Parse({"-pagefont", "Arial 8", "-header", "%p", "-footer", "x"}, o));
  EXPECT_EQ(o.pagefont, "Arial 8");
  EXPECT_EQ(o.header, "%p");
  EXPECT_EQ(o.footer, "x");
}

TEST(InkwellOptions, SplitList) {
  using V = std::vector<std::string>;
  // The second argument is a set of separator characters. Empty items are dropped wherever they
  // fall.
  EXPECT_EQ(SplitList("a,,b", ","), (V{"a", "b"}));
  EXPECT_EQ(SplitList(",,a,b,,", ","), (V{"a", "b"}));
  // Double quotes keep a separator inside one item and are removed.
  EXPECT_EQ(SplitList("\"Courier New\" 10 bold", " ,"), (V{"Courier New", "10", "bold"}));
  // A backslash takes the next character literally, whether it is a separator or a quote.
  EXPECT_EQ(SplitList("a\\ b c", " "), (V{"a b", "c"}));
  EXPECT_EQ(SplitList("a\\\"b", " "), (V{"a\"b"}));
  // An empty text, or one made only of separators, gives no items.
  EXPECT_EQ(SplitList("", ","), V{});
  EXPECT_EQ(SplitList("   ", " "), V{});
}

TEST(InkwellOptions, NumberReaders) {
  // ReadInteger skips leading spaces, stops at the first non-digit and gives 0 when no number
  // starts the text. Values past the int range clamp to 2147483647.
  EXPECT_EQ(ReadInteger("42"), 42);
  EXPECT_EQ(ReadInteger("  -5abc"), -5);
  EXPECT_EQ(ReadInteger("x5"), 0);
  EXPECT_EQ(ReadInteger("99999999999"), 2147483647);
  // ReadNumber reads the leading decimal number, with sign, leading dot and exponent, and gives
  // 0.0 when there is none.
  EXPECT_DOUBLE_EQ(ReadNumber(" 0.25in"), 0.25);
  EXPECT_DOUBLE_EQ(ReadNumber("+1e2"), 100.0);
  EXPECT_DOUBLE_EQ(ReadNumber("-.5"), -0.5);
  EXPECT_DOUBLE_EQ(ReadNumber("abc"), 0.0);
}

TEST(InkwellOptions, PrintToAnswers) {
  // "pdf:" gives a file target, with everything after the colon kept verbatim, spaces included.
  auto file = ParsePrintTo("pdf:/tmp/a b.pdf");
  ASSERT_TRUE(std::holds_alternative<PrinterChoice>(file));
  EXPECT_EQ(std::get<PrinterChoice>(file).kind, PrinterChoice::Kind::File);
  EXPECT_EQ(std::get<PrinterChoice>(file).target, "/tmp/a b.pdf");
  auto queue = ParsePrintTo("queue:office");
  ASSERT_TRUE(std::holds_alternative<PrinterChoice>(queue));
  EXPECT_EQ(std::get<PrinterChoice>(queue).kind, PrinterChoice::Kind::Queue);
  EXPECT_EQ(std::get<PrinterChoice>(queue).target, "office");
  // Only the exact lower-case word "cancel" cancels.
  EXPECT_TRUE(std::holds_alternative<PrintCancelled>(ParsePrintTo("cancel")));
  // An empty path or queue name, a differently cased keyword, another prefix, or an empty value
  // each give an error text quoting the value.
  for (const char* bad : {"pdf:", "queue:", "Cancel", "file:/x", ""}) {
    auto answer = ParsePrintTo(bad);
    ASSERT_TRUE(std::holds_alternative<std::string>(answer)) << bad;
    EXPECT_EQ(std::get<std::string>(answer),
              "INKWELL_PRINT_TO is \"" + std::string(bad) + "\", not pdf:PATH, queue:NAME or cancel");
  }
}

}  // namespace
}  // namespace inkwell
