// The field reader and the value codes of data files.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "classic/data_files.h"
#include "test_names.h"

namespace setcalc::classic {
namespace {

// Every field of `text` as "text|end" with end D (delimiter), L (line) or E (input).
std::vector<std::string> fields(const std::string& text, char delimiter) {
    // The reader works on the string stream's buffer; each next() call returns one field together
    // with how that field ended.
    std::istringstream in(text);
    FieldReader reader(*in.rdbuf(), delimiter);
    std::vector<std::string> out;
    for (;;) {
        const Field field = reader.next();
        // The empty flag, not empty text, stops the loop: with no input the first field is flagged
        // empty, giving {}, while ",,\n" gives three fields whose text is empty.
        if (field.empty) break;
        const char end = field.end == FieldEnd::Delimiter ? 'D' : field.end == FieldEnd::LineEnd ? 'L' : 'E';
        // A trailing "!" marks a field with tooLong set, so the expected strings also check
        // truncation.
        out.push_back(field.text + "|" + end + (field.tooLong ? "!" : ""));
        // Nothing is read after the input ends, so a last line without a line feed gives its field
        // exactly once, as "c|E" in the Comma case.
        if (field.end == FieldEnd::InputEnd) break;
    }
    return out;
}

// One reader case: name titles the test, text is read with delimiter, and fields lists the
// expected "text|end" strings in order.
struct FieldCase {
    const char* name;
    const char* text;
    char delimiter;
    std::vector<std::string> fields;
};

class FieldReaderTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldReaderTest, ReadsFields) { EXPECT_EQ(fields(GetParam().text, GetParam().delimiter), GetParam().fields); }

// The lambda turns each case's name into its test name, so a failing case is reported by name.
INSTANTIATE_TEST_SUITE_P(
    Fields, FieldReaderTest,
    ::testing::Values(FieldCase{"Comma", "a,b\nc", ',', {"a|D", "b|L", "c|E"}},
                      FieldCase{"BlanksDroppedEverywhere", " 1 0 , x y\n", ',', {"10|D", "xy|L"}},
                      FieldCase{"EmptyFields", ",,\n", ',', {"|D", "|D", "|L"}},
                      FieldCase{"QuotedKeepsDelimitersAndBlanks", "\"a, b\",c\n", ',', {"a, b|D", "c|L"}},
                      FieldCase{"QuoteAfterBlanksOpens", "  \"x y\",1\n", ',', {"x y|D", "1|L"}},
                      FieldCase{"InnerQuoteDoesNotClose", "\"a\"b\",c\n", ',', {"a\"b|D", "c|L"}},
                      FieldCase{"EmptyQuoted", "\"\",1\n", ',', {"|D", "1|L"}},
                      FieldCase{"UnclosedQuoteRunsToLineEnd", "\"a,b\n1\n", ',', {"\"a,b|L", "1|L"}},
                      FieldCase{"OnlyFirstAndLastAreTested", "a\"b\",c\n", ',', {"a\"b\"|D", "c|L"}},
                      FieldCase{"BlankDelimiter", "1 0  1\n", ' ', {"1|D", "0|D", "|D", "1|L"}},
                      FieldCase{"BlankDelimiterQuoted", "\"a b\" 1\n", ' ', {"a b|D", "1|L"}},
                      FieldCase{"TabKeepsBlanksOut", "a b\tc\n", '\t', {"ab|D", "c|L"}},
                      FieldCase{"CarriageReturnLineEnd", "1,0\r\n1\r\n", ',', {"1|D", "0|L", "1|L"}},
                      FieldCase{"EmptyLine", "\n1\n", ',', {"|L", "1|L"}}, FieldCase{"NoInput", "", ',', {}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// With 81 sevens the first 80 are kept and the flag is set; the rest of the field is consumed, so
// the next field is still "1". A field of exactly 80 is not flagged.
TEST(FieldReader, FieldOverEightyCharactersIsFlaggedAndReadToItsEnd) {
    const std::string longField(81, '7');
    const std::vector<std::string> read = fields(longField + ",1\n", ',');
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0], std::string(80, '7') + "|D!");
    EXPECT_EQ(read[1], "1|L");
    EXPECT_EQ(fields(std::string(80, '7') + "\n", ',')[0], std::string(80, '7') + "|L");
}

// Even a quoted field of 100000 characters keeps only 80 of them: the 83 characters are the 80
// kept, "|D" and "!".
TEST(FieldReader, HugeQuotedFieldStaysBounded) {
    const std::string text = "\"" + std::string(100000, 'x') + "\",2\n";
    const std::vector<std::string> read = fields(text, ',');
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].size(), 80u + 3u);  // kept text, "|D" and the flag
    EXPECT_EQ(read[1], "2|L");
}

