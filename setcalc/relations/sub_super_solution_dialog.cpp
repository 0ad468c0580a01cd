// Dialog 141 "Sub/Super Solution".
#include "relations/sub_super_solution_dialog.h"

#include <algorithm>
#include <optional>

#include "analysis/solution_terms.h"
#include "core/format.h"
#include "ui/grid_text.h"
#include "ui/toolkit.h"

namespace setcalc {

// Only a reference to rows is kept; the grid is filled in onInitDialog through resetData. The grid
// and the Send and Cancel buttons go to layout_, and the seven menu items arrive as commands in
// onCommand.
SubSuperSolutionDialog::SubSuperSolutionDialog(const std::vector<SubSuperRow>& rows, std::string outcome,
                                               std::ostream& out, std::ostream& diagnostics)
    : ui::Dialog(kResource, "Sub/Super Solution"),
      rows_(rows),
      outcome_(std::move(outcome)),
      out_(out),
      diagnostics_(diagnostics) {
    ui::GridControl& grid = addControl<ui::GridControl>(kGrid);
    ui::PushButton& send = addControl<ui::PushButton>(kSendToOutput, "Send to Output");
    ui::PushButton& cancel = addControl<ui::PushButton>(ui::kIdCancel, "Cancel");
    layout_.addControl(grid);
    layout_.setButtons(&send, &cancel, nullptr);

    addMenuItem(kSaveCsv, "&Save As CSV File");
    addMenuItem(kResetData, "&Reset Data");
    addMenuItem(kDeleteRow, "Delete current &row");
    addMenuItem(kDeleteToLast, "Delete &current row to last row");
    addMenuItem(kDeleteFromFirst, "Delete &first row to current row");
    addMenuItem(kSortAscending, "&Ascending");
    addMenuItem(kSortDescending, "&Descending");
}

// Both overloads reach the same kGrid control; the const one looks it up with find and a
// dynamic_cast.
const ui::GridControl& SubSuperSolutionDialog::table() const {
    return *dynamic_cast<const ui::GridControl*>(find(kGrid));
}

ui::GridControl& SubSuperSolutionDialog::table() { return grid(kGrid); }

// resetData sizes the grid to the rows plus one fixed header row and fills rows 1 onward; row 0
// then gets the titles. The numeric compare is what sortByColumn uses when no compare is passed.
void SubSuperSolutionDialog::onInitDialog() {
    ui::GridControl& grid = table();
    grid.setRangeSelection(false);
    grid.setFixedRowCount(1);
    grid.setDefaultCompare(ui::numericCellCompare);
    grid.setColumnCount(4);
    resetData();
    grid.setItemText(0, 0, "terms");
    grid.setItemText(0, 1, "consistency");
    grid.setItemText(0, 2, "coverage");
    grid.setItemText(0, 3, "combined");

    ui::Rect window = windowRect();
    // A window rect of zero size falls back to the toolkit's default client size, placed at the
    // origin.
    if (window.width == 0 && window.height == 0) {
        const ui::Size size = toolkit().defaultClientSize();
        window = {0, 0, size.width, size.height};
    }
    // A dialog reaching below the screen is shortened to end there.
    window = ui::fitToMaximizedHeight(window, toolkit().maximizedHeight());
    setWindowRect(window);
    // The headless toolkits draw no frame: the client area is the window.
    onSize(window.width, window.height);
}

// The layout places the grid and the buttons for the new client size.
void SubSuperSolutionDialog::onSize(int cx, int cy) { layout_.layout(cx, cy, toolkit()); }

void SubSuperSolutionDialog::resetData() {
    ui::GridControl& grid = table();
    // Three source rows give four grid rows, with data in rows 1 to 3; rows deleted or reordered
    // in the grid come back in rows_ order.
    grid.setRowCount(static_cast<int>(rows_.size()) + 1);
    int widest = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const SubSuperRow& source = rows_[i];
        const int r = static_cast<int>(i) + 1;
        std::string text = termText(source.term);
        // Column 0 is sized to the widest term text as the toolkit measures it; with no rows its
        // width is set to 0.
        widest = std::max(widest, toolkit().textExtent(text).width);
        grid.setItemText(r, 0, std::move(text));
        grid.setItemText(r, 1, formatF(source.consistency));
        grid.setItemText(r, 2, formatF(source.coverage));
        grid.setItemText(r, 3, formatF(source.combined));
    }
    grid.setColumnWidth(0, widest);
    grid.redraw();
}

