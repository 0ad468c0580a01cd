// Grid cells as text: reading a cell as a number, the comparisons the grids
// sort by, and a grid written as comma-separated rows.
#pragma once

#include <ostream>
#include <string>

#include "core/atomic_file.h"
#include "ui/grid.h"

namespace setcalc::ui {

// A cell text read as a number: leading decimal number, 0 when the text does
// not start with one (or reads as not-a-number).
double cellNumber(const std::string& text);
// A cell text read as an integer: leading decimal digits, 0 when there are
// none, held within the range of int.
int cellInteger(const std::string& text);

// By cellNumber.
int numericCellCompare(const std::string& a, const std::string& b);
// Byte strings after one leading "~" is dropped; if equal, a text with "~"
// before one without.
int textCellCompare(const std::string& a, const std::string& b);
// Byte-wise comparison of two cell texts.
int byteCellCompare(const std::string& a, const std::string& b);

// Writes every grid row, header first: stored cell texts joined by ",", each
// row ended by "\n".
void writeGridRows(const GridControl& grid, std::ostream& out);

// Writes `grid` as writeGridRows does to a file at `path`, all or nothing.
// The result says why when the file cannot be created or written.
WriteResult writeGridCsvFile(const std::string& path, const GridControl& grid);

}  // namespace setcalc::ui
