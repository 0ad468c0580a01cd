// The truth table editor: filling, the comparisons and their tie rules,
// cumulative percentages, Delete and Code, the cutoffs and the checks on accept.
#include "analysis/truth_table_dialog.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include "ui/grid_text.h"
#include "ui/script_toolkit.h"
#include "test_names.h"

namespace setcalc {
namespace {

// A data set with conditions A, B, outcome Y and the given stored rows.
DataSet withRows(std::vector<TruthTableRow> rows) {
    // Reads a header-only data set, chooses outcome Y and conditions A and B, then replaces the
    // truth table with the given rows, so each test controls every count and sum.
    DataSet data;
    std::istringstream in("data\nA,B,Y\nENDOFDATA\n");
    LineReader reader(in);
    std::ostringstream diagnostics;
    data.read(reader, diagnostics);
    data.chooseOutcome("Y");
    data.chooseConditions({"A", "B"});
    data.truthTable() = std::move(rows);
    return data;
}

// Only the two sums are given: the fifth field is derived as sumX - sumXY and the last is zero.
// For example, row(1, 3, 3, 2) gives fields 1, 3, 3, 2, 1, 0.
TruthTableRow row(std::int32_t configuration, std::int32_t count, float sumX = 0, float sumXY = 0) {
    return TruthTableRow{configuration, count, sumX, sumXY, sumX - sumXY, 0.0f};
}

// Runs the editor's initialisation under a script for its nested dialogs.
struct Editor {
    // Members are built in declaration order, so diagnostics exists before the toolkit writes to
    // it, and the toolkit exists before the dialog attaches. Attaching before onInitDialog lets
    // nested dialogs opened during initialisation play from the script.
    explicit Editor(const DataSet& data, const std::string& script = "") : toolkit(script, diagnostics), dialog(data) {
        dialog.attach(toolkit);
        dialog.onInitDialog();
    }
    std::string cell(int r, int c) const { return dialog.table().itemText(r, c); }
    // The configuration a row shows, read back from its B and A cells.
    int configuration(int r) const { return (cell(r, 0) == "1" ? 2 : 0) + (cell(r, 1) == "1" ? 1 : 0); }
    std::vector<int> configurations() const {
        std::vector<int> out;
        // Row 0 is the header, so data rows start at 1.
        for (int r = 1; r < dialog.table().rowCount(); ++r) out.push_back(configuration(r));
        return out;
    }
    // Sets an outcome code by writing the text of the outcome column, as a user edit would.
    void code(int r, const std::string& text) { dialog.table().setItemText(r, dialog.outcomeColumn(), text); }
    void focus(int r, int c) { dialog.table().setFocusCell(r, c); }