// Send to Output goes through onOK; the menu commands change only the grid, never rows_, so Reset
// Data can restore it.
void SubSuperSolutionDialog::onCommand(int id) {
    switch (id) {
        case kSaveCsv:
            saveCsv();
            break;
        case kResetData:
            resetData();
            break;
        case kDeleteRow:
        case kDeleteToLast:
        case kDeleteFromFirst:
            deleteRows(id);
            break;
        case kSortAscending:
            sortFocusColumn(true);
            break;
        case kSortDescending:
            sortFocusColumn(false);
            break;
        case kSendToOutput:
            onOK();
            break;
        default:
            ui::Dialog::onCommand(id);
            break;
    }
}

// The report takes the cell texts as they stand, so it follows the user's sorting and deletions
// and the numbers as formatted, not rows_.
void SubSuperSolutionDialog::onOK() {
    const ui::GridControl& grid = table();
    std::vector<SubSuperReportLine> lines;
    for (int r = grid.fixedRowCount(); r < grid.rowCount(); ++r) {
        lines.push_back({grid.itemText(r, 0), grid.itemText(r, 1), grid.itemText(r, 2), grid.itemText(r, 3)});
    }
    writeSubSuperReport(out_, outcome_, lines);
    endDialog(ui::DialogResult::Ok);
}

// With the focus on data row r, kDeleteToLast removes r and every row after it, kDeleteFromFirst
// removes the first data row through r, and kDeleteRow removes r alone. For data rows 1 to 5 with
// the focus on 3, these leave rows 1 and 2, rows 4 and 5, or rows 1, 2, 4 and 5.
void SubSuperSolutionDialog::deleteRows(int command) {
    ui::GridControl& grid = table();
    const std::optional<ui::CellPosition> focus = grid.focusCell();
    // The header row is never deleted, whatever holds the focus.
    if (!focus || focus->row < grid.fixedRowCount()) return;
    const int row = focus->row;
    const int first = grid.fixedRowCount();
    if (command == kDeleteToLast) {
        grid.deleteRowsIf([row](int r) { return r >= row; });
    } else if (command == kDeleteFromFirst) {
        grid.deleteRowsIf([row, first](int r) { return r >= first && r <= row; });
    } else {
        grid.deleteRow(row);
    }
    grid.redraw();
}

// Nothing is sorted when no cell holds the focus.
void SubSuperSolutionDialog::sortFocusColumn(bool ascending) {
    ui::GridControl& grid = table();
    const std::optional<ui::CellPosition> focus = grid.focusCell();
    if (!focus) return;
    // Terms as byte strings; the measures by their numbers (the default).
    if (focus->column == 0) {
        grid.sortByColumn(0, ascending, ui::byteCellCompare);
    } else {
        grid.sortByColumn(focus->column, ascending);
    }
    grid.redraw();
}

// A cancelled save dialog gives no path, so nothing is written. A failed write is reported on
// diagnostics_, and the dialog stays open in either case.
void SubSuperSolutionDialog::saveCsv() {
    const std::optional<std::string> path =
        toolkit().saveFileDialog(ui::FileDialogOptions{"csv", "CSV Files (*.csv)|*.csv", false});
    if (!path) return;
    const WriteResult written = ui::writeGridCsvFile(*path, table());
    if (!written) diagnostics_ << "setcalc: could not write the CSV file: " << written.error << "\n";
}

}  // namespace setcalc
