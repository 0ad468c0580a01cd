// The summary step; see summary.h.
#include "classic/summary.h"

#include <cmath>

#include "classic/classic_stats.h"

namespace setcalc::classic {

namespace {

// Counts all three outcomes whether or not their codes are still set in the row, so rules 4 and 5
// judge the row by every case observed in it.
std::uint32_t caseTotal(const ConfigRow& row) {
    return row.cases[kOutcome0] + row.cases[kOutcome1] + row.cases[kOutcomeDontCare];
}

// A share a / b; a zero base gives no share that any threshold could fail.
double share(std::uint32_t a, std::uint32_t b) {
    return b == 0 ? HUGE_VAL : static_cast<double>(a) / static_cast<double>(b);
}

// Rules 1 to 3 test each outcome code the row still carries on its own and clear only the failing
// code. Rules 4 and 5 test the row's whole case count and clear every code. Each failed test adds
// to class slot 4, which the reports show as dropped. Rule 2 measures a share against all cases of
// that outcome, rule 3 against all valid cases. Example under rule 2: 3 cases of outcome 1 among
// 60 in the table is 0.05, below a minimum of 0.1, so bit 1 is cleared and 3 cases are dropped.
// Any other rule value leaves the row alone.
void applyFrequencyRule(ClassicTable& table, ConfigRow& row) {
    const std::uint32_t rule = table.frequencyRule;
    if (rule >= 1 && rule <= 3) {
        for (std::uint32_t i = 0; i < 3; ++i) {
            if ((row.outcomes & outcomeBit(i)) == 0) continue;
            bool fails = false;
            if (rule == 1) {
                fails = row.cases[i] < table.minimumCounts[i];
            } else if (rule == 2) {
                fails = share(row.cases[i], table.outcomeCases[i]) < table.minimumShares[i];
            } else {
                fails = share(row.cases[i], table.validCases) < table.minimumShares[i];
            }
            if (fails) {
                row.outcomes &= ~outcomeBit(i);
                ++table.classRows[4];
                table.classCases[4] += row.cases[i];
            }
        }
    } else if (rule == 4 || rule == 5) {
        const std::uint32_t total = caseTotal(row);
        const bool fails =
            rule == 4 ? total < table.minimumCounts[3] : share(total, table.validCases) < table.minimumShares[3];
        if (fails) {
            row.outcomes = 0;
            ++table.classRows[4];
            table.classCases[4] += total;
        }
    }
}

// Clearing the lowest set bit leaves something only when two or more bits were set: 0b110 & 0b101
// = 0b100 gives true, 0b010 & 0b001 = 0 gives false, and 0 gives false too.
bool holdsSeveralCodes(std::uint32_t outcomes) { return (outcomes & (outcomes - 1)) != 0; }

// Only a row left with more than one outcome code is tested, and don't-care is weighed only under
// strongDontCare. An outcome qualifies when its proportion of m reaches its positive recode
// proportion and, if recodeLevel is below 1, its p-value is at most that level; the row then keeps
// that code alone. Example with level 1: cases {2, 8, 0} and proportion 0.7 for outcome 1 give m =
// 10, and 8 / 10 = 0.8 reaches 0.7, so the row becomes 0b010.
void applyRecoding(ClassicTable& table, ConfigRow& row) {
    if (!holdsSeveralCodes(row.outcomes)) return;
    const std::uint32_t considered = table.strongDontCare ? 3 : 2;
    std::uint32_t m = row.cases[kOutcome0] + row.cases[kOutcome1];
    if (table.strongDontCare) m += row.cases[kOutcomeDontCare];
    // A row whose remaining cases are all weak don't-cares has nothing to divide by.
    if (m == 0) return;
    for (std::uint32_t i = 0; i < considered; ++i) {
        const double p = table.recodeProportions[i];
        if (!(p > 0.0) || static_cast<double>(row.cases[i]) / m < p) continue;
        if (table.recodeLevel < 1.0 && recodePValue(p, row.cases[i], m) > table.recodeLevel) continue;
        // A later outcome that also qualifies takes the row over.
        row.outcomes = outcomeBit(i);
        ++table.recodedRows[i];
        table.recodedCases[i] += row.cases[i];
    }
}

// Turns the row's remaining outcome codes into its code class and adds the row to the kept
// counters. A don't-care mixed with 0 or 1 makes a contradiction only under strongDontCare;
// otherwise its cases are ignored and the other code decides. Example 0b101 with cases {4, 0, 2}:
// weak gives class 0 counting 4, strong gives a contradiction counting 6, split {4, 0, 2}. A row
// with no code left is a remainder and adds to no counter.
void classify(ClassicTable& table, ConfigRow& row) {
    const bool strong = table.strongDontCare;
    const std::uint32_t c0 = row.cases[kOutcome0];
    const std::uint32_t c1 = row.cases[kOutcome1];
    const std::uint32_t cd = row.cases[kOutcomeDontCare];
    std::uint32_t codeClass = kClassRemainder;
    std::uint32_t counted = 0;
    std::array<std::uint32_t, 3> split{};
    switch (row.outcomes) {
        case 0b001:
            codeClass = kClass0;
            counted = c0;
            break;
        case 0b010:
            codeClass = kClass1;
            counted = c1;
            break;
        case 0b100:
            codeClass = kClassDontCare;
            counted = cd;
            break;
        case 0b011:
            codeClass = kClassContradiction;
            counted = c0 + c1;
            split = {c0, c1, 0};
            break;
        case 0b101:
            codeClass = strong ? kClassContradiction : kClass0;
            counted = strong ? c0 + cd : c0;
            if (strong) split = {c0, 0, cd};
            break;
        case 0b110:
            codeClass = strong ? kClassContradiction : kClass1;
            counted = strong ? c1 + cd : c1;
            if (strong) split = {0, c1, cd};
            break;
        case 0b111:
            codeClass = kClassContradiction;
            counted = c0 + c1 + (strong ? cd : 0);
            split = {c0, c1, strong ? cd : 0};
            break;
        default:
            break;
    }
    row.codeClass = codeClass;
    if (codeClass == kClassRemainder) return;
    ++table.classRows[codeClass];
    table.classCases[codeClass] += counted;
    for (std::size_t i = 0; i < 3; ++i) table.contradictionSplit[i] += split[i];
    ++table.rows;
    table.cases += counted;
}

}  // namespace

// Above 30 cases the test uses a z-score with a continuity correction of 1 / (2m). Example: p =
// 0.5, count 24, m = 40 gives (0.6 − 0.5 − 0.0125) / sqrt(0.25 / 40) ≈ 0.0875 / 0.0791 ≈ 1.11, and
// the upper normal tail of that z is the p-value.
double recodePValue(double p, std::uint32_t count, std::uint32_t m) {
    if (m <= 30) return binomialUpperTail(p, count, m);
    const double variance = p * (1.0 - p) / m;
    // With p = 1 (or 0) the normal approximation has no spread; the exact
    // tail is 1 for any count it can be asked about, so that is the p-value.
    if (!(variance > 0.0)) return 1.0;
    const double z = (static_cast<double>(count) / m - p - 1.0 / (2.0 * m)) / std::sqrt(variance);
    return normalUpperTail(z);
}

// validCases is set first because rules 3 and 5 divide by it. The class counters are zeroed so
// each summary counts afresh. Every row then passes the frequency rule, then recoding, then
// classification, and each step works on the outcome codes the step before left.
void summariseTable(ClassicTable& table) {
    table.validCases = table.totalLines - table.droppedCases;
    // This is the recode base: 0 and 1 cases, plus don't-care cases under strongDontCare. Example,
    // weak, with outcome cases {30, 60, 10}: the base is 90, so a negative proportion for outcome
    // 1 becomes 60 / 90 ≈ 0.667.
    std::uint32_t base = table.outcomeCases[kOutcome1] + table.outcomeCases[kOutcome0];
    if (table.strongDontCare) base += table.outcomeCases[kOutcomeDontCare];
    table.classRows = {};
    table.classCases = {};
    table.contradictionSplit = {};
    table.rows = 0;
    table.cases = 0;
    for (std::uint32_t i = 0; i < 3; ++i) {
        // A negative proportion asks for the base rate. Once replaced it is no longer negative, so
        // later summaries keep this first rate.
        if (table.recodeProportions[i] < 0.0) {
            // The base rate; with no valid case at all there is none, and no recoding.
            table.recodeProportions[i] =
                base == 0 ? 0.0 : static_cast<double>(table.outcomeCases[i]) / static_cast<double>(base);
        }
    }
    for (ConfigRow& row : table.crispRows) {
        applyFrequencyRule(table, row);
        applyRecoding(table, row);
        classify(table, row);
    }
}

}  // namespace setcalc::classic