    std::ostringstream diagnostics;
    ui::ScriptToolkit toolkit;
    TruthTableDialog dialog;
};

// One fixed header row plus one row per stored configuration, including the one with no cases.
// Condition columns run B then A, ahead of the count and the scores.
TEST(TruthTableDialog, FillsHeaderRowsAndScores) {
    const DataSet data = withRows({row(1, 3, 3, 2), row(0, 1, 1, 0), row(2, 1, 1, 1), row(3, 0)});
    Editor e(data);
    const ui::GridControl& grid = e.dialog.table();
    ASSERT_EQ(grid.rowCount(), 5);
    ASSERT_EQ(grid.columnCount(), 7);
    EXPECT_EQ(grid.fixedRowCount(), 1);
    EXPECT_FALSE(grid.rangeSelection());
    const std::vector<std::string> header{"B", "A", "number", "Y", "raw consist.", "PRI consist.", "SYM consist"};
    for (int c = 0; c < 7; ++c) EXPECT_EQ(e.cell(0, c), header[static_cast<std::size_t>(c)]);
    // Count descending; the equal counts of configurations 0 and 2 now stand in descending order.
    EXPECT_EQ(e.configurations(), (std::vector<int>{1, 2, 0, 3}));
    EXPECT_EQ(e.cell(1, 0), "0");
    EXPECT_EQ(e.cell(1, 1), "1");
    EXPECT_EQ(e.cell(1, 2), "3");
    EXPECT_EQ(e.cell(1, 3), "");
    // Raw consistency of configuration 1 is sumXY / sumX = 2 / 3, printed with six decimals.
    // Configuration 3 has no cases and shows empty consistency cells.
    EXPECT_EQ(e.cell(1, 4), "0.666667");
    EXPECT_EQ(e.cell(4, 4), "");
    EXPECT_EQ(e.cell(4, 6), "");
    // Number cells are cumulative percentage cells. The outcome cell's display text stays empty
    // until the row is coded.
    EXPECT_NE(dynamic_cast<const CumulativePercentageCell*>(grid.cell(1, 2)), nullptr);
    EXPECT_EQ(grid.cell(1, 3)->displayText(grid, 1, 3), "");
}

// Counts 6, 3, 1, 0 total 10, so the running sums 6, 9 and 10 show as 60%, 90% and 100%, while the
// item text keeps the bare count. Sorting ascending by count, or by any other column, drops the
// percentages.
TEST(TruthTableDialog, CumulativePercentagesShowOnlyWhileSortedDescendingByCount) {
    const DataSet data = withRows({row(3, 6, 6, 6), row(1, 3, 3, 3), row(2, 1, 1, 1), row(0, 0)});
    Editor e(data);
    ui::GridControl& grid = e.dialog.table();
    EXPECT_EQ(grid.displayText(1, 2), "6     (60%)");
    EXPECT_EQ(grid.displayText(2, 2), "3     (90%)");
    EXPECT_EQ(grid.displayText(3, 2), "1     (100%)");
    EXPECT_EQ(grid.itemText(1, 2), "6");
    grid.sortByColumn(2, true);
    EXPECT_EQ(grid.displayText(1, 2), "0");
    grid.sortByColumn(4, false);
    EXPECT_EQ(grid.displayText(1, 2), grid.itemText(1, 2));
}

// With a total of zero cases, no percentage is shown.
TEST(TruthTableDialog, NoPercentageWhenNoConfigurationHasCases) {
    const DataSet data = withRows({row(0, 0, 1, 1), row(1, 0, 1, 1)});
    Editor e(data);
    EXPECT_EQ(e.dialog.table().displayText(1, 2), "0");
}

// Raw consistencies are 9/10 = 0.9, 83/100 = 0.83, 1/2 = 0.5 and 1/4 = 0.25. The frequency cutoff
// is 2, the smallest count. The consistency cutoff is the lower of the two rows coded 1, 0.83; the
// don't-care row's 0.25 and the 0-coded row's 0.5 are not counted.
TEST(TruthTableDialog, CutoffsAreTheSmallestCountAndTheLowestCodedConsistency) {
    const DataSet data = withRows({row(0, 5, 10, 9), row(1, 2, 100, 83), row(2, 3, 2, 1), row(3, 4, 4, 1)});
    Editor e(data);
    // Rows by count: 5 (0.9), 4 (0.25), 3 (0.5), 2 (0.83).
    e.code(1, "1");
    e.code(2, "-");  // a don't care: not coded 1
    e.code(3, "0");
    e.code(4, "1");
    e.dialog.onCommand(TruthTableDialog::kSpecifyAnalysis);
    ASSERT_TRUE(e.dialog.ended());
    EXPECT_EQ(e.dialog.result(), ui::DialogResult::Ok);
    EXPECT_FALSE(e.dialog.standardAnalyses());
    EXPECT_EQ(e.dialog.frequencyCutoff(), 2.0);
    EXPECT_EQ(e.dialog.consistencyCutoff(), 0.83);
}

// Deleting from row 1 to the last row leaves only the header. Each accept button then refuses with
// the same message; after a reset, Specify Analysis accepts the rows even though they are uncoded.
TEST(TruthTableDialog, EmptyTableIsNotAccepted) {
    const DataSet data = withRows({row(0, 1, 1, 1), row(1, 1, 1, 0)});
    Editor e(data);
    e.focus(1, 0);
    e.dialog.onCommand(TruthTableDialog::kDeleteToLast);
    EXPECT_EQ(e.dialog.table().rowCount(), 1);
    e.dialog.onCommand(TruthTableDialog::kStandardAnalyses);
    e.dialog.onCommand(TruthTableDialog::kSpecifyAnalysis);
    EXPECT_FALSE(e.dialog.ended());
    EXPECT_FALSE(e.dialog.standardAnalyses());
    EXPECT_EQ(e.diagnostics.str(), "message: The truth table has no rows.\nmessage: The truth table has no rows.\n");
    e.dialog.onCommand(TruthTableDialog::kResetData);
    e.dialog.onCommand(TruthTableDialog::kSpecifyAnalysis);
    EXPECT_TRUE(e.dialog.ended());
}

// Which cell of row 2 gets the bad text, and that text.
struct BadCell {
    const char* name;
    int column;  // 2: number, 3: outcome
    const char* text;
};

class EditorBadCell : public ::testing::TestWithParam<BadCell> {};

// Row 2 holds the bad cell; row 1 is valid. Both buttons refuse the table
// with a message naming the cell, and accept it once the cell is mended.
TEST_P(EditorBadCell, KeepsTheDialogOpenAndNamesTheCell) {
    const BadCell& c = GetParam();
    const DataSet data = withRows({row(0, 3, 3, 3), row(1, 2, 2, 0)});
    // Each button gets a fresh editor, so a dialog ended by the first button cannot affect the
    // second.
    for (const int button : {TruthTableDialog::kSpecifyAnalysis, TruthTableDialog::kStandardAnalyses}) {
        Editor e(data);
        e.code(1, "1");
        e.code(2, "0");
        e.dialog.table().setItemText(2, c.column, c.text);
        e.dialog.onCommand(button);
        EXPECT_FALSE(e.dialog.ended());
        const std::string expected =
            c.column == 2
                ? "message: Row 2, column \"number\": \"" + std::string(c.text) + "\" is not a number of cases.\n"
                : "message: Row 2, column \"Y\": \"" + std::string(c.text) + "\" is not an outcome code (1, 0 or -).\n";
        EXPECT_EQ(e.diagnostics.str(), expected);
        e.dialog.table().setItemText(2, c.column, c.column == 2 ? "2" : "-");
        e.dialog.onCommand(button);
        EXPECT_TRUE(e.dialog.ended());
        // After mending, the counts are 3 and 2, so the smallest count, 2, becomes the frequency
        // cutoff.
        EXPECT_EQ(e.dialog.frequencyCutoff(), 2.0);
    }
}

// Counts must be plain non-negative whole numbers within int range, with no blanks. Outcome codes
// must be exactly 1, 0 or -.
INSTANTIATE_TEST_SUITE_P(TruthTableDialog, EditorBadCell,
                         ::testing::Values(BadCell{"WordCount", 2, "banana"}, BadCell{"NegativeCount", 2, "-5"},
                                           BadCell{"HugeCount", 2, "1e999"}, BadCell{"FractionCount", 2, "2.5"},
                                           BadCell{"BlankInCount", 2, " 2"}, BadCell{"EmptyCount", 2, ""},
                                           BadCell{"BeyondIntCount", 2, "2147483648"},
                                           BadCell{"WordOutcome", 3, "banana"}, BadCell{"TwoOutcome", 3, "2"},
                                           BadCell{"ContradictionOutcome", 3, "C"},
                                           BadCell{"BlankAfterOutcome", 3, "1 "}),
                         ::setcalc::testing::NamedRow());

// Standard Analyses refuses while any row lacks an outcome code. Once both rows are coded, the
// consistency cutoff is that of the only row coded 1: configuration 0, with 2 / 2 = 1.
TEST(TruthTableDialog, StandardAnalysesNeedsEveryRowCoded) {
    const DataSet data = withRows({row(0, 2, 2, 2), row(1, 1, 1, 0)});
    Editor e(data);
    e.code(1, "1");
    e.dialog.onCommand(TruthTableDialog::kStandardAnalyses);
    EXPECT_FALSE(e.dialog.ended());
    EXPECT_EQ(e.diagnostics.str(), "message: Please code Outcome variable first.\n");
    e.code(2, "0");
    e.dialog.onCommand(TruthTableDialog::kStandardAnalyses);
    EXPECT_TRUE(e.dialog.ended());
    EXPECT_TRUE(e.dialog.standardAnalyses());
    EXPECT_EQ(e.dialog.consistencyCutoff(), 1.0);
}

// kIdOk, as sent by Enter, does not end the editor; closing the window ends it with Cancel.
TEST(TruthTableDialog, OnlyTheAnalysisButtonsAccept) {
    const DataSet data = withRows({row(0, 1, 1, 1), row(1, 0)});
    Editor e(data);
    e.dialog.onCommand(ui::kIdOk);  // Enter
    EXPECT_FALSE(e.dialog.ended());
    e.dialog.onClose();
    EXPECT_EQ(e.dialog.result(), ui::DialogResult::Cancel);
}

// All counts are equal, so the initial descending sort alone decides the starting order.
TEST(TruthTableDialog, SortsKeepOrReverseTheOrderOfEqualValues) {
    const DataSet data = withRows({row(0, 1, 1, 1), row(1, 1, 1, 1), row(2, 1, 1, 1), row(3, 1, 1, 1)});
    Editor e(data);
    // Equal counts: the numeric descending sort reverses the stored order.
    EXPECT_EQ(e.configurations(), (std::vector<int>{3, 2, 1, 0}));
    // The rows show configurations 3, 2, 1, 0, so column B reads 1, 1, 0, 0. Ascending gives 1, 0,
    // 3, 2 and keeps equal rows in order; descending gives 2, 3, 0, 1 and reverses them. The focus
    // moves to row 1 of the sorted column.
    e.focus(2, 0);  // column B: 1, 1, 0, 0
    e.dialog.onCommand(TruthTableDialog::kSortAscending);
    EXPECT_EQ(e.configurations(), (std::vector<int>{1, 0, 3, 2}));
    EXPECT_EQ(e.dialog.table().focusCell(), (ui::CellPosition{1, 0}));
    e.dialog.onCommand(TruthTableDialog::kSortDescending);
    EXPECT_EQ(e.configurations(), (std::vector<int>{2, 3, 0, 1}));
    e.dialog.table().clearFocus();
    e.dialog.onCommand(TruthTableDialog::kSortAscending);  // no focus: nothing happens
    EXPECT_EQ(e.configurations(), (std::vector<int>{2, 3, 0, 1}));
}

// Delete commands act only when a cell has focus. Deleting row 2 removes configuration 1 and moves
// the focus up to row 1 in the same column. Deleting from the first row to the focus row 2 then
// leaves configuration 0 alone.
TEST(TruthTableDialog, DeletesActOnTheFocusRow) {
    const DataSet data = withRows({row(3, 4, 4, 4), row(1, 3, 3, 3), row(2, 2, 2, 2), row(0, 1, 1, 1)});
    Editor e(data);
    e.dialog.onCommand(TruthTableDialog::kDeleteRow);  // no focus yet
    EXPECT_EQ(e.configurations(), (std::vector<int>{3, 1, 2, 0}));
    e.focus(2, 3);
    e.dialog.onCommand(TruthTableDialog::kDeleteRowKey);
    EXPECT_EQ(e.configurations(), (std::vector<int>{3, 2, 0}));
    EXPECT_EQ(e.dialog.table().focusCell(), (ui::CellPosition{1, 3}));
    e.focus(2, 1);
    e.dialog.onCommand(TruthTableDialog::kDeleteFromFirst);
    EXPECT_EQ(e.configurations(), (std::vector<int>{0}));
    e.code(1, "1");
    // Reset restores every stored row in count order and clears the outcome codes but not the
    // header. It also brings back the percentages: 4 of 10 is 40%.
    e.dialog.onCommand(TruthTableDialog::kResetData);
    EXPECT_EQ(e.configurations(), (std::vector<int>{3, 1, 2, 0}));
    EXPECT_EQ(e.cell(1, 3), "");
    EXPECT_EQ(e.cell(0, 3), "Y");
    EXPECT_EQ(e.dialog.table().displayText(1, 2), "4     (40%)");
}

// The default thresholds are 1 case and consistency 0.8. Configuration 3 has no cases and is
// deleted. Rows above 0.8 (configurations 2 and 0) are coded 1, and configuration 1, at exactly
// 0.8, is coded 0, so the comparison is strict. Rows end sorted by consistency, descending, with
// focus on row 1, column 4.
TEST(TruthTableDialog, DeleteAndCodeUsesTheThresholdsAndSortsByConsistency) {
    // Raw consistency 0.9, 0.8 (exactly: 4 of 5), 1 and none.
    const DataSet data = withRows({row(0, 10, 10, 9), row(1, 5, 5, 4), row(2, 2, 2, 2), row(3, 0)});
    Editor defaults(data,
                    "dialog 135\n"
                    "expect 1016 text and set Y to 1 for rows with consist >\n"
                    "expect 1013 text 1\n"
                    "expect 1014 text 0.8\n"
                    "click 1\n");
    defaults.dialog.onCommand(TruthTableDialog::kDeleteAndCode);
    EXPECT_FALSE(defaults.toolkit.failed()) << defaults.diagnostics.str();
    EXPECT_EQ(defaults.configurations(), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(defaults.cell(1, 3), "1");
    EXPECT_EQ(defaults.cell(2, 3), "1");
    EXPECT_EQ(defaults.cell(3, 3), "0");
    EXPECT_EQ(defaults.dialog.table().focusCell(), (ui::CellPosition{1, 4}));

    // A threshold of 5 cases also drops configuration 2, which has 2 cases. The value 0.85 with
    // blanks around it is accepted and puts configuration 1, at 0.8, below the threshold.
    Editor custom(data, "dialog 135\ntype 1013 5\ntype 1014  0.85 \nclick 1\n");
    custom.dialog.onCommand(TruthTableDialog::kDeleteAndCode);
    EXPECT_EQ(custom.configurations(), (std::vector<int>{0, 1}));
    EXPECT_EQ(custom.cell(1, 3), "1");
    EXPECT_EQ(custom.cell(2, 3), "0");

    // Cancelling the thresholds leaves the count order 0, 1, 2, 3 untouched.
    Editor cancelled(data, "dialog 135\nclick 2\n");
    cancelled.dialog.onCommand(TruthTableDialog::kDeleteAndCode);
    EXPECT_EQ(cancelled.configurations(), (std::vector<int>{0, 1, 2, 3}));
}

struct BoxCase {
    const char* text;
    bool accepted;
    double value;
};

class DeleteAndCodeBox : public ::testing::TestWithParam<BoxCase> {};

// The number box accepts a finite decimal number, with blanks around it, a leading or trailing
// point, a sign or an exponent. Empty text, blanks only, junk before or after, inf, nan,
// hexadecimal and out-of-range values keep the box open with a message.
TEST_P(DeleteAndCodeBox, AcceptsOnlyANumber) {
    std::ostringstream diagnostics;
    ui::ScriptToolkit toolkit("", diagnostics);
    DeleteAndCodeDialog dialog("label", 1.0, 0.8);
    dialog.attach(toolkit);
    dialog.onInitDialog();
    dialog.find(DeleteAndCodeDialog::kNumber)->setText(GetParam().text);
    dialog.onOK();
    EXPECT_EQ(dialog.ended(), GetParam().accepted);
    if (GetParam().accepted) {
        EXPECT_EQ(dialog.numberThreshold(), GetParam().value);
        EXPECT_EQ(diagnostics.str(), "");
    } else {
        EXPECT_EQ(diagnostics.str(), "message: Please enter a number.\n");
    }
}

INSTANTIATE_TEST_SUITE_P(TruthTableDialog, DeleteAndCodeBox,
                         ::testing::Values(BoxCase{"2", true, 2.0}, BoxCase{" 2.5\t", true, 2.5},
                                           BoxCase{"-0.5", true, -0.5}, BoxCase{"1e1", true, 10.0},
                                           BoxCase{"", false, 0}, BoxCase{"  ", false, 0}, BoxCase{"2x", false, 0},
                                           BoxCase{"x2", false, 0}, BoxCase{"inf", false, 0}, BoxCase{"nan", false, 0},
                                           BoxCase{"0x10", false, 0}, BoxCase{"0x1p3", false, 0},
                                           BoxCase{"1e999", false, 0}, BoxCase{".5", true, 0.5},
                                           BoxCase{"+3.", true, 3.0}),
                         ::setcalc::testing::TextName([](const BoxCase& c) { return std::string(c.text); }));

// The window height is cut from 800 to 668. The grid is the window width less 10 on each side, 640
// - 20 = 620. After onSize(800, 600) it is 780 wide and 600 - 28 - 9 - 10 = 553 high. The 28-high
// buttons sit at 668 - 28 - 10 = 630.
TEST(TruthTableDialog, TallWindowIsCutToTheMaximisedHeightAndLaidOut) {
    const DataSet data = withRows({row(0, 1, 1, 1), row(1, 0)});
    std::ostringstream diagnostics;
    ui::ScriptToolkit toolkit("", diagnostics);
    TruthTableDialog dialog(data);
    dialog.setWindowRect({0, 100, 640, 800});
    dialog.attach(toolkit);
    dialog.onInitDialog();
    EXPECT_EQ(dialog.windowRect(), (ui::Rect{0, 100, 640, 668}));
    // 668 - 28 - 9 - 10 for the grid; the buttons 10 above the bottom.
    EXPECT_EQ(dialog.table().rect(), (ui::Rect{10, 0, 620, 621}));
    EXPECT_EQ(dialog.find(TruthTableDialog::kStandardAnalyses)->rect(), (ui::Rect{380, 630, 100, 28}));
    dialog.onSize(800, 600);
    EXPECT_EQ(dialog.table().rect(), (ui::Rect{10, 0, 780, 553}));
}

// The About command is on the system menu. The scripted box is dismissed, and the editor stays
// open.
TEST(TruthTableDialog, AboutBoxFromTheSystemMenu) {
    const DataSet data = withRows({row(0, 1, 1, 1), row(1, 0)});
    Editor e(data, "dialog 100\nexpect -1 text setcalc Version 1.0\nclick 1\n");
    EXPECT_TRUE(e.dialog.hasCommand(TruthTableDialog::kAbout));
    e.dialog.onCommand(TruthTableDialog::kAbout);
    EXPECT_FALSE(e.toolkit.failed()) << e.diagnostics.str();
    EXPECT_FALSE(e.dialog.ended());
}

// The expected sign for one pair under each comparator.
struct CompareCase {
    const char* a;
    const char* b;
    int text;     // sign of textCellCompare
    int numeric;  // sign of numericCellCompare
};

class CellCompare : public ::testing::TestWithParam<CompareCase> {};

// Comparators may return any magnitude, so only the sign is compared.
int sign(int v) { return (v > 0) - (v < 0); }

// The text comparison is checked in both orders, so it must be antisymmetric; the numeric one is
// checked only once.
TEST_P(CellCompare, Orders) {
    EXPECT_EQ(sign(ui::textCellCompare(GetParam().a, GetParam().b)), GetParam().text);
    EXPECT_EQ(sign(ui::textCellCompare(GetParam().b, GetParam().a)), -GetParam().text);
    EXPECT_EQ(sign(ui::numericCellCompare(GetParam().a, GetParam().b)), GetParam().numeric);
}

// Numerically, text with no leading number counts as 0, so "~A" equals "A" and "abc" sorts above
// "-1". "0.800000" and "0.8" are equal as numbers but differ as text.
INSTANTIATE_TEST_SUITE_P(
    TruthTableDialog, CellCompare,
    ::testing::Values(CompareCase{"12", "9", -1, 1}, CompareCase{"10", "10", 0, 0}, CompareCase{"~A", "A", -1, 0},
                      CompareCase{"~B", "A", 1, 0}, CompareCase{"~A", "B", -1, 0}, CompareCase{"~~A", "~A", 1, 0},
                      CompareCase{"", "0", -1, 0}, CompareCase{"abc", "-1", 1, 1}, CompareCase{"nan", "0.5", 1, -1},
                      CompareCase{"\xe9", "z", 1, 0}, CompareCase{"0.800000", "0.8", 1, 0}),
    ::setcalc::testing::TextName([](const CompareCase& c) { return std::string(c.a) + " " + c.b; }));

// cellNumber reads the leading number and gives 0 for empty text and for "nan". cellInteger drops
// the fraction, accepts a leading blank, gives 0 for a non-number and clamps overflow to INT_MAX.
TEST(TruthTableDialog, CellConversions) {
    EXPECT_EQ(ui::cellNumber("0.830000"), 0.83);
    EXPECT_EQ(ui::cellNumber("12abc"), 12.0);
    EXPECT_EQ(ui::cellNumber(""), 0.0);
    EXPECT_EQ(ui::cellNumber("nan"), 0.0);
    EXPECT_EQ(ui::cellInteger("12"), 12);
    EXPECT_EQ(ui::cellInteger("1.9"), 1);
    EXPECT_EQ(ui::cellInteger(" -3"), -3);
    EXPECT_EQ(ui::cellInteger("x"), 0);
    EXPECT_EQ(ui::cellInteger("99999999999999999999"), INT_MAX);
}

// writeGridRows writes the header and the item texts, not the display texts, so no percentages
// appear. Two cases with sumXY 1 give raw consistency 1 / 2 = 0.5, and the row with no cases has
// empty outcome and consistency cells.
TEST(TruthTableDialog, GridRowsAreWrittenWithStoredTexts) {
    const DataSet data = withRows({row(1, 2, 2, 1), row(0, 0)});
    Editor e(data);
    std::ostringstream out;
    ui::writeGridRows(e.dialog.table(), out);
    EXPECT_EQ(out.str(),
              "B,A,number,Y,raw consist.,PRI consist.,SYM consist\n"
              "0,1,2,,0.500000,0.500000,0.500000\n"
              "0,0,0,,,,\n");
}

}  // namespace
}  // namespace setcalc
