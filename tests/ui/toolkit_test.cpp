// The toolkit layer: item controls, radio groups, the grid, and the script backend.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ui/dialog.h"
#include "ui/grid.h"
#include "ui/script_toolkit.h"

namespace setcalc::ui {
namespace {

// The combo box is sorted without regard to case, so "Delta" lands between "beta" and "gamma". The
// selection tracks the item rather than the index: after adding "Delta" it still shows "beta" at
// index 1, and after deleting "Alpha" it still shows "beta", now at index 0. Deleting the selected
// entry leaves no selection. Out-of-range indices are refused: deleteString(7) returns -1 and
// setCurSel(9) returns false.
TEST(ItemControl, SortedListsIgnoreCaseAndSelectionFollowsItsItem) {
    ComboBox combo(1, true);
    combo.addString("beta");
    combo.addString("Alpha");
    combo.addString("gamma");
    combo.setCurSel(combo.findStringExact("beta"));
    combo.addString("Delta");
    EXPECT_EQ(combo.items(), (std::vector<std::string>{"Alpha", "beta", "Delta", "gamma"}));
    EXPECT_EQ(combo.selectedText(), "beta");
    combo.deleteString(0);
    EXPECT_EQ(combo.selectedText(), "beta");
    combo.deleteString(combo.curSel());
    EXPECT_FALSE(combo.hasSelection());
    EXPECT_EQ(combo.deleteString(7), -1);
    EXPECT_FALSE(combo.setCurSel(9));
}

// Without the sorted flag, items stay in the order they were added.
TEST(ItemControl, UnsortedListsKeepInsertionOrder) {
    ListBox list(1);
    list.addString("b");
    list.addString("a");
    EXPECT_EQ(list.items(), (std::vector<std::string>{"b", "a"}));
}

// Builds two radio rows, each headed by a static text. The headers split the radios into separate
// groups {10,11,12} and {20,21,22}. The last constructor argument checks 10 and 20 at first, then
// setChecked also marks 12 and 22.
class TwoRows : public Dialog {
public:
    TwoRows() : Dialog(900, "Radios") {
        addControl<StaticText>(-1, "first");
        for (int id : {10, 11, 12}) addControl<RadioButton>(id, "", id == 10);
        addControl<StaticText>(-1, "second");
        for (int id : {20, 21, 22}) addControl<RadioButton>(id, "", id == 20);
        radio(12).setChecked(true);
        radio(22).setChecked(true);
    }
    // Reads the check state straight from the dialog's radio control, so the test sees what
    // checkRadioInGroup left.
    bool checked(int id) { return radio(id).checked(); }
};

// Checking 11 clears 10 and 12 but leaves 22 alone, because 22 sits in the other group. Checking
// 20 then clears only 22, and 11 stays checked.
TEST(RadioGroup, CheckingOneUnchecksOnlyItsOwnGroup) {
    TwoRows dialog;
    checkRadioInGroup(dialog.controls(), 11);
    EXPECT_FALSE(dialog.checked(10));
    EXPECT_TRUE(dialog.checked(11));
    EXPECT_FALSE(dialog.checked(12));
    EXPECT_TRUE(dialog.checked(22));
    checkRadioInGroup(dialog.controls(), 20);
    EXPECT_TRUE(dialog.checked(20));
    EXPECT_FALSE(dialog.checked(22));
    EXPECT_TRUE(dialog.checked(11));
}

// Builds a two-column grid with one fixed header row (row 0). Column 0 holds the given values and
// column 1 holds each row's 1-based starting position, so a sort can be read back from column 1.
// The header's column 1 stays empty.
std::unique_ptr<GridControl> makeGrid(const std::vector<std::string>& column) {
    auto owned = std::make_unique<GridControl>(5);
    GridControl& grid = *owned;
    grid.setColumnCount(2);
    grid.setRowCount(static_cast<int>(column.size()) + 1);
    grid.setFixedRowCount(1);
    grid.setItemText(0, 0, "header");
    for (std::size_t i = 0; i < column.size(); ++i) {
        grid.setItemText(static_cast<int>(i) + 1, 0, column[i]);
        grid.setItemText(static_cast<int>(i) + 1, 1, std::to_string(i + 1));  // original position
    }
    return owned;
}

// Joins column 1 of every row with commas. The header row adds an empty field, so each result
// starts with a comma.
std::string order(const GridControl& grid) {
    std::string s;
    for (int r = 0; r < grid.rowCount(); ++r) s += grid.itemText(r, 1) + (r + 1 < grid.rowCount() ? "," : "");
    return s;
}

// Rows b,a,b,a at positions 1..4 sort up as a(2), a(4), b(1), b(3), keeping equal rows in their
// earlier order. Sorting down gives the exact reverse, 3,1,4,2, so the two equal b's swap as well.
// In both cases the fixed header row stays at row 0.
TEST(GridSort, AscendingKeepsEarlierRowsFirstAmongEqualsAndDescendingReversesAll) {
    auto owned = makeGrid({"b", "a", "b", "a"});
    GridControl& grid = *owned;
    grid.sortByColumn(0, true);
    EXPECT_EQ(grid.itemText(0, 0), "header");
    EXPECT_EQ(order(grid), ",2,4,1,3");
    EXPECT_EQ(grid.sortColumn(), 0);
    EXPECT_TRUE(grid.sortAscending());

    auto downGrid = makeGrid({"b", "a", "b", "a"});
    GridControl& down = *downGrid;
    down.sortByColumn(0, false);
    EXPECT_EQ(order(down), ",3,1,4,2");
    EXPECT_FALSE(down.sortAscending());
}

// The comparison returns negative, zero or positive. Read as numbers, "10","9","100" order as
// 9(2), 10(1), 100(3). Compared byte by byte they order as "10" < "100" < "9", which gives 1,3,2.
TEST(GridSort, UsesTheGivenComparison) {
    auto owned = makeGrid({"10", "9", "100"});
    GridControl& grid = *owned;
    grid.sortByColumn(0, true, [](const std::string& a, const std::string& b) {
        const double x = std::stod(a);
        const double y = std::stod(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    });
    EXPECT_EQ(order(grid), ",2,1,3");
    grid.sortByColumn(0, true);  // the default comparison compares bytes
    EXPECT_EQ(order(grid), ",1,3,2");
}

// Rows are header, x, y, z, with focus on z at row 3. Deleting row 1 shifts z up to row 2, and the
// focus moves with it. Deleting the focused row clears the focus. Out-of-range rows are refused:
// deleteRow(5) returns false, itemText(9, 9) reads as empty, and setItemText(-1, ...) returns
// false.
TEST(Grid, DeleteRowMovesFocusAndCellClassesKeepText) {
    auto owned = makeGrid({"x", "y", "z"});
    GridControl& grid = *owned;
    grid.setFocusCell(3, 0);
    grid.deleteRow(1);
    ASSERT_TRUE(grid.focusCell().has_value());
    EXPECT_EQ(grid.focusCell()->row, 2);
    EXPECT_EQ(grid.itemText(2, 0), "z");
    grid.deleteRow(2);
    EXPECT_FALSE(grid.focusCell().has_value());
    EXPECT_FALSE(grid.deleteRow(5));
    EXPECT_EQ(grid.itemText(9, 9), "");
    EXPECT_FALSE(grid.setItemText(-1, 0, "no"));

    // A custom cell changes only what is displayed. setCell swaps in the new cell type but keeps
    // the stored "y", and displayText shows "y!".
    struct Loud : GridCell {
        std::string displayText(const GridControl&, int, int) const override { return text() + "!"; }
    };
    grid.setCell(1, 0, std::make_unique<Loud>());
    EXPECT_EQ(grid.itemText(1, 0), "y");
    EXPECT_EQ(grid.displayText(1, 0), "y!");
}

// A dialog that records what the backend delivers.
class Recorder : public Dialog {
public:
    // Control 33 starts disabled and grid 34 has one fixed row over two editable rows (1 and 2).
    // The menu item 700 and the accelerator Ctrl+D for 701 are what the script's menu and key
    // verbs must match.
    Recorder() : Dialog(950, "Recorder") {
        addControl<PushButton>(kIdOk, "OK");
        addControl<PushButton>(kIdCancel, "Cancel");
        addControl<CheckBox>(30, "box");
        addControl<EditBox>(31);
        addControl<ListBox>(32).addString("one two");
        addControl<PushButton>(33, "off").enable(false);
        auto& g = addControl<GridControl>(34);
        g.setColumnCount(2);
        g.setRowCount(3);
        g.setFixedRowCount(1);
        addMenuItem(700, "&Save");
        addAccelerator("Ctrl+D", 701);
    }
    // Logs first, then hands the command to the base dialog. The tests rely on that base handling
    // to end the dialog on "click 1" or "click 2".
    void onCommand(int id) override {
        log += "cmd " + std::to_string(id) + ";";
        Dialog::onCommand(id);
    }
    void onSelChange(int id) override { log += "sel " + std::to_string(id) + ";"; }
    void onEditChange(int id) override { log += "edit " + std::to_string(id) + ";"; }
    void onGridEndEdit(int, int row, int column) override {
        log += "cell " + std::to_string(row) + "," + std::to_string(column) + ";";
    }
    std::string log;
    bool boxChecked() { return checkBox(30).checked(); }
    GridControl& theGrid() { return grid(34); }
};

// Comment and blank lines produce nothing. The first "check 30 1" sends a command, the repeat
// sends none because the box is already checked, and "click 30" toggles it off again. That is why
// the log shows exactly two "cmd 30" entries and the box ends unchecked. "edit 2 0 x y" takes the
// rest of the line as the cell text and moves the focus to row 2. The expect lines add nothing to
// the log.
TEST(ScriptToolkit, DeliversEachVerbAsTheUserWould) {
    std::ostringstream diag;
    ScriptToolkit script(
        "# comment\n\ndialog 950\ncheck 30 1\ncheck 30 1\nclick 30\ntype 31 some text\nselect 32 one two\n"
        "menu 700\nkey Ctrl+D\nfocus 1 1\nedit 2 0 x y\nexpect 30 unchecked\nexpect 33 disabled\n"
        "expect 32 selected one two\nexpect 31 text some text\nexpect-cell 2 0 x y\nclick 1\n",
        diag);
    Recorder dialog;
    EXPECT_EQ(script.runModal(dialog), DialogResult::Ok);
    EXPECT_EQ(dialog.log, "cmd 30;cmd 30;edit 31;sel 32;cmd 700;cmd 701;cell 2,0;cmd 1;");
    EXPECT_FALSE(dialog.boxChecked());
    EXPECT_EQ(dialog.theGrid().itemText(2, 0), "x y");
    EXPECT_EQ(dialog.theGrid().focusCell()->row, 2);
    script.finish();
    EXPECT_FALSE(script.failed()) << diag.str();
    EXPECT_EQ(diag.str(), "");
}

struct ScriptError {
    const char* name;
    const char* line;
    const char* message;
};

// gtest uses this to print a failing parameter, and it shows only the case name.
void PrintTo(const ScriptError& row, std::ostream* os) { *os << row.name; }

class ScriptErrors : public ::testing::TestWithParam<ScriptError> {};

// The bad line is wrapped between "dialog 950" and "click 1". After the error the run ends as
// Cancel, and the trailing "click 1" is never delivered.
TEST_P(ScriptErrors, CancelTheDialogAndNameTheLine) {
    std::ostringstream diag;
    ScriptToolkit script(std::string("dialog 950\n") + GetParam().line + "\nclick 1\n", diag);
    Recorder dialog;
    EXPECT_EQ(script.runModal(dialog), DialogResult::Cancel);
    EXPECT_TRUE(script.failed());
    EXPECT_NE(diag.str().find(std::string("script line 2: ") + GetParam().message), std::string::npos) << diag.str();
    EXPECT_EQ(dialog.log.find("cmd 1;"), std::string::npos);  // the OK line after the error is not used
}

// FixedCell targets the header row, and OutsideGrid targets row 3 of a grid with rows 0 to 2.
// DialogWhileOpen repeats "dialog 950" while that dialog is already running.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptErrors,
    ::testing::Values(ScriptError{"Disabled", "click 33", "cannot click 33: control 33 is disabled"},
                      ScriptError{"Unknown", "click 99", "no control 99 in dialog 950"},
                      ScriptError{"NoEntry", "select 32 one", "control 32 has no entry \"one\""},
                      ScriptError{"NotAList", "select 31 x", "control 31 (edit box) is not a list"},
                      ScriptError{"NotAMenuCommand", "menu 702", "no menu or accelerator command 702"},
                      ScriptError{"FixedCell", "edit 0 0 x", "no editable cell 0 0"},
                      ScriptError{"OutsideGrid", "focus 3 0", "no editable cell 3 0"},
                      ScriptError{"BadCheckState", "check 30 2", "usage: check ID 0|1"},
                      ScriptError{"FileWithoutDialog", "file x.csv", "no save-file dialog is open"},
                      ScriptError{"DialogWhileOpen", "dialog 950", "a new dialog was expected"},
                      ScriptError{"FailedExpectation", "expect 30 checked", "expectation failed: control 30 checked"},
                      ScriptError{"UnknownVerb", "press 1", "unknown action \"press\""}),
    [](const auto& row) { return std::string(row.param.name); });

// Each saveFileDialog call takes the next script line. "out" gains ".csv", and in "dir.v2/table"
// the dot in the folder part does not count as an extension. "cancel" answers with no file, and
// "x.txt" keeps its own extension. A non-file line yields nullopt and marks the script failed.
TEST(ScriptToolkit, SaveFileAnswersAndDefaultExtension) {
    std::ostringstream diag;
    ScriptToolkit script("file out\nfile dir.v2/table\nfile cancel\nfile x.txt\nclick 1\n", diag);
    const FileDialogOptions csv{"csv", "CSV Files (*.csv)|*.csv", false};
    EXPECT_EQ(script.saveFileDialog(csv), std::optional<std::string>("out.csv"));
    EXPECT_EQ(script.saveFileDialog(csv), std::optional<std::string>("dir.v2/table.csv"));
    EXPECT_EQ(script.saveFileDialog(csv), std::nullopt);
    EXPECT_EQ(script.saveFileDialog(csv), std::optional<std::string>("x.txt"));
    EXPECT_EQ(script.saveFileDialog(csv), std::nullopt);  // "click 1" is no answer to a save dialog
    EXPECT_TRUE(script.failed());
}

// Names relative to a folder holding a file "plain", a folder "folder" and a
// dangling link "link"; "" for the folder means an absolute name.
struct ExtensionCase {
    const char* name;
    const char* path;
    const char* extension;
    const char* expected;
};

class DefaultExtension : public ::testing::TestWithParam<ExtensionCase> {};

// The folder name carries the process id and the case name, so parallel runs and cases do not
// share files. The symlink points at "nowhere", which is never created, so it dangles. Absolute
// case paths are used as they stand.
TEST_P(DefaultExtension, OnlyANameOfNoExistingFileGetsOne) {
    namespace fs = std::filesystem;
    const ExtensionCase& c = GetParam();
    const fs::path dir = fs::temp_directory_path() / ("setcalc-ext-" + std::to_string(::getpid()) + "-" + c.name);
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "plain") << "kept\n";
    fs::create_symlink(dir / "nowhere", dir / "link");
    const bool absolute = c.path[0] == '/';
    const std::string path = absolute ? c.path : (dir / c.path).string();
    const std::string expected = absolute ? c.expected : (dir / c.expected).string();
    EXPECT_EQ(withDefaultExtension(path, c.extension), expected);
    fs::remove_all(dir);
}

// Anything that already exists keeps its name, including a device and a dangling link. A folder,
// or a path that does not exist yet, gets the extension. A name with its own extension is left as
// it is, and an empty default extension changes nothing.
INSTANTIATE_TEST_SUITE_P(ScriptToolkit, DefaultExtension,
                         ::testing::Values(ExtensionCase{"Device", "/dev/full", "csv", "/dev/full"},
                                           ExtensionCase{"ExistingFile", "plain", "csv", "plain"},
                                           ExtensionCase{"DanglingLink", "link", "csv", "link"},
                                           ExtensionCase{"NewName", "fresh", "csv", "fresh.csv"},
                                           ExtensionCase{"FolderIsNoFile", "folder", "csv", "folder.csv"},
                                           ExtensionCase{"InsideAFolder", "folder/plain", "csv", "folder/plain.csv"},
                                           ExtensionCase{"HasAnExtension", "fresh.txt", "csv", "fresh.txt"},
                                           ExtensionCase{"DotInTheFolderOnly", "dir.v2/table", "csv",
                                                         "dir.v2/table.csv"},
                                           ExtensionCase{"NoDefault", "fresh", "", "fresh"}),
                         [](const auto& row) { return std::string(row.param.name); });

// Outer's button opens Recorder through the same toolkit, so the inner dialog reads the next lines
// of the same script. "click 2" cancels the inner dialog and "close" then ends the outer one as
// Cancel.
TEST(ScriptToolkit, NestedDialogsReadTheSameScript) {
    class Outer : public Dialog {
    public:
        Outer() : Dialog(951, "Outer") { addControl<PushButton>(40, "open"); }
        void onCommand(int id) override {
            // Returning here keeps command 40 away from the base handler.
            if (id == 40) {
                Recorder inner;
                innerResult = inner.doModal(toolkit());
                return;
            }
            Dialog::onCommand(id);
        }
        DialogResult innerResult = DialogResult::Cancel;
    };
    std::ostringstream diag;
    ScriptToolkit script("dialog 951\nclick 40\ndialog 950\nclick 2\nclose\n", diag);
    Outer outer;
    EXPECT_EQ(script.runModal(outer), DialogResult::Cancel);
    EXPECT_EQ(outer.innerResult, DialogResult::Cancel);
    script.finish();
    EXPECT_FALSE(script.failed()) << diag.str();
}

// A message box only writes "message: " plus the text and a newline to diagnostics, and it does
// not mark the script failed.
TEST(ScriptToolkit, MessageBoxesGoToDiagnostics) {
    std::ostringstream diag;
    ScriptToolkit script("", diag);
    script.messageBox("Please code Outcome variable first.");
    EXPECT_EQ(diag.str(), "message: Please code Outcome variable first.\n");
    EXPECT_FALSE(script.failed());
}

}  // namespace
}  // namespace setcalc::ui

namespace setcalc::ui {
namespace {

// A directory and a missing path report the system's error text. /dev/zero opens but is refused
// with the fixed "not a regular file" text. Each failure returns no value and fills the error
// string.
TEST(ScriptFile, OnlyARegularFileIsReadAsAScript) {
    std::string error;
    EXPECT_FALSE(ScriptToolkit::readScriptFile("/", error).has_value());
    EXPECT_EQ(error, "cannot read script file /: Is a directory");
    EXPECT_FALSE(ScriptToolkit::readScriptFile("/dev/zero", error).has_value());
    EXPECT_EQ(error, "cannot read script file /dev/zero: not a regular file");
    EXPECT_FALSE(ScriptToolkit::readScriptFile("/no/such/script", error).has_value());
    EXPECT_EQ(error, "cannot read script file /no/such/script: No such file or directory");
}

}  // namespace
}  // namespace setcalc::ui
