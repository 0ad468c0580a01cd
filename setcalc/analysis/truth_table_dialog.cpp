// The truth table editor, its cumulative percentage cell and "Delete and Code".
#include "analysis/truth_table_dialog.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "analysis/about_dialog.h"
#include "analysis/truth_table.h"
#include "core/format.h"
#include "core/text.h"
#include "ui/grid_text.h"
#include "ui/toolkit.h"

namespace setcalc {

// The percentage appears only while the grid is sorted on this column in descending order;
// otherwise the bare count is shown. The running share is summed in float, one row at a time, from
// the first data row down to `row`. Each row's count is divided by the total before it is added.
// For example, with counts 3 and 2 out of a total of 10, row 2 reaches 0.3 + 0.2 = 0.5. The total
// is read each time the cell is drawn, from the running total that resetData builds.
std::string CumulativePercentageCell::displayText(const ui::GridControl& grid, int row, int column) const {
    if (grid.sortColumn() != column || grid.sortAscending()) return text();
    // With no cases in any configuration there is no percentage to show.
    if (*total_ == 0) return text();
    const float total = static_cast<float>(*total_);
    float cumulative = 0.0f;
    for (int r = grid.fixedRowCount(); r <= row; ++r) {
        cumulative += static_cast<float>(ui::cellInteger(grid.itemText(r, column))) / total;
    }
    // Edited counts can make the share absurd; keep the conversion defined.
    const double scaled = std::trunc(static_cast<double>(cumulative) * 1000.0 + 0.5);
    // Converting a double outside int's range is undefined behaviour, so huge values are clamped
    // first.
    const int tenths = scaled >= INT_MAX ? INT_MAX : (scaled <= INT_MIN ? INT_MIN : static_cast<int>(scaled));
    // `scaled` holds tenths of a percent, and the integer division drops the last digit toward
    // zero. For example, 0.5 gives 500 tenths and "(50%)", while 0.9994 gives 999 tenths and
    // "(99%)".
    return text() + formatPrintf("     (%d%%)", tenths / 10);
}

namespace {

// Converts a box's text: blanks around one decimal number and nothing else
// (no hexadecimal, no infinity).
bool parseDouble(const std::string& text, double& value) {
    // Only spaces and tabs are trimmed, so a box that is empty or all blanks is refused.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    const std::size_t last = text.find_last_not_of(" \t");
    // The kept span runs from the first to the last non-blank character, both included;
    // parseDecimal must accept all of it.
    return parseDecimal(std::string_view(text).substr(first, last - first + 1), value);
}

// A case count as the front end takes it: decimal digits only, within int.
bool isCaseCount(const std::string& text) {
    if (text.empty()) return false;
    // Leading zeros are accepted, so "007" counts as 7; a sign or a blank fails.
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        // The check runs after every digit, so the value never goes past INT_MAX * 10 + 9, which a
        // long long holds without overflow.
        if (value > INT_MAX) return false;
    }
    return true;
}

// The outcome codes the classic engine reads from a table row; an uncoded
// row stays empty.
bool isOutcomeCode(const std::string& text) { return text.empty() || text == "0" || text == "1" || text == "-"; }

}  // namespace

// The two thresholds start the boxes' texts and are replaced only when OK succeeds.
DeleteAndCodeDialog::DeleteAndCodeDialog(std::string label, double numberThreshold, double consistencyThreshold)
    : ui::Dialog(kResource, "Delete and Code"),
      label_(std::move(label)),
      number_(numberThreshold),
      consistency_(consistencyThreshold) {
    addControl<ui::StaticText>(-1, "Delete rows with number less than");
    addControl<ui::EditBox>(kNumber);
    addControl<ui::StaticText>(kLabel, "");
    addControl<ui::EditBox>(kConsistency);
    addControl<ui::PushButton>(ui::kIdOk, "OK");
    addControl<ui::PushButton>(ui::kIdCancel, "Cancel");
}

void DeleteAndCodeDialog::onInitDialog() {
    staticText(kLabel).setText(label_);
    // "%.15g" shows 0.8 as "0.8" and 1 as "1" rather than padding them with zeros.
    edit(kNumber).setText(formatPrintf("%.15g", number_));
    edit(kConsistency).setText(formatPrintf("%.15g", consistency_));
}

