// The grid control of the toolkit layer: a table of text cells with fixed
// header rows, a focus cell, in-place editing and a stable sort by column.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/controls.h"

namespace setcalc::ui {

class GridControl;

// A cell holds its stored text, which every comparison, export and output
// reads. A cell class may show something else: displayText is what a user sees.
class GridCell {
public:
    virtual ~GridCell() = default;
    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    virtual std::string displayText(const GridControl& grid, int row, int column) const;

private:
    std::string text_;
};

struct CellPosition {
    int row = -1;
    int column = -1;
    bool operator==(const CellPosition&) const = default;
};

// Compares two stored cell texts: negative, zero or positive.
using CellCompare = std::function<int(const std::string&, const std::string&)>;

class GridControl : public Control {
public:
    explicit GridControl(int id);

    int rowCount() const { return static_cast<int>(cells_.size()); }
    int columnCount() const { return columns_; }
    // Growing adds plain empty cells; shrinking drops rows or columns at the end.
    void setRowCount(int rows);
    void setColumnCount(int columns);
    int fixedRowCount() const { return fixedRows_; }
    void setFixedRowCount(int rows) { fixedRows_ = rows < 0 ? 0 : rows; }

    bool validCell(int row, int column) const;
    // Stored text of a cell; "" outside the grid.
    std::string itemText(int row, int column) const;
    // What the user sees in a cell; "" outside the grid.
    std::string displayText(int row, int column) const;
    // Returns false outside the grid.
    bool setItemText(int row, int column, std::string text);
    // Replaces the cell's class, keeping its text. Returns false outside the grid.
    bool setCell(int row, int column, std::unique_ptr<GridCell> cell);
    const GridCell* cell(int row, int column) const;

    // Deletes a row; rows below move up. Returns false for a bad row.
    bool deleteRow(int row);
    // Deletes, in one pass, every row for which `doomed(row)` holds (asked
    // with the row numbers before the deletion); returns how many went.
    int deleteRowsIf(const std::function<bool(int row)>& doomed);

    // Sorts the non-fixed rows by `column` with `compare` (the default
    // comparison when empty). Ascending: compare, then the row that stood
    // higher first. Descending: the reverse of that whole order. The grid
    // records the sort column and direction.
    void sortByColumn(int column, bool ascending, const CellCompare& compare = {});
    void setDefaultCompare(CellCompare compare) { defaultCompare_ = std::move(compare); }
    int sortColumn() const { return sortColumn_; }
    bool sortAscending() const { return sortAscending_; }

    std::optional<CellPosition> focusCell() const { return focus_; }
    void setFocusCell(int row, int column);
    void clearFocus() { focus_.reset(); }

    bool editable() const { return editable_; }
    void setEditable(bool on) { editable_ = on; }
    bool rangeSelection() const { return rangeSelection_; }
    void setRangeSelection(bool on) { rangeSelection_ = on; }
    // Counts repaint requests; the graphical backend repaints on them.
    void redraw() { ++redraws_; }
    int redrawCount() const { return redraws_; }

    // Width of a column in pixels; 0 (the start) leaves the backend's default.
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);

private:
    std::vector<std::vector<std::unique_ptr<GridCell>>> cells_;
    int columns_ = 0;
    int fixedRows_ = 0;
    int sortColumn_ = -1;
    bool sortAscending_ = true;
    bool editable_ = true;
    bool rangeSelection_ = true;
    int redraws_ = 0;
    std::optional<CellPosition> focus_;
    CellCompare defaultCompare_;
    std::vector<int> columnWidths_;  // set ones only; the others are 0
};

}  // namespace setcalc::ui
