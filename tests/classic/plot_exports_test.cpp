// Format words, fitted memberships, XML escaping and the outcome
// classification table, with values worked out by hand.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "classic/outcome_classification.h"
#include "classic/plot_exports.h"
#include "classic/svg_plot.h"
#include "classic_test_tables.h"

namespace setcalc::classic {
namespace {

using testing::crispTable;

// One parameter row: name becomes the instance's test name, word is the text given to
// plotFormatFromWord, and format is the value it must return.
struct FormatRow {
    const char* name;
    const char* word;
    PlotFormat format;
};

class PlotFormatTest : public ::testing::TestWithParam<FormatRow> {};

// Mixed-case words such as "GnuPlot", "Ox" and "Svg" must map like their lower-case forms. "spss."
// and the empty word must map to Other, so the whole word has to match a known format.
TEST_P(PlotFormatTest, WordIsUpperCasedBeforeItIsCompared) {
    EXPECT_EQ(plotFormatFromWord(GetParam().word), GetParam().format);
}

// The generator returns each row's name, and Google Test appends it to the test name. The names
// must therefore be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Words, PlotFormatTest,
    ::testing::Values(FormatRow{"csv", "csv", PlotFormat::Csv}, FormatRow{"gnuplot", "GnuPlot", PlotFormat::Gnuplot},
                      FormatRow{"ox", "Ox", PlotFormat::Ox}, FormatRow{"rda", "RDA", PlotFormat::Rda},
                      FormatRow{"spss", "spss", PlotFormat::Spss}, FormatRow{"stata", "stata", PlotFormat::Stata},
                      FormatRow{"svg", "Svg", PlotFormat::Svg}, FormatRow{"unknown", "spss.", PlotFormat::Other},
                      FormatRow{"none", "", PlotFormat::Other}),
    [](const auto& row) { return std::string(row.param.name); });

// Conditions A, B, C; the case has A .3, B .8, C .55.
TEST(PlotExportsTest, MembershipsOfTheNecessaryConditionsAndTheSolution) {
    auto table = std::make_unique<ClassicTable>(true, false);
    table->setConditionNames({"A", "B", "C"});
    // Scores use a 0 to 100 scale indexed by condition position, so 30 stands for A's .3 and 55
    // for C's .55.
    FuzzyRow row;
    row.conditionScores[0] = 30;
    row.conditionScores[1] = 80;
    row.conditionScores[2] = 55;
    MinResult result(table.get());
    EXPECT_EQ(necessaryMembership(row, result), 100);  // no necessary condition
    EXPECT_EQ(solutionMembership(row, result), 0);     // no implicant

    // Bit i of a mask is condition i, with A as bit 0. necessaryAbsent scores the negation as 100
    // minus the score, which gives min(55, 100 - 30) = 55.
    result.necessaryPresent = 0b100;                  // C
    result.necessaryAbsent = 0b001;                   // ~A
    EXPECT_EQ(necessaryMembership(row, result), 55);  // min(.55, 1 - .3)

    PrimeImplicant notBandC;  // ~B*C: min(.2, .55)
    notBandC.zeros = 0b010;
    notBandC.ones = 0b100;
    PrimeImplicant aAndB;  // A*B: min(.3, .8)
    aAndB.ones = 0b011;
    result.addImplicant(notBandC);
    result.addImplicant(aAndB);
    // The solution membership is the largest term membership: ~B*C gives 20 and A*B gives 30, so
    // the result is 30. With no implicant at all it was 0.
    EXPECT_EQ(solutionMembership(row, result), 30);
}

struct EscapeRow {
    const char* name;
    std::string text;
    std::string escaped;
};

class EscapeXmlTest : public ::testing::TestWithParam<EscapeRow> {};

// Each row passes its text to escapeXml and compares the whole returned string.
TEST_P(EscapeXmlTest, TextComesOutWellFormed) { EXPECT_EQ(escapeXml(GetParam().text), GetParam().escaped); }

INSTANTIATE_TEST_SUITE_P(Texts, EscapeXmlTest,
                         ::testing::Values(EscapeRow{"plain", "Rich*~Old", "Rich*~Old"},
                                           EscapeRow{"markup", "a<b&c>\"'", "a&lt;b&amp;c&gt;&quot;&apos;"},
                                           EscapeRow{"two_byte_utf8", "caf\xC3\xA9", "caf\xC3\xA9"},
                                           EscapeRow{"four_byte_utf8", "\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80!"},
                                           EscapeRow{"latin1_byte", "caf\xE9", "caf?"},
                                           EscapeRow{"cut_sequence", "a\xC3", "a?"},
                                           EscapeRow{"overlong", "\xC0\xAF", "??"},
                                           EscapeRow{"surrogate", "\xED\xA0\x80", "???"},
                                           EscapeRow{"not_a_character", "\xEF\xBF\xBF", "???"},
                                           EscapeRow{"controls", std::string("a\x01\tb\x7F") + '\0', "a?\tb??"}),
                         [](const auto& row) { return std::string(row.param.name); });

// A crisp table over A: row A (class 1, two cases of outcome 1) and row ~A
// (class 0, one case of outcome 0). The empty implicant covers both rows, so
// nothing is predicted 0: that column's percentages are blank. Observed 0,
// predicted 1: 1 of 3 (33.3 %); observed 1, predicted 1: 2 of 3 (66.7 %).
TEST(PlotExportsTest, ClassificationTableLeavesAnEmptyColumnBlank) {
    auto table = crispTable({"A"});
    ConfigRow present;
    present.ones = 1;
    present.outcomes = outcomeBit(kOutcome1);
    // cases holds a count per outcome slot: here two cases in the outcome 1 slot. The absent row's
    // single case sits in the outcome 0 slot.
    present.cases = {0, 2, 0};
    present.codeClass = kClass1;
    ConfigRow absent;
    absent.zeros = 1;
    absent.outcomes = outcomeBit(kOutcome0);
    absent.cases = {1, 0, 0};
    absent.codeClass = kClass0;
    table->placeCrispRow(present);
    table->placeCrispRow(absent);
    MinResult result(table.get());
    result.oneMatrixClasses = 1u << kClass1;
    result.addImplicant(PrimeImplicant{});

    std::ostringstream out;
    printOutcomeClassificationTable(out, result);

    // Every cell is nine characters wide and right-aligned. The blank fills the empty predicted-0
    // percentage cell. Each percentage divides a count by its predicted column's total of 3.
    const std::string rule = "---------+----------+----------+---------\n";
    const std::string blank(9, ' ');
    EXPECT_EQ(out.str(),
              "*** OUTCOME CLASSIFICATION TABLE ***\n\n"
              "                     Predicted\n"
              "                      Outcome\n"
              "Observed |\n"
              "Outcome  |        0 |        1 |    Total\n" +
                  rule + "         |        0 |        1 |        1\n" + "       0 |" + blank + " |     33.3 |\n" +
                  rule + "         |        0 |        2 |        2\n" + "       1 |" + blank + " |     66.7 |\n" +
                  rule + "   Total |        0 |        3 |        3\n");
}

// The Stata script lists rows with don't-care conditions with "-".
TEST(PlotExportsTest, StataPatternWritesDontCaresAsDash) {
    auto table = crispTable({"Rich", "Old"});
    ConfigRow row;
    row.ones = 0b01;
    row.dontCares = 0b10;
    row.outcomes = outcomeBit(kOutcome1);
    row.cases = {0, 1, 0};
    row.codeClass = kClass1;
    table->placeCrispRow(row);
    MinResult result(table.get());
    result.oneMatrixClasses = 1u << kClass1;

    std::ostringstream file;
    // "q" names the generated variable, and the condition names appear in lower case. The set
    // condition is tested with ==1, the don't-care condition is written with a dash, and the tests
    // are joined by " & ".
    writeStataScript(file, result, "q");
    EXPECT_EQ(file.str(), "gen byte q = .\nreplace q=1 if (rich==1) & (old==-)\n");
}

}  // namespace
}  // namespace setcalc::classic