// Both boxes must parse before either value is stored. On any failure the dialog stays open and
// the earlier thresholds are kept.
void DeleteAndCodeDialog::onOK() {
    double number = 0.0;
    double consistency = 0.0;
    if (!parseDouble(edit(kNumber).text(), number) || !parseDouble(edit(kConsistency).text(), consistency)) {
        toolkit().messageBox("Please enter a number.");
        return;
    }
    number_ = number;
    consistency_ = consistency;
    endDialog(ui::DialogResult::Ok);
}

// Columns 0 to k-1 hold the conditions, followed by number, outcome, raw, PRI and SYM, which makes
// k + 5 columns. The later initialisers read conditions_, so it must be declared before them.
TruthTableDialog::TruthTableDialog(const DataSet& data)
    : ui::Dialog(kResource, "Edit Truth Table"),
      data_(data),
      conditions_(static_cast<int>(data.selectedNames().size())),
      numberColumn_(conditions_),
      outcomeColumn_(conditions_ + 1),
      rawColumn_(conditions_ + 2) {
    ui::GridControl& grid = addControl<ui::GridControl>(kGrid);
    ui::PushButton& specify = addControl<ui::PushButton>(kSpecifyAnalysis, "Specify Analysis");
    ui::PushButton& cancel = addControl<ui::PushButton>(ui::kIdCancel, "Cancel");
    ui::PushButton& standard = addControl<ui::PushButton>(kStandardAnalyses, "Standard Analyses");
    layout_.addControl(grid);
    layout_.setButtons(&specify, &cancel, &standard);

    // Menu 133 and accelerator table 141.
    addMenuItem(kSaveCsv, "&Save As CSV File");
    addMenuItem(kResetData, "&Reset Data");
    addMenuItem(kDeleteRow, "Delete current &row\tDel");
    addMenuItem(kDeleteToLast, "Delete &current row to last row");
    addMenuItem(kDeleteFromFirst, "Delete &first row to current row");
    addMenuItem(kDeleteAndCode, "&Delete and code...\tCtrl+D");
    addMenuItem(kSortAscending, "&Ascending");
    addMenuItem(kSortDescending, "&Descending");
    addAccelerator("Ctrl+D", kDeleteAndCode);
    addAccelerator("Delete", kDeleteRowKey);
    // The system menu's additions.
    addMenuItem(0, "");
    addMenuItem(kAbout, "&About setcalc...");
}

// This relies on find(kGrid) returning the GridControl added in the constructor.
const ui::GridControl& TruthTableDialog::table() const { return *dynamic_cast<const ui::GridControl*>(find(kGrid)); }

ui::GridControl& TruthTableDialog::table() { return grid(kGrid); }

// The fixed header row must be set before resetData fills rows 1 to n. The final descending sort
// on the number column also switches on the cumulative percentages.
void TruthTableDialog::onInitDialog() {
    ui::GridControl& grid = table();
    grid.setRangeSelection(false);
    grid.setFixedRowCount(1);
    grid.setDefaultCompare(ui::numericCellCompare);
    resetData();
    writeHeader();
    grid.sortByColumn(numberColumn_, false);

    ui::Rect window = windowRect();
    // A window that has no size yet takes the toolkit's default client size.
    if (window.width == 0 && window.height == 0) {
        const ui::Size size = toolkit().defaultClientSize();
        window = {0, 0, size.width, size.height};
    }
    window = ui::fitToMaximizedHeight(window, toolkit().maximizedHeight());
    setWindowRect(window);
    // The headless toolkits draw no frame: the client area is the window.
    onSize(window.width, window.height);
}

void TruthTableDialog::onSize(int cx, int cy) { layout_.layout(cx, cy, toolkit()); }