// After "a", skipLine discards "b,c" and returns true on reaching the line feed; after "d" it hits
// the input end at "e" and returns false.
TEST(FieldReader, SkipLineReportsTheLineFeed) {
    std::istringstream in("a,b,c\nd,e");
    FieldReader reader(*in.rdbuf(), ',');
    reader.next();
    EXPECT_TRUE(reader.skipLine());
    EXPECT_EQ(reader.next().text, "d");
    EXPECT_FALSE(reader.skipLine());
}

// Builds a non-empty Field directly, so the value codes are tested without a reader; tooLong
// forces the flag.
Field field(const std::string& text, bool tooLong = false) {
    Field f;
    f.text = text;
    f.tooLong = tooLong;
    f.empty = false;
    return f;
}

struct CodeCase {
    const char* text;
    char code;
};

class CrispCodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(CrispCodeTest, Codes) { EXPECT_EQ(crispValueCode(field(GetParam().text)), GetParam().code) << GetParam().text; }

// By these cases any whole-number spelling of 0, 1 or 2 ("00", ".0", "2.00", "1e0") gives its
// digit, "-", "x" and "5" give themselves, and anything else, including "99" and "0.5", gives '.'.
INSTANTIATE_TEST_SUITE_P(Codes, CrispCodeTest,
                         ::testing::Values(CodeCase{"0", '0'}, CodeCase{"1", '1'}, CodeCase{"-", '-'},
                                           CodeCase{"x", 'x'}, CodeCase{"5", '5'}, CodeCase{"1.0", '1'},
                                           CodeCase{"0.0", '0'}, CodeCase{"2.00", '2'}, CodeCase{".0", '0'},
                                           CodeCase{"1e0", '1'}, CodeCase{"00", '0'}, CodeCase{"0.5", '.'},
                                           CodeCase{"99", '.'}, CodeCase{"", '.'}, CodeCase{"yes", '.'},
                                           CodeCase{"1x", '.'}),
                         ::setcalc::testing::TextName([](const CodeCase& c) { return std::string(c.text); }));

// The tooLong flag makes even a valid "1" missing.
TEST(CrispCode, TooLongFieldIsMissing) { EXPECT_EQ(crispValueCode(field("1", true)), '.'); }

// 99.0 is what fuzzyValue returns for a missing value: ".", empty text, non-numbers and too-long
// fields all give it, while negative numbers pass through.
TEST(FuzzyValue, NumbersOrMissing) {
    EXPECT_EQ(fuzzyValue(field(".25")), 0.25);
    EXPECT_EQ(fuzzyValue(field("1")), 1.0);
    EXPECT_EQ(fuzzyValue(field("-0.1")), -0.1);
    EXPECT_EQ(fuzzyValue(field(".")), 99.0);
    EXPECT_EQ(fuzzyValue(field("")), 99.0);
    EXPECT_EQ(fuzzyValue(field("a")), 99.0);
    EXPECT_EQ(fuzzyValue(field("0.5", true)), 99.0);
}

}  // namespace
}  // namespace setcalc::classic
