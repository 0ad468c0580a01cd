// Grid cells as text: numbers, comparisons, comma-separated rows.
#include "ui/grid_text.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace setcalc::ui {

double cellNumber(const std::string& text) {
    const double value = std::strtod(text.c_str(), nullptr);
    return std::isnan(value) ? 0.0 : value;  // "nan" would break the sort's ordering
}

int cellInteger(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

int numericCellCompare(const std::string& a, const std::string& b) {
    const double x = cellNumber(a);
    const double y = cellNumber(b);
    return x < y ? -1 : (y < x ? 1 : 0);
}

int textCellCompare(const std::string& a, const std::string& b) {
    const bool tildeA = !a.empty() && a.front() == '~';
    const bool tildeB = !b.empty() && b.front() == '~';
    // std::string compares bytes as unsigned char, as the multibyte comparison does.
    const int c = a.compare(tildeA ? 1 : 0, std::string::npos, b, tildeB ? 1 : 0, std::string::npos);
    if (c != 0) return c < 0 ? -1 : 1;
    if (tildeA != tildeB) return tildeA ? -1 : 1;
    return 0;
}

int byteCellCompare(const std::string& a, const std::string& b) {
    // std::string compares bytes as unsigned char, as the multibyte comparison does.
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void writeGridRows(const GridControl& grid, std::ostream& out) {
    for (int row = 0; row < grid.rowCount(); ++row) {
        for (int column = 0; column < grid.columnCount(); ++column) {
            if (column > 0) out << ',';
            out << grid.itemText(row, column);
        }
        out << '\n';
    }
}

WriteResult writeGridCsvFile(const std::string& path, const GridControl& grid) {
    // All or nothing: a failed save never leaves a truncated file behind.
    return writeFileAtomically(path, [&](std::ostream& out) { writeGridRows(grid, out); });
}

}  // namespace setcalc::ui
