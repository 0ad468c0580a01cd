// The grid control of the toolkit layer.
#include "ui/grid.h"

#include <algorithm>
#include <numeric>

namespace setcalc::ui {

// The base cell shows its stored text; a derived cell can use the grid and its position to show
// something else.
std::string GridCell::displayText(const GridControl&, int, int) const { return text_; }

GridControl::GridControl(int id) : Control(id, ControlKind::Grid, {}) {
    // Plain byte-wise comparison, used whenever sortByColumn is given an empty comparator.
    defaultCompare_ = [](const std::string& a, const std::string& b) { return a.compare(b); };
}

// A negative count becomes 0. New rows get columns_ cells each, so the grid stays rectangular, and
// a focus on a removed row is dropped.
void GridControl::setRowCount(int rows) {
    if (rows < 0) rows = 0;
    const std::size_t target = static_cast<std::size_t>(rows);
    while (cells_.size() > target) cells_.pop_back();
    while (cells_.size() < target) {
        std::vector<std::unique_ptr<GridCell>> row;
        for (int c = 0; c < columns_; ++c) row.push_back(std::make_unique<GridCell>());
        cells_.push_back(std::move(row));
    }
    if (focus_ && focus_->row >= rows) focus_.reset();
}

void GridControl::setColumnCount(int columns) {
    if (columns < 0) columns = 0;
    // columns_ is set first so that rows added later by setRowCount get the new width.
    columns_ = columns;
    for (auto& row : cells_) {
        while (row.size() > static_cast<std::size_t>(columns)) row.pop_back();
        while (row.size() < static_cast<std::size_t>(columns)) row.push_back(std::make_unique<GridCell>());
    }
    if (focus_ && focus_->column >= columns) focus_.reset();
}

bool GridControl::validCell(int row, int column) const {
    return row >= 0 && row < rowCount() && column >= 0 && column < columns_;
}

std::string GridControl::itemText(int row, int column) const {
    return validCell(row, column) ? cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]->text()
                                  : std::string();
}

std::string GridControl::displayText(int row, int column) const {
    const GridCell* c = cell(row, column);
    return c == nullptr ? std::string() : c->displayText(*this, row, column);
}

// Outside the grid nothing changes and the result is false.
bool GridControl::setItemText(int row, int column, std::string text) {
    if (!validCell(row, column)) return false;
    cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]->setText(std::move(text));
    return true;
}

bool GridControl::setCell(int row, int column, std::unique_ptr<GridCell> replacement) {
    if (!validCell(row, column) || !replacement) return false;
    auto& slot = cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    // The replacement takes over the old cell's text, so changing a cell's kind keeps what it
    // shows.
    replacement->setText(slot->text());
    slot = std::move(replacement);
    return true;
}

const GridCell* GridControl::cell(int row, int column) const {
    return validCell(row, column) ? cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].get()
                                  : nullptr;
}

bool GridControl::deleteRow(int row) {
    if (row < 0 || row >= rowCount()) return false;
    cells_.erase(cells_.begin() + row);
    // The focus follows its row: it is dropped with that row and moves up one when an earlier row
    // goes.
    if (focus_) {
        if (focus_->row == row) {
            focus_.reset();
        } else if (focus_->row > row) {
            --focus_->row;
        }
    }
    return true;
}

int GridControl::deleteRowsIf(const std::function<bool(int row)>& doomed) {
    // Ask about every row first, so that `doomed` sees the grid whole.
    std::vector<bool> remove(cells_.size());
    for (std::size_t r = 0; r < cells_.size(); ++r) remove[r] = doomed(static_cast<int>(r));
    std::size_t kept = 0;
    std::optional<CellPosition> focus;
    for (std::size_t r = 0; r < cells_.size(); ++r) {
        if (remove[r]) continue;
        // The focus moves to its row's new index; if the focused row is removed, `focus` stays
        // empty and the focus is dropped. For example, with rows 0 to 3, removing row 1 moves a
        // focus on row 2 to row 1.
        if (focus_ && focus_->row == static_cast<int>(r)) focus = CellPosition{static_cast<int>(kept), focus_->column};
        // Kept rows slide down in place, keeping their relative order.
        if (kept != r) cells_[kept] = std::move(cells_[r]);
        ++kept;
    }
    const int removed = static_cast<int>(cells_.size() - kept);
    cells_.resize(kept);
    focus_ = focus;
    return removed;
}

void GridControl::sortByColumn(int column, bool ascending, const CellCompare& compare) {
    if (column < 0 || column >= columns_) return;
    sortColumn_ = column;
    sortAscending_ = ascending;
    const CellCompare& cmp = compare ? compare : defaultCompare_;
    // The fixed rows at the top are never sorted; min guards against a fixed-row count larger than
    // the grid.
    const std::size_t first = static_cast<std::size_t>(std::min(fixedRows_, rowCount()));
    // `order` holds the original indices of the rows below the fixed ones, starting at `first`.
    std::vector<std::size_t> order(cells_.size() - first);
    std::iota(order.begin(), order.end(), first);
    const std::size_t col = static_cast<std::size_t>(column);
    // Ascending: by comparison, then the row that stood higher. Descending is
    // the exact reverse of that order, tie-break included.
    auto before = [&](std::size_t a, std::size_t b) {
        // Rows are compared by their stored text, not by what their cells display.
        const int c = cmp(cells_[a][col]->text(), cells_[b][col]->text());
        if (c != 0) return c < 0;
        // The index tie-break makes `before` a strict total order, so std::sort, though not
        // stable, always gives the same result.
        return a < b;
    };
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return ascending ? before(a, b) : before(b, a); });
    std::vector<std::vector<std::unique_ptr<GridCell>>> sorted;
    sorted.reserve(cells_.size());
    // Rows are moved by their cell pointers, so no cell is copied.
    for (std::size_t r = 0; r < first; ++r) sorted.push_back(std::move(cells_[r]));
    for (const std::size_t r : order) sorted.push_back(std::move(cells_[r]));
    cells_ = std::move(sorted);
}

void GridControl::setFocusCell(int row, int column) {
    if (validCell(row, column)) {
        focus_ = CellPosition{row, column};
    } else {
        focus_.reset();
    }
}

// A column that was never given a width reports 0, as does an index out of range.
int GridControl::columnWidth(int column) const {
    return column >= 0 && static_cast<std::size_t>(column) < columnWidths_.size()
               ? columnWidths_[static_cast<std::size_t>(column)]
               : 0;
}

void GridControl::setColumnWidth(int column, int width) {
    // Columns outside the grid are ignored.
    if (column < 0 || column >= columns_) return;
    const std::size_t index = static_cast<std::size_t>(column);
    // The width list grows only when needed, filling unset columns with 0; a negative width is
    // stored as 0.
    if (columnWidths_.size() <= index) columnWidths_.resize(index + 1, 0);
    columnWidths_[index] = width < 0 ? 0 : width;
}

}  // namespace setcalc::ui