// The grid is rebuilt from the data set's rows, so every edit, deletion and coding is discarded.
// The cumulative total restarts at 0 and ends as the sum of all counts.
void TruthTableDialog::resetData() {
    ui::GridControl& grid = table();
    const std::vector<TruthTableRow>& rows = data_.truthTable();
    grid.setColumnCount(conditions_ + 5);
    grid.setRowCount(static_cast<int>(rows.size()) + 1);
    cumulativeTotal_ = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TruthTableRow& source = rows[i];
        const int r = static_cast<int>(i) + 1;
        for (int c = 0; c < conditions_; ++c) {
            // The leftmost column shows the highest bit. With k = 3, configuration 5 (binary 101)
            // shows 1 0 1, and configuration 4 shows 1 0 0.
            const int bit = conditions_ - 1 - c;
            grid.setItemText(r, c, ((source.configuration >> bit) & 1) != 0 ? "1" : "0");
        }
        grid.setCell(r, numberColumn_, std::make_unique<CumulativePercentageCell>(cumulativeTotal_));
        grid.setItemText(r, numberColumn_, formatPrintf("%d", source.caseCount));
        grid.setItemText(r, outcomeColumn_, "");
        const std::array<std::string, 3> scores = consistencyTexts(source);
        for (int s = 0; s < 3; ++s) grid.setItemText(r, rawColumn_ + s, scores[static_cast<std::size_t>(s)]);
        // The total is summed from the cell text, parsed the same way displayText parses it, so
        // the two agree.
        cumulativeTotal_ += ui::cellInteger(grid.itemText(r, numberColumn_));
    }
    grid.redraw();
}

void TruthTableDialog::writeHeader() {
    ui::GridControl& grid = table();
    const std::vector<std::string>& names = data_.selectedNames();
    // Names are reversed to match the bit order of the rows, so column c is condition k-1-c.
    for (int c = 0; c < conditions_; ++c) grid.setItemText(0, c, names[static_cast<std::size_t>(conditions_ - 1 - c)]);
    grid.setItemText(0, numberColumn_, "number");
    grid.setItemText(0, outcomeColumn_, data_.outcomeName());
    grid.setItemText(0, rawColumn_, "raw consist.");
    grid.setItemText(0, rawColumn_ + 1, "PRI consist.");
    grid.setItemText(0, rawColumn_ + 2, "SYM consist");
}

// The Delete key and the menu item share one handler.
void TruthTableDialog::onCommand(int id) {
    switch (id) {
        case kSaveCsv:
            saveCsv();
            break;
        case kResetData:
            resetData();
            break;
        case kDeleteRow:
        case kDeleteRowKey:
        case kDeleteToLast:
        case kDeleteFromFirst:
            deleteRows(id);
            break;
        case kDeleteAndCode:
            deleteAndCode();
            break;
        case kSortAscending:
            sortFocusColumn(true);
            break;
        case kSortDescending:
            sortFocusColumn(false);
            break;
        case kSpecifyAnalysis:
            accept(false);
            break;
        case kStandardAnalyses:
            standardAnalysesChosen();
            break;
        case kAbout: {
            AboutDialog about;
            about.doModal(toolkit());
            break;
        }
        default:
            ui::Dialog::onCommand(id);
            break;
    }
}

// Focus returns to the first data row, because the rows it had may be gone or moved.
void TruthTableDialog::refocus(int column) {
    ui::GridControl& grid = table();
    grid.redraw();
    grid.setFocusCell(1, column);
}

void TruthTableDialog::deleteRows(int command) {
    ui::GridControl& grid = table();
    const std::optional<ui::CellPosition> focus = grid.focusCell();
    // The header row is never deleted, whatever holds the focus.
    if (!focus || focus->row < grid.fixedRowCount()) return;
    const int row = focus->row;
    const int first = grid.fixedRowCount();
    if (command == kDeleteToLast) {
        // Deletes the focused row and every row below it.
        grid.deleteRowsIf([row](int r) { return r >= row; });
    } else if (command == kDeleteFromFirst) {
        // Deletes the first data row through the focused row, both included.
        grid.deleteRowsIf([row, first](int r) { return r >= first && r <= row; });
    } else {
        grid.deleteRow(row);
    }
    refocus(focus->column);
}

void TruthTableDialog::sortFocusColumn(bool ascending) {
    ui::GridControl& grid = table();
    const std::optional<ui::CellPosition> focus = grid.focusCell();
    if (!focus) return;
    // The focused column is sorted by text here, unlike the numeric comparison the grid uses by
    // default.
    grid.sortByColumn(focus->column, ascending, ui::textCellCompare);
    refocus(focus->column);
}

