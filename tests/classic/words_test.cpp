// Word extraction, upper-casing and number parsing of the classic interpreter.
#include "classic/words.h"

#include <gtest/gtest.h>

#include <vector>
#include "test_names.h"

namespace setcalc::classic {
namespace {

struct WordsCase {
    const char* name;
    const char* text;
    std::vector<std::string> words;  // taken until one comes out empty
};

class TakeWordTest : public ::testing::TestWithParam<WordsCase> {};

// The loop stops at the first empty word, so a case cannot expect an empty word in the middle of
// its list; it checks the words in order.
TEST_P(TakeWordTest, SplitsAtTheFourSeparators) {
    std::string text = GetParam().text;
    std::vector<std::string> words;
    for (std::string word = takeWord(text); !word.empty(); word = takeWord(text)) words.push_back(word);
    EXPECT_EQ(words, GetParam().words);
    // The trailing separators count as consumed too: in RunsCountAsOne the final "\t\t" after B
    // must be gone, not left in the text.
    EXPECT_EQ(text, "");
}

// The separators are blank, tab, comma and equals sign; runs before a word are skipped whole.
// "~A;B*C" stays one word because '~', ';' and '*' are not among them.
INSTANTIATE_TEST_SUITE_P(Words, TakeWordTest,
                         ::testing::Values(WordsCase{"FourNames", "A B,C=D", {"A", "B", "C", "D"}},
                                           WordsCase{"RunsCountAsOne", " \t,=A ,, = B\t\t", {"A", "B"}},
                                           WordsCase{"TabSeparated", "x\ty", {"x", "y"}},
                                           WordsCase{"OtherPunctuationStays", "~A;B*C", {"~A;B*C"}},
                                           WordsCase{"Empty", "", {}}, WordsCase{"OnlySeparators", " ,=\t", {}}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Only the single separator right after a word is removed. The next call still skips the blank
// that remains, so word splitting is unaffected, but the rest of a command line, such as a file
// name, keeps its own spacing.
TEST(TakeWord, RemovesExactlyOneSeparatorAfterTheWord) {
    std::string text = "FILE  my data.csv";
    EXPECT_EQ(takeWord(text), "FILE");
    EXPECT_EQ(text, " my data.csv");  // the rest keeps its second blank
    text = "PRINT n 5 1C A ~B";
    EXPECT_EQ(takeWord(text), "PRINT");
    EXPECT_EQ(takeWord(text), "n");
    EXPECT_EQ(takeWord(text), "5");
    EXPECT_EQ(takeWord(text), "1C");
    EXPECT_EQ(text, "A ~B");
}

// Only a to z change. Digits, '-', '_', the blank and the byte 0xE9 pass through unchanged, while
// the 'z' that follows that byte still becomes 'Z'.
TEST(UpperCase, MapsOnlyAsciiLetters) { EXPECT_EQ(upperCase("minimize-x_1 \xe9z"), "MINIMIZE-X_1 \xe9Z"); }

// One parse: the word, the status expected and the value expected in the output afterwards.
struct WholeCase {
    const char* word;
    NumberStatus status;
    std::uint32_t value;
};

class WholeNumberTest : public ::testing::TestWithParam<WholeCase> {};

TEST_P(WholeNumberTest, Parses) {
    // The seed 12345 lets failing cases show that the output was not touched.
    std::uint32_t value = 12345;
    EXPECT_EQ(parseWholeNumber(GetParam().word, value), GetParam().status);
    EXPECT_EQ(value, GetParam().value);  // unchanged unless the parse succeeded
}

// Leading zeros are accepted. 4294967295 is the largest std::uint32_t, so one more overflows, as
// does a much longer run of digits. Signs and a decimal point count as non-digits, and the empty
// word has its own status.
INSTANTIATE_TEST_SUITE_P(Numbers, WholeNumberTest,
                         ::testing::Values(WholeCase{"0", NumberStatus::Ok, 0}, WholeCase{"007", NumberStatus::Ok, 7},
                                           WholeCase{"4294967295", NumberStatus::Ok, 4294967295u},
                                           WholeCase{"4294967296", NumberStatus::Overflow, 12345},
                                           WholeCase{"99999999999999999999999", NumberStatus::Overflow, 12345},
                                           WholeCase{"12a", NumberStatus::NotADigit, 12345},
                                           WholeCase{"-1", NumberStatus::NotADigit, 12345},
                                           WholeCase{"+1", NumberStatus::NotADigit, 12345},
                                           WholeCase{"1.0", NumberStatus::NotADigit, 12345},
                                           WholeCase{"", NumberStatus::Empty, 12345}),
                         ::setcalc::testing::TextName([](const WholeCase& c) { return std::string(c.word); }));

struct RealCase {
    const char* word;
    bool ok;
    double value;
};

class RealTest : public ::testing::TestWithParam<RealCase> {};

// The seed -7.0 must survive every rejected word, so a partial parse may not write the output.
TEST_P(RealTest, Parses) {
    double value = -7.0;
    EXPECT_EQ(parseReal(GetParam().word, value), GetParam().ok) << GetParam().word;
    EXPECT_EQ(value, GetParam().ok ? GetParam().value : -7.0) << GetParam().word;
}

// The whole word must be a finite decimal number: ".5", "+2." and exponents pass, but "0.5x",
// "1e", a leading blank, hex, inf, nan, a comma and "1e999" (beyond double range) are refused.
INSTANTIATE_TEST_SUITE_P(
    Reals, RealTest,
    ::testing::Values(RealCase{".5", true, 0.5}, RealCase{"0.8", true, 0.8}, RealCase{"-1", true, -1.0},
                      RealCase{"+2.", true, 2.0}, RealCase{"1e-3", true, 0.001}, RealCase{"-.25E+1", true, -2.5},
                      RealCase{"1.0", true, 1.0}, RealCase{".", false, 0}, RealCase{"", false, 0},
                      RealCase{"1e", false, 0}, RealCase{"0.5x", false, 0}, RealCase{"abc", false, 0},
                      RealCase{"inf", false, 0}, RealCase{"nan", false, 0}, RealCase{"0x10", false, 0},
                      RealCase{" 1", false, 0}, RealCase{"1e999", false, 0}, RealCase{"1,5", false, 0}),
    ::setcalc::testing::TextName([](const RealCase& c) { return std::string(c.word); }));

}  // namespace
}  // namespace setcalc::classic
