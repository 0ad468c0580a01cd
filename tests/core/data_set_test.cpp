// Data set intake and the data-handling operations.
#include "core/data_set.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/label_table.h"

namespace setcalc {
namespace {

// What one call of DataSet::read leaves behind: the data, the diagnostics written, the count of
// malformed lines it returns, and the input it did not read.
struct Read {
    DataSet data;
    std::string diagnostics;
    int malformed = 0;
    std::string rest;  // what the block left unread
};

// The first line of text is the line the reader skips. Reading the stream's remaining buffer
// afterwards shows exactly where the block stopped.
Read readBlock(const std::string& text) {
    Read result;
    std::istringstream in(text);
    std::ostringstream diag;
    LineReader reader(in);
    result.malformed = result.data.read(reader, diag);
    result.diagnostics = diag.str();
    std::ostringstream rest;
    rest << in.rdbuf();
    result.rest = rest.str();
    return result;
}

// "99.0" is the missing code, so it is kept as kMissing and is not reported as outside [0, 1]. The
// line after ENDOFDATA stays unread for the next block.
TEST(DataSetRead, ReadsHeaderAndColumnsAndConsumesEndLine) {
    Read r = readBlock("ignored\nA,B,Y\n0.25,1,0\n1,0.5,99.0\nENDOFDATA\nnext\n");
    EXPECT_EQ(r.data.variableNames(), (std::vector<std::string>{"A", "B", "Y"}));
    ASSERT_EQ(r.data.rowCount(), 2u);
    EXPECT_EQ(r.data.variableColumns()[0], (Column{0.25f, 1.0f}));
    EXPECT_EQ(r.data.variableColumns()[1], (Column{1.0f, 0.5f}));
    EXPECT_EQ(r.data.variableColumns()[2][1], kMissing);
    EXPECT_EQ(r.rest, "next\n");
    EXPECT_EQ(r.malformed, 0);
    EXPECT_EQ(r.diagnostics, "");
}

TEST(DataSetRead, FirstLineIsNeverInterpreted) {
    Read r = readBlock("A,B\n1,0\nENDOFDATA\n");
    // The header written as the first line is lost; "1,0" becomes the header.
    EXPECT_EQ(r.data.variableNames(), (std::vector<std::string>{"1", "0"}));
    EXPECT_EQ(r.data.rowCount(), 0u);
}

// Blanks around commas belong to the names, so " A" and "B " cannot be found as "A" or "B".
TEST(DataSetRead, NamesAreNotTrimmed) {
    Read r = readBlock("x\n A,B \n1,0\nENDOFDATA\n");
    EXPECT_EQ(r.data.variableNames(), (std::vector<std::string>{" A", "B "}));
}

// A block holding only the skipped line and ENDOFDATA still consumes the end line. Empty input, or
// input that ends after the first line, also gives no variables.
TEST(DataSetRead, EmptyBlocks) {
    EXPECT_TRUE(readBlock("x\nENDOFDATA\nrest\n").data.variableNames().empty());
    EXPECT_EQ(readBlock("x\nENDOFDATA\nrest\n").rest, "rest\n");
    EXPECT_TRUE(readBlock("").data.variableNames().empty());
    EXPECT_TRUE(readBlock("x\n").data.variableNames().empty());
}

// "0,1" has no newline, so only "1,0" becomes a case, and the unused line is not reported.
TEST(DataSetRead, EndOfInputEndsReadingAndUnterminatedLastLineIsNotUsed) {
    Read r = readBlock("x\nA,B\n1,0\n0,1");
    EXPECT_EQ(r.data.rowCount(), 1u);
    EXPECT_EQ(r.diagnostics, "");
}

// One faulty line placed as case 2 between two good ones. expectedA and expectedB each hold the
// single value that case 2 must get.
struct BadLine {
    const char* name;
    const char* line;
    Column expectedA;  // the case's values after reading
    Column expectedB;
    const char* diagnostic;
};

// GoogleTest prints a failing parameter with this, so only the case name is shown, not the raw
// bytes of the struct.
void PrintTo(const BadLine& row, std::ostream* os) { *os << row.name; }

class DataSetBadLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(DataSetBadLine, KeepsColumnsEqualAndReports) {
    const BadLine& p = GetParam();
    Read r = readBlock(std::string("x\nA,B\n0.5,1\n") + p.line + "\n1,0\nENDOFDATA\n");
    ASSERT_EQ(r.data.variableColumns()[0].size(), 3u);
    ASSERT_EQ(r.data.variableColumns()[1].size(), 3u);
    EXPECT_EQ(r.data.variableColumns()[0][1], p.expectedA[0]);
    EXPECT_EQ(r.data.variableColumns()[1][1], p.expectedB[0]);
    EXPECT_EQ(r.data.variableColumns()[0][2], 1.0f);  // the next line is read normally
    EXPECT_EQ(r.malformed, 1);
    EXPECT_NE(r.diagnostics.find(p.diagnostic), std::string::npos) << r.diagnostics;
    EXPECT_NE(r.diagnostics.find("line 4 (case 2)"), std::string::npos) << r.diagnostics;
}

// A wrong number of values makes the whole case missing; an empty line counts as one value. A
// single bad value makes only that value missing and keeps its neighbour. "99.5" is not the
// missing code, so it counts as outside [0, 1].
INSTANTIATE_TEST_SUITE_P(
    Cases, DataSetBadLine,
    ::testing::Values(BadLine{"TooManyValues", "1,0,1", {kMissing}, {kMissing}, "has 3 values for 2 variables"},
                      BadLine{"TooFewValues", "1", {kMissing}, {kMissing}, "has 1 values for 2 variables"},
                      BadLine{"EmptyLine", "", {kMissing}, {kMissing}, "has 1 values for 2 variables"},
                      BadLine{"NotANumber", "abc,0.5", {kMissing}, {0.5f}, "value \"abc\" of A is not a number"},
                      BadLine{"TrailingGarbage", "0.3,0.5x", {0.3f}, {kMissing}, "value \"0.5x\" of B"},
                      BadLine{"NotFinite", "nan,inf", {kMissing}, {kMissing}, "value \"nan\" of A"},
                      BadLine{"AboveOne", "5,0.5", {kMissing}, {0.5f}, "value \"5\" of A is outside [0, 1]"},
                      BadLine{"BelowZero", "1,-2", {1.0f}, {kMissing}, "value \"-2\" of B is outside [0, 1]"},
                      BadLine{"HugeNegative", "-3e38,0", {kMissing}, {0.0f}, "value \"-3e38\" of A is outside"},
                      BadLine{"JustAboveOne", "1.0001,1", {kMissing}, {1.0f}, "value \"1.0001\" of A is outside"},
                      BadLine{"NearMissingCode", "99.5,0", {kMissing}, {0.0f}, "value \"99.5\" of A is outside"}),
    [](const auto& row) { return std::string(row.param.name); });

// 0 and 1 are accepted as they are, and "-0" reads as 0. Both 99 and 99.0 give the missing code
// without a diagnostic.
TEST(DataSetRead, BoundsAndTheMissingCodeAreMembershipValues) {
    Read r = readBlock("x\nA,B\n0,1\n99,99.0\n-0,1.0\nENDOFDATA\n");
    EXPECT_EQ(r.data.variableColumns()[0], (Column{0.0f, kMissing, 0.0f}));
    EXPECT_EQ(r.data.variableColumns()[1], (Column{1.0f, kMissing, 1.0f}));
    EXPECT_EQ(r.malformed, 0);
    EXPECT_EQ(r.diagnostics, "");
}

// Positions in the messages count from 1. A name starting with "~" is reported, and so is a
// repeated name, both times pointing to the first use. Variable 5 gets both messages, negation
// first. Every column is kept.
TEST(DataSetRead, HeaderNamesTheSelectionsCannotFindAreReportedAndKept) {
    Read r = readBlock("x\n~X,B,B,Y,~X\n1,0,1,1,0\nENDOFDATA\n");
    EXPECT_EQ(r.data.variableNames(), (std::vector<std::string>{"~X", "B", "B", "Y", "~X"}));
    ASSERT_EQ(r.data.variableColumns().size(), 5u);
    EXPECT_EQ(r.data.variableColumns()[2], (Column{1.0f}));
    EXPECT_EQ(r.malformed, 0);
    EXPECT_EQ(r.diagnostics,
              "setcalc: data header: variable 1 \"~X\" begins with \"~\", which reads as a negation; it cannot be "
              "chosen\n"
              "setcalc: data header: variable 3 \"B\" has the name of variable 2; choosing it reads variable 2\n"
              "setcalc: data header: variable 5 \"~X\" begins with \"~\", which reads as a negation; it cannot be "
              "chosen\n"
              "setcalc: data header: variable 5 \"~X\" has the name of variable 1; choosing it reads variable 1\n");
    // The check for repeated names tells case apart, so "b" and "B" are not reported.
    EXPECT_EQ(readBlock("x\nA,b,B,Y\n1,0,1,1\nENDOFDATA\n").diagnostics, "");
}

// The 3002-character line is consumed whole, so "1,0" is read as the next case. The long line
// still counts as case 1, with both values missing.
TEST(DataSetRead, OverlongDataLineIsConsumedWholeAndMissing) {
    const std::string longLine = "0.5," + std::string(3000, '1');
    Read r = readBlock("x\nA,B\n" + longLine + "\n1,0\nENDOFDATA\nafter\n");
    ASSERT_EQ(r.data.rowCount(), 2u);
    EXPECT_EQ(r.data.variableColumns()[0][0], kMissing);
    EXPECT_EQ(r.data.variableColumns()[1][0], kMissing);
    EXPECT_EQ(r.data.variableColumns()[0][1], 1.0f);
    EXPECT_EQ(r.rest, "after\n");
    EXPECT_NE(r.diagnostics.find("longer than 2046"), std::string::npos);
}

// "0." followed by 2044 fives is exactly 2046 characters, and its value rounds to the float
// nearest 0.5555….
TEST(DataSetRead, LineOfExactly2046CharactersIsAccepted) {
    const std::string value = "0." + std::string(2044, '5');  // 2046 characters
    Read r = readBlock("x\nA\n" + value + "\nENDOFDATA\n");
    ASSERT_EQ(r.data.rowCount(), 1u);
    EXPECT_FLOAT_EQ(r.data.variableColumns()[0][0], 0.5555556f);
    EXPECT_EQ(r.diagnostics, "");
}

// After an overlong header nothing of the block is used, not even "1"; reading still runs to
// ENDOFDATA so the next block starts at "after".
TEST(DataSetRead, OverlongHeaderIgnoresTheBlockButConsumesIt) {
    Read r = readBlock("x\n" + std::string(3000, 'A') + "\n1\nENDOFDATA\nafter\n");
    EXPECT_TRUE(r.data.variableNames().empty());
    EXPECT_EQ(r.rest, "after\n");
    EXPECT_NE(r.diagnostics.find("data header longer than 2046"), std::string::npos);
}

// Each line loses its carriage return, ENDOFDATA's too, so the end marker is still recognised.
TEST(DataSetRead, CarriageReturnsAreDropped) {
    Read r = readBlock("x\r\nA,B\r\n1,0\r\nENDOFDATA\r\nafter\n");
    EXPECT_EQ(r.data.variableNames(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(r.data.rowCount(), 1u);
    EXPECT_EQ(r.rest, "after\n");
}

// Adds the skipped first line and the end marker around the block; the block must end with a
// newline.
DataSet makeData(const std::string& block) { return readBlock("x\n" + block + "ENDOFDATA\n").data; }

// Returns the column index, or -1. A single leading "~" is dropped before an exact, case-sensitive
// match, so "~~Alpha" is not found.
TEST(DataSetFind, FindVariableIsCaseSensitiveAndDropsOneTilde) {
    DataSet data = makeData("Alpha,B\n1,0\n");
    EXPECT_EQ(data.findVariable("Alpha"), 0);
    EXPECT_EQ(data.findVariable("~Alpha"), 0);
    EXPECT_EQ(data.findVariable("alpha"), -1);
    EXPECT_EQ(data.findVariable("~~Alpha"), -1);
    EXPECT_EQ(data.findVariable("C"), -1);
}

// The index is the position in the chosen list, not in the header. "~ALPHA" gives 1, and C,
// present but not chosen, gives -1.
TEST(DataSetFind, FindSelectedConditionIgnoresCase) {
    DataSet data = makeData("Alpha,B,C\n1,0,1\n");
    data.chooseConditions({"B", "~Alpha"});
    EXPECT_EQ(data.findSelectedCondition("alpha"), 1);
    EXPECT_EQ(data.findSelectedCondition("~ALPHA"), 1);
    EXPECT_EQ(data.findSelectedCondition("b"), 0);
    EXPECT_EQ(data.findSelectedCondition("C"), -1);
}

// The negated outcome holds 1 - value, while the missing code stays as it is instead of becoming 1
// - 99.
TEST(DataSetChoose, NegatedOutcomeKeepsMissingAndSums) {
    DataSet data = makeData("A,Y\n1,0.3\n0,99\n1,1\n");
    data.chooseOutcome("~Y");
    EXPECT_EQ(data.outcomeName(), "~Y");
    ASSERT_EQ(data.outcomeColumn().size(), 3u);
    EXPECT_EQ(data.outcomeColumn()[0], 1.0f - 0.3f);
    EXPECT_EQ(data.outcomeColumn()[1], kMissing);
    EXPECT_EQ(data.outcomeColumn()[2], 0.0f);
    // The sum includes the 99 still present: (0.7 + 99) + 0 in single precision.
    const float expected = (1.0f - 0.3f) + 99.0f;
    EXPECT_EQ(data.outcomeSum(), expected);
}

// A "~" on a condition only names the column: the selected name drops the tilde and the values are
// not complemented.
TEST(DataSetChoose, ConditionsAreNeverNegated) {
    DataSet data = makeData("A,B\n0.2,0.6\n");
    data.chooseConditions({"~A", "B"});
    EXPECT_EQ(data.selectedNames(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(data.selectedColumns()[0], (Column{0.2f}));
    EXPECT_EQ(data.selectedColumns()[1], (Column{0.6f}));
}

// The labels skip their first line, take "name" as header and give one label per case, c1 to c4.
TEST(DataSetDrop, DropsCasesMissingInSelectedOrOutcomeWithLabels) {
    DataSet data = makeData("A,B,C,Y\n0.2,0.4,99,0.5\n99,1,0,1\n0.6,0.8,1,99\n1,0,0,0.25\n");
    std::istringstream labelsIn("x\nname\nc1\nc2\nc3\nc4\nENDOFDATA\n");
    LineReader reader(labelsIn);
    std::ostringstream diag;
    LabelTable labels;
    labels.read(reader, diag);
    labels.setChosenColumn(0);

    data.chooseOutcome("Y");
    data.chooseConditions({"A", "B"});
    // Only chosen conditions and the outcome decide which cases go, and the label rows are dropped
    // along with them.
    data.dropMissingCasesSelected(&labels);
    // Case 1 (99 in the unselected C) is kept; cases 2 (A) and 3 (Y) go.
    EXPECT_EQ(data.selectedColumns()[0], (Column{0.2f, 1.0f}));
    EXPECT_EQ(data.selectedColumns()[1], (Column{0.4f, 0.0f}));
    EXPECT_EQ(data.outcomeColumn(), (Column{0.5f, 0.25f}));
    EXPECT_EQ(data.caseCount(), 2u);
    EXPECT_EQ(labels.labelColumns()[0], (std::vector<std::string>{"c1", "c4"}));
    // The sum of the two remaining values, nothing of the dropped 99 left in it.
    EXPECT_EQ(data.outcomeSum(), 0.5f + 0.25f);
}

// A 99 added into the single-precision total and subtracted again would take
// the low bits of 0.3 with it (99.3f - 99 is 0.300003).
TEST(DataSetDrop, OutcomeSumIsExactlyTheSumOfTheRemainingValues) {
    DataSet listed = makeData("A,Y\n1,0.3\n1,99\n");
    listed.chooseOutcome("Y");
    // A is never missing here, yet the case with the missing outcome is dropped, so the outcome is
    // checked along with the listed variables.
    listed.dropMissingCasesListed({0});
    EXPECT_EQ(listed.outcomeSum(), 0.3f);

    // Case 2 goes because A is missing. The expected sum is built in float in the same order, (1 -
    // 0.3) then + (1 - 0.2), so an exact comparison holds.
    DataSet selected = makeData("A,Y\n1,0.3\n99,0.1\n0,0.2\n");
    selected.chooseOutcome("~Y");
    selected.chooseConditions({"A"});
    selected.dropMissingCasesSelected(nullptr);
    float sum = 1.0f - 0.3f;
    sum += 1.0f - 0.2f;
    EXPECT_EQ(selected.outcomeSum(), sum);
}

// Listed index 0 and the outcome decide the drop. Only the listed column and the outcome lose case
// 1; B keeps all three values, its 99 included.
TEST(DataSetDrop, ListedVariablesLeaveOtherColumnsAlone) {
    DataSet data = makeData("A,B,Y\n99,0.4,0.5\n0.1,99,1\n0.6,0.8,0.2\n");
    data.chooseOutcome("Y");
    data.dropMissingCasesListed({0});
    EXPECT_EQ(data.variableColumns()[0], (Column{0.1f, 0.6f}));
    EXPECT_EQ(data.variableColumns()[1], (Column{0.4f, 99.0f, 0.8f}));
    EXPECT_EQ(data.outcomeColumn(), (Column{1.0f, 0.2f}));
}

// An empty second line shifts the header to the third line. "Belgium" lacks a code, so it is
// padded with "" and reported.
TEST(LabelTableRead, EmptySecondLineTakesTheThirdAsHeader) {
    std::istringstream in("x\n\nname,code\nAustria,AT\nBelgium\nENDOFDATA\nafter\n");
    LineReader reader(in);
    std::ostringstream diag;
    LabelTable labels;
    labels.read(reader, diag);
    EXPECT_EQ(labels.labelNames(), (std::vector<std::string>{"name", "code"}));
    EXPECT_EQ(labels.labelColumns()[0], (std::vector<std::string>{"Austria", "Belgium"}));
    EXPECT_EQ(labels.labelColumns()[1], (std::vector<std::string>{"AT", ""}));
    EXPECT_NE(diag.str().find("has 1 fields for 2 label names"), std::string::npos);
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, "after");
}

// alignTo(2) cuts the labels to two rows, dropping "c". alignTo(4) then pads with empty labels,
// and a label asked for beyond the rows is "".
TEST(LabelTableRead, AlignToPadsAndTruncates) {
    std::istringstream in("x\nname\na\nb\nc\nENDOFDATA\n");
    LineReader reader(in);
    std::ostringstream diag;
    LabelTable labels;
    labels.read(reader, diag);
    labels.alignTo(2, diag);
    EXPECT_EQ(labels.rowCount(), 2u);
    labels.alignTo(4, diag);
    EXPECT_EQ(labels.labelColumns()[0], (std::vector<std::string>{"a", "b", "", ""}));
    labels.setChosenColumn(0);
    EXPECT_EQ(labels.label(1), "b");
    EXPECT_EQ(labels.label(9), "");
}

}  // namespace
}  // namespace setcalc
