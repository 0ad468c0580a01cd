// Deleting many grid rows in one pass.
#include "ui/grid.h"

#include <gtest/gtest.h>

namespace setcalc::ui {
namespace {

// Gives the grid two columns and the given number of rows, with each row's own index as text in
// column 0, so that column0 later shows which of the original rows survived a deletion.
void number(GridControl& grid, int rows) {
    grid.setColumnCount(2);
    grid.setRowCount(rows);
    for (int r = 0; r < rows; ++r) grid.setItemText(r, 0, std::to_string(r));
}

// Reads column 0 of every current row, top to bottom.
std::vector<std::string> column0(const GridControl& grid) {
    std::vector<std::string> out;
    for (int r = 0; r < grid.rowCount(); ++r) out.push_back(grid.itemText(r, 0));
    return out;
}

// Six rows 0 to 5 with the focus at row 3: deleting rows 1 and 4 removes 2, and the focus moves up
// one row to 2 because one deleted row lay above it. Deleting the focused row then leaves no focus
// at all, and a predicate that refuses every row removes nothing and leaves the rows as they were.
TEST(GridDeleteRowsIf, RemovesTheChosenRowsAndFollowsTheFocus) {
    GridControl grid(1005);
    number(grid, 6);
    grid.setFocusCell(3, 1);
    // Every row is asked about before any moves: row 4 still reads "4".
    EXPECT_EQ(grid.deleteRowsIf([&](int r) { return r == 1 || grid.itemText(r, 0) == "4"; }), 2);
    EXPECT_EQ(column0(grid), (std::vector<std::string>{"0", "2", "3", "5"}));
    EXPECT_EQ(grid.focusCell(), (CellPosition{2, 1}));
    EXPECT_EQ(grid.deleteRowsIf([](int r) { return r == 2; }), 1);
    EXPECT_FALSE(grid.focusCell().has_value());
    EXPECT_EQ(grid.deleteRowsIf([](int) { return false; }), 0);
    EXPECT_EQ(column0(grid), (std::vector<std::string>{"0", "2", "5"}));
}

}  // namespace
}  // namespace setcalc::ui
