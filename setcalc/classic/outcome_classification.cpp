// The outcome classification table; see outcome_classification.h.
#include "classic/outcome_classification.h"

#include <array>
#include <cstdint>

#include "classic/report_format.h"

namespace setcalc::classic {

// A row is predicted when any implicant covers it; each outcome code the row holds adds its cases
// to the cell chosen by whether that code is in the 1 matrix.
void printOutcomeClassificationTable(std::ostream& out, const MinResult& result) {
    // cells[observed][predicted]
    std::array<std::array<std::uint64_t, 2>, 2> cells{};
    for (const ConfigRow& row : result.table->crispRows) {
        bool predicted = false;
        for (const PrimeImplicant& implicant : result.implicants) {
            if (implicant.covers(row)) {
                predicted = true;
                break;
            }
        }
        // A row holding codes both in and out of the 1 matrix adds cases to both observed rows.
        for (std::uint32_t code : {kOutcome0, kOutcome1, kOutcomeDontCare}) {
            if ((row.outcomes & outcomeBit(code)) == 0) continue;
            const bool observed = (result.oneMatrixClasses & (1u << code)) != 0;
            cells[observed][predicted] += row.cases[code];
        }
    }
    // Totals per predicted column, the base of the percentages printed below.
    const std::array<std::uint64_t, 2> columnTotals = {cells[0][0] + cells[1][0], cells[0][1] + cells[1][1]};
    const std::string rule = "---------+----------+----------+---------\n";
    out << "*** OUTCOME CLASSIFICATION TABLE ***\n\n"
        << "                     Predicted\n"
        << "                      Outcome\n"
        << "Observed |\n"
        << "Outcome  |        0 |        1 |    Total\n";
    for (int observed = 0; observed < 2; ++observed) {
        // Each observed outcome prints two lines: the counts with their row total, then the
        // outcome label with the column percentages.
        out << rule << "        ";
        for (std::uint64_t cell : cells[observed]) out << " |" << formatWhole(static_cast<std::int64_t>(cell), 9);
        out << " |" << formatWhole(static_cast<std::int64_t>(cells[observed][0] + cells[observed][1]), 9) << '\n';
        out << formatWhole(observed, 8);
        for (int predicted = 0; predicted < 2; ++predicted) {
            out << " |";
            // Percentages are of the column total; for example, 6 observed 1 cases among 8
            // predicted 1 give 75.0, and an empty column prints blanks instead of dividing by
            // zero.
            if (columnTotals[predicted] == 0) {
                out << std::string(9, ' ');
            } else {
                out << formatFixed(percentage(static_cast<double>(cells[observed][predicted]),
                                              static_cast<double>(columnTotals[predicted])),
                                   1, 9);
            }
        }
        out << " |\n";
    }
    // The closing line gives the column totals and, last, the grand total of all cases counted.
    out << rule << "   Total";
    for (std::uint64_t total : columnTotals) out << " |" << formatWhole(static_cast<std::int64_t>(total), 9);
    out << " |" << formatWhole(static_cast<std::int64_t>(columnTotals[0] + columnTotals[1]), 9) << '\n';
}

}  // namespace setcalc::classic