void TruthTableDialog::deleteAndCode() {
    ui::GridControl& grid = table();
    // The previously accepted thresholds are not offered again.
    DeleteAndCodeDialog dialog("and set " + grid.itemText(0, outcomeColumn_) + " to 1 for rows with consist >", 1.0,
                               0.8);
    if (dialog.doModal(toolkit()) != ui::DialogResult::Ok) return;
    // Row by row: a row with enough cases is coded, any other deleted (all
    // deletions in one pass, which a table of 2^16 rows needs).
    const int first = grid.fixedRowCount();
    // A row whose count is below the number threshold is deleted. Any other row is kept and gets
    // "1" only when raw is strictly above the consistency threshold. For example, with thresholds
    // 1 and 0.8, a row with count 1 and raw 0.8 stays and is coded "0".
    grid.deleteRowsIf([&](int r) {
        if (r < first) return false;
        if (ui::cellNumber(grid.itemText(r, numberColumn_)) < dialog.numberThreshold()) return true;
        const bool consistent = ui::cellNumber(grid.itemText(r, rawColumn_)) > dialog.consistencyThreshold();
        grid.setItemText(r, outcomeColumn_, consistent ? "1" : "0");
        return false;
    });
    // The kept rows end up sorted by raw consistency, highest first.
    grid.sortByColumn(rawColumn_, false, ui::numericCellCompare);
    refocus(rawColumn_);
}

void TruthTableDialog::saveCsv() {
    const std::optional<std::string> path =
        toolkit().saveFileDialog(ui::FileDialogOptions{"csv", "CSV Files (*.csv)|*.csv", false});
    // A cancelled file dialog does nothing.
    if (!path) return;
    const WriteResult written = ui::writeGridCsvFile(*path, table());
    // The user stays in the editor and can choose another file.
    if (!written) toolkit().messageBox("The truth table was not saved: " + written.error);
}

void TruthTableDialog::standardAnalysesChosen() {
    const ui::GridControl& grid = table();
    // Every data row must carry an outcome code. A table with no rows gets past this check and is
    // then refused by accept.
    for (int r = grid.fixedRowCount(); r < grid.rowCount(); ++r) {
        if (grid.itemText(r, outcomeColumn_).empty()) {
            toolkit().messageBox("Please code Outcome variable first.");
            return;
        }
    }
    accept(true);
}

std::string TruthTableDialog::refusal() const {
    const ui::GridControl& grid = table();
    // The first problem found is returned; an empty string means the table can be handed back.
    if (grid.rowCount() <= grid.fixedRowCount()) return "The truth table has no rows.";
    auto cellAt = [&](int r, int c) {
        // Rows are named by grid row, so the first data row is "Row 1".
        return "Row " + std::to_string(r) + ", column \"" + grid.itemText(0, c) + "\": \"" + grid.itemText(r, c) + "\"";
    };
    for (int r = grid.fixedRowCount(); r < grid.rowCount(); ++r) {
        if (!isCaseCount(grid.itemText(r, numberColumn_))) {
            return cellAt(r, numberColumn_) + " is not a number of cases.";
        }
        if (!isOutcomeCode(grid.itemText(r, outcomeColumn_))) {
            return cellAt(r, outcomeColumn_) + " is not an outcome code (1, 0 or -).";
        }
    }
    return {};
}

void TruthTableDialog::accept(bool standard) {
    // The rows and cutoffs go to the front end as they are: a table it cannot
    // read stays in the editor to be mended.
    if (const std::string reason = refusal(); !reason.empty()) {
        toolkit().messageBox(reason);
        return;
    }
    standardAnalyses_ = standard;
    const ui::GridControl& grid = table();
    // The frequency cutoff is the smallest case count, capped at 10000. The consistency cutoff is
    // the smallest raw score among rows whose outcome reads as nonzero, capped at 1. For example,
    // counts 5 and 3 with outcomes 1 and 0 and raw scores 0.9 and 0.6 give cutoffs of 3 and 0.9.
    double frequency = 10000.0;
    double consistency = 1.0;
    for (int r = grid.fixedRowCount(); r < grid.rowCount(); ++r) {
        frequency = std::min(frequency, ui::cellNumber(grid.itemText(r, numberColumn_)));
        if (ui::cellInteger(grid.itemText(r, outcomeColumn_)) != 0) {
            consistency = std::min(consistency, ui::cellNumber(grid.itemText(r, rawColumn_)));
        }
    }
    frequencyCutoff_ = frequency;
    consistencyCutoff_ = consistency;
    // The cutoffs are stored before the dialog ends, so the caller reads them only after an
    // accepted table.
    endDialog(ui::DialogResult::Ok);
}

}  // namespace setcalc
