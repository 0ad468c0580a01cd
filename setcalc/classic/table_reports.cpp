// Table reports; see table_reports.h.
#include "classic/table_reports.h"

#include <array>
#include <vector>

#include "classic/report_format.h"
#include "classic/words.h"

namespace setcalc::classic {

namespace {

// Indexed by outcome 0, 1 and 2; the terminating null is never read.
constexpr char kOutcomeLetters[] = "01-";

double P(std::uint32_t a, std::uint32_t b) { return percentage(a, b); }

// The value of condition i in a row: 0, 1, or 2 for a don't care.
std::size_t conditionValue(const ConfigRow& row, std::uint32_t i) {
    // Zeros are checked first. A condition in neither set is a don't care and lands in tally
    // column 2.
    const CondSet bit = CondSet{1} << i;
    if (row.zeros & bit) return 0;
    if (row.ones & bit) return 1;
    return 2;
}

}  // namespace

// The file name is printed when one is set, otherwise the label. The first condition name is
// printed outside the loop so commas fall only between names. truthTableMode only switches the
// count label between Rows and Cases. A fuzzy table stops there; a crisp one adds each outcome's
// count and its percentage of validCases, which summariseTable computes.
void printLabelBlock(std::ostream& out, const ClassicTable& table, bool truthTableMode) {
    if (!table.fileName.empty()) {
        out << "File:  " << table.fileName << '\n';
    } else {
        out << "Label: " << table.label << '\n';
    }
    out << "Model: " << table.outcomeName << " = f(" << table.conditionName(0);
    for (std::size_t i = 1; i < table.conditions; ++i) out << ", " << table.conditionName(i);
    out << ")\n\n";
    out << (truthTableMode ? " Rows: " : "Cases: ") << formatWhole(table.totalLines, 7) << '\n';
    if (table.fuzzy) return;
    for (std::size_t v = 0; v < 3; ++v) {
        out << "   " << kOutcomeLetters[v] << " Rows: " << formatWhole(table.outcomeCases[v], 7)
            << formatFixed(P(table.outcomeCases[v], table.validCases), 1, 7) << "%\n";
    }
}

// Prints the thresholds of the frequency rule that summariseTable applies. Rule 1 shows the three
// per-outcome counts. Rules 2 and 3 show the three per-outcome shares with a note naming the base:
// all cases of that outcome for rule 2, all valid cases for rule 3. Rules 4 and 5 show the total
// count and the total share, both from slot 3. Any other rule prints nothing.
void printThresholdBlock(std::ostream& out, const ClassicTable& table) {
    switch (table.frequencyRule) {
        case 1:
            out << "\nMinimum Frequency 0: " << formatWhole(table.minimumCounts[0], 5)
                << "\nMinimum Frequency 1: " << formatWhole(table.minimumCounts[1], 5)
                << "\nMinimum Frequency -: " << formatWhole(table.minimumCounts[2], 5) << '\n';
            break;
        case 2:
        case 3:
            out << "\nMinimum Proportion 0: " << formatFixed(table.minimumShares[0], 3, 7)
                << "\nMinimum Proportion 1: " << formatFixed(table.minimumShares[1], 3, 7)
                << "\nMinimum Proportion -: " << formatFixed(table.minimumShares[2], 3, 7) << '\n'
                << (table.frequencyRule == 2 ? "NOTE: Proportions Computed Using Total Number of Valid Outcomes."
                                             : "NOTE: Proportions Computed Using Total Number of Valid Observations.")
                << '\n';
            break;
        case 4:
            out << "\nMinimum Total Frequency: " << formatWhole(table.minimumCounts[3], 5) << '\n';
            break;
        case 5:
            out << "\nMinimum Total Proportion: " << formatFixed(table.minimumShares[3], 2, 7) << '\n';
            break;
        default:
            break;
    }
}

// Thresholds appear only for case data. The recode section, shown when recodeMode is below 99,
// lists outcomes 0 and 1 whose proportion is positive, with the rows and cases recoded to them.
// The class table shows the four kept classes (slots 0 to 3) against table.rows and table.cases,
// then the dropped slot 4 that the frequency rule fills.
void printCountsBlock(std::ostream& out, const ClassicTable& table, bool truthTableMode) {
    const bool cases = !truthTableMode;
    if (cases) printThresholdBlock(out, table);
    if (table.recodeMode < 99) {
        out << '\n';
        for (std::size_t i = 0; i < 2; ++i) {
            if (!(table.recodeProportions[i] > 0.0)) continue;
            out << "Recode Proportion " << i << ": " << formatFixed(table.recodeProportions[i], 3, 7)
                << "   Recoded To " << i << ": Configs: " << formatWhole(table.recodedRows[i], 7)
                << "   Cases: " << formatWhole(table.recodedCases[i], 7) << '\n';
        }
        if (table.recodeLevel < 1.0) out << "Recode Alpha Level:  " << formatFixed(table.recodeLevel, 3, 7) << '\n';
        out << '\n';
    }
    // 23 columns cover the configs half; case data adds 17 for the cases half.
    const std::string separator = std::string(23, '=') + (cases ? std::string(17, '=') : std::string());
    out << "\n         Configs     % " << (cases ? "     Cases     %" : "") << '\n' << separator << '\n';
    for (std::size_t c = 0; c < 4; ++c) {
        out << kClassLetters[c] << " Terms: " << formatWhole(table.classRows[c], 7)
            << formatFixed(P(table.classRows[c], table.rows), 1, 7);
        if (cases) {
            out << formatWhole(table.classCases[c], 10) << formatFixed(P(table.classCases[c], table.cases), 1, 7);
        }
        out << '\n';
    }
    // These lines split the contradiction cases by outcome. The don't-care line appears only under
    // strongDontCare, matching the split that classify records.
    if (cases) {
        out << "      0: " << formatWhole(table.contradictionSplit[0], 24) << '\n';
        out << "      1: " << formatWhole(table.contradictionSplit[1], 24) << '\n';
        if (table.strongDontCare) out << "      -: " << formatWhole(table.contradictionSplit[2], 17) << '\n';
    }
    out << separator << '\n';
    const std::uint32_t droppedRows = table.classRows[4];
    const std::uint32_t droppedCases = table.classCases[4];
    // Kept and dropped are each shown against their sum: with 40 kept rows and 10 dropped, Total
    // is 40 of 50 and Dropped is 10 of 50.
    out << "  Total: " << formatWhole(table.rows, 7) << formatFixed(P(table.rows, table.rows + droppedRows), 1, 7);
    if (cases) out << formatWhole(table.cases, 10) << formatFixed(P(table.cases, table.cases + droppedCases), 1, 7);
    out << '\n';
    out << "Dropped: " << formatWhole(droppedRows, 7) << formatFixed(P(droppedRows, droppedRows + table.rows), 1, 7);
    if (cases) out << formatWhole(droppedCases, 10) << formatFixed(P(droppedCases, droppedCases + table.cases), 1, 7);
    out << '\n';
}

// Tallies cases per outcome and per condition value over kept rows, skipping remainders. A
// single-code row counts only the cases of its own class. A contradiction counts each outcome
// whose code is still set under strongDontCare; otherwise it counts its 0 and 1 cases whatever the
// codes. Every condition gets the row's whole count under its value, so each condition's three
// columns sum to total. Example, weak contradiction with cases {3, 5, 2} and condition 0 at 1:
// count 8 goes to column 1, and the 2 don't-care cases are not counted.
void printTruthTableFrequencies(std::ostream& out, const ClassicTable& table) {
    const std::uint32_t n = table.conditions;
    std::array<std::uint32_t, 3> outcomeTally{};
    std::array<std::uint32_t, 3> contradictionTally{};
    std::vector<std::array<std::uint32_t, 3>> conditionTally(n);
    std::uint32_t total = 0;
    for (const ConfigRow& row : table.crispRows) {
        if (row.codeClass == kClassRemainder) continue;
        std::uint32_t count = 0;
        if (row.codeClass != kClassContradiction) {
            count = row.cases[row.codeClass];
            outcomeTally[row.codeClass] += count;
        } else if (table.strongDontCare) {
            for (std::uint32_t i = 0; i < 3; ++i) {
                if ((row.outcomes & outcomeBit(i)) == 0) continue;
                outcomeTally[i] += row.cases[i];
                contradictionTally[i] += row.cases[i];
                count += row.cases[i];
            }
        } else {
            for (std::uint32_t i = 0; i < 2; ++i) {
                outcomeTally[i] += row.cases[i];
                contradictionTally[i] += row.cases[i];
                count += row.cases[i];
            }
        }
        for (std::uint32_t i = 0; i < n; ++i) conditionTally[i][conditionValue(row, i)] += count;
        total += count;
    }

    writeBanner(out, "* TRUTH TABLE FREQUENCIES *");
    printThresholdBlock(out, table);
    out << '\n';
    // The headline sums the 0 and 1 contradiction cases only; don't-care cases are listed on their
    // own line.
    out << "     Contradictions: " << formatWhole(contradictionTally[0] + contradictionTally[1], 7) << '\n';
    out << "            0 Cases: " << formatWhole(contradictionTally[0], 7) << '\n';
    out << "            1 Cases: " << formatWhole(contradictionTally[1], 7) << '\n';
    if (table.strongDontCare) out << "            - Cases: " << formatWhole(contradictionTally[2], 7) << '\n';
    out << '\n';
    const std::string rule(64, '=');
    out << "                         0             1             -      Miss\n"
        << "Variable             N      %      N      %      N      %      N\n"
        << rule << '\n';
    // Prints one table line: the padded name, then count and percentage of total for 0, 1 and -,
    // then the missing count.
    auto line = [&](const std::string& name, const std::array<std::uint32_t, 3>& tally, std::uint32_t missing) {
        out << padName(name);
        for (std::size_t v = 0; v < 3; ++v) out << formatWhole(tally[v], 7) << formatFixed(P(tally[v], total), 1, 7);
        out << formatWhole(missing, 7) << '\n';
    };
    // The outcome comes first, with its missing count found under kOutcomeIndex.
    line(table.outcomeName, outcomeTally, table.missingCount(kOutcomeIndex));
    for (std::uint32_t i = 0; i < n; ++i) line(table.conditionName(i), conditionTally[i], table.missingCount(i));
    out << rule << '\n' << "Total N: " << formatWhole(total, 7) << "\n\n";
}

namespace {

// The total and the minimum-frequency or raw-count lines both input reports open with.
std::uint32_t inputTotal(const ClassicTable& table, bool raw) { return raw ? table.totalLines : table.cases; }

// Raw mode says the counts are unfiltered. Otherwise the minimum frequencies are shown, the
// don't-care one only under strongDontCare.
void printCountBasis(std::ostream& out, const ClassicTable& table, bool raw) {
    if (raw) {
        out << "Original Counts Used\n";
    } else {
        out << "Minimum Frequency 0: " << formatWhole(table.minimumCounts[0], 7) << '\n';
        out << "Minimum Frequency 1: " << formatWhole(table.minimumCounts[1], 7) << '\n';
        if (table.strongDontCare) out << "Minimum Frequency -: " << formatWhole(table.minimumCounts[2], 7) << '\n';
    }
    out << '\n';
}

// Counts every case of the row, whatever codes remain set in it.
std::uint32_t allCases(const ConfigRow& row) {
    return row.cases[kOutcome0] + row.cases[kOutcome1] + row.cases[kOutcomeDontCare];
}

}  // namespace

// Prints one frequency table per condition. Raw mode takes every row, remainders included, with
// all its cases, and computes percentages against totalLines. Otherwise remainders are skipped, a
// contradiction brings all three of its counts, any other row brings the count rowCountByKey gives
// for its class, and percentages are against table.cases. The line for value 2 is left out when
// that condition's don't-care tally is zero.
void printInputFrequencies(std::ostream& out, const ClassicTable& table, bool raw) {
    const std::uint32_t n = table.conditions;
    const std::uint32_t total = inputTotal(table, raw);
    std::vector<std::array<std::uint32_t, 3>> tally(n);
    for (const ConfigRow& row : table.crispRows) {
        if (row.codeClass == kClassRemainder && !raw) continue;
        const std::uint32_t count =
            raw || row.codeClass == kClassContradiction ? allCases(row) : rowCountByKey(row, row.codeClass);
        for (std::uint32_t i = 0; i < n; ++i) tally[i][conditionValue(row, i)] += count;
    }

    writeBanner(out, "* TRUTH TABLE INPUT FREQUENCIES *");
    printCountBasis(out, table, raw);
    const std::string rule(38, '=');
    for (std::uint32_t i = 0; i < n; ++i) {
        out << '\n' << padName(table.conditionName(i)) << "              N       %\n" << rule << '\n';
        for (std::uint32_t v = 0; v < 3; ++v) {
            if (v == 2 && tally[i][2] == 0) continue;
            out << formatWhole(v, 5) << "     " << formatWhole(tally[i][v], 10)
                << formatFixed(P(tally[i][v], total), 2, 8) << '\n';
        }
        out << rule << '\n' << "Total     " << formatWhole(total, 10) << '\n';
    }
    out << '\n';
}

// Prints one crosstab per condition, with outcome rows 0, 1 and - against condition value columns
// 0, 1 and 2. Raw mode adds each row's three counts as they are. Otherwise remainders are skipped;
// a contradiction adds its 0 and 1 cases, plus its don't-care cases only under strongDontCare. Any
// other row adds rowCountByKey for its class in that class's outcome row.
void printCrossTabulations(std::ostream& out, const ClassicTable& table, bool raw) {
    const std::uint32_t n = table.conditions;
    const std::uint32_t total = inputTotal(table, raw);
    // cells[condition][outcome row][column]
    std::vector<std::array<std::array<std::uint32_t, 3>, 3>> cells(n);
    for (const ConfigRow& row : table.crispRows) {
        if (row.codeClass == kClassRemainder && !raw) continue;
        std::array<std::uint32_t, 3> add{};
        if (raw) {
            add = row.cases;
        } else if (row.codeClass == kClassContradiction) {
            add = {row.cases[kOutcome0], row.cases[kOutcome1], table.strongDontCare ? row.cases[kOutcomeDontCare] : 0};
        } else {
            add[row.codeClass] = rowCountByKey(row, row.codeClass);
        }
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::size_t column = conditionValue(row, i);
            for (std::size_t o = 0; o < 3; ++o) cells[i][o][column] += add[o];
        }
    }

    writeBanner(out, "* TRUTH TABLE CROSSTABS *");
    printCountBasis(out, table, raw);
    const std::string blanks(15, ' ');
    for (std::uint32_t i = 0; i < n; ++i) {
        std::array<std::uint32_t, 3> rowTotal{};
        std::array<std::uint32_t, 3> columnTotal{};
        for (std::size_t o = 0; o < 3; ++o) {
            for (std::size_t c = 0; c < 3; ++c) {
                rowTotal[o] += cells[i][o][c];
                columnTotal[c] += cells[i][o][c];
            }
        }
        // The value-2 column appears only when it holds a case. 31 and 21 are the lengths of the
        // three- and two-column borders that the name is centred over.
        const std::size_t columns = columnTotal[2] != 0 ? 3 : 2;
        const int width = columns == 3 ? 31 : 21;
        const std::string& name = table.conditionName(i);
        // Centres the name over the box, after a 15-column label area. C++ division truncates
        // toward zero, so for a name wider than the box with an odd difference, one more is taken
        // off to round down. Example: length 24 over width 21 gives (−3) / 2 = −1, then −2, then
        // 13. A negative indent prints as none.
        int indent = (width - static_cast<int>(name.size())) / 2;
        if (width < static_cast<int>(name.size()) && (width - static_cast<int>(name.size())) % 2 != 0) --indent;
        indent += 15;
        out << std::string(static_cast<std::size_t>(indent < 0 ? 0 : indent), ' ') << name << '\n';
        out << (columns == 3 ? "                       0         1         2" : "                       0         1")
            << '\n';
        const std::string border = columns == 3 ? "+---------+---------+---------+" : "+---------+---------+";
        const std::string empty = columns == 3 ? "|         |         |         |" : "|         |         |";
        out << padName(table.outcomeName) << border << '\n';
        for (std::size_t o = 0; o < 3; ++o) {
            // The don't-care outcome row is left out when it has no case.
            if (o == 2 && rowTotal[2] == 0) continue;
            out << blanks << empty << '\n';
            out << "             " << kOutcomeLetters[o] << " |";
            for (std::size_t c = 0; c < columns; ++c) out << formatWhole(cells[i][o][c], 8) << " |";
            out << formatWhole(rowTotal[o], 8) << '\n';
            out << "         Row % |";
            // A row or column with no cases shows a blank cell rather than a percentage.
            for (std::size_t c = 0; c < columns; ++c) {
                out << (rowTotal[o] == 0 ? std::string(8, ' ') : formatFixed(P(cells[i][o][c], rowTotal[o]), 2, 8))
                    << " |";
            }
            out << '\n';
            out << "      Column % |";
            for (std::size_t c = 0; c < columns; ++c) {
                out << (columnTotal[c] == 0 ? std::string(8, ' ')
                                            : formatFixed(P(cells[i][o][c], columnTotal[c]), 2, 8))
                    << " |";
            }
            out << '\n';
            out << blanks << empty << '\n' << blanks << border << '\n';
        }
        // The footer gives each column's total, then the report total from inputTotal.
        out << blanks;
        for (std::size_t c = 0; c < columns; ++c) out << formatWhole(columnTotal[c], 9) << ' ';
        out << formatWhole(total, 9) << "\n\n\n";
    }
}

// Turns selection letters into a mask with one bit per code class. 0 and 1 select their classes,
// '-' or '2' selects don't care, C selects contradiction and L selects remainder, with C and L
// accepted in either case. Other characters are ignored, so "01x" selects classes 0 and 1 and an
// empty string selects none.
std::uint32_t classesFromLetters(const std::string& letters) {
    std::uint32_t classes = 0;
    for (char c : letters) {
        switch (c) {
            case '0':
                classes |= 1u << kClass0;
                break;
            case '1':
                classes |= 1u << kClass1;
                break;
            case '-':
            case '2':
                classes |= 1u << kClassDontCare;
                break;
            case 'C':
            case 'c':
                classes |= 1u << kClassContradiction;
                break;
            case 'L':
            case 'l':
                classes |= 1u << kClassRemainder;
                break;
            default:
                break;
        }
    }
    return classes;
}

// Pattern words are condition names; a leading ~ requires the condition to be 0 instead of 1. A
// word naming no condition is ignored, and a name is matched at its first index only. A row is
// listed when its class is in `classes` and it has a 1 on every required-ones condition and a 0 on
// every required-zeros one. A `limit` of 0 lists all matches; otherwise listing stops after that
// many.
void printTruthTableListing(std::ostream& out, const ClassicTable& table, std::uint32_t classes,
                            const std::string& pattern, std::uint32_t limit) {
    CondSet requiredOnes = 0;
    CondSet requiredZeros = 0;
    std::string words = pattern;
    for (std::string word = takeWord(words); !word.empty(); word = takeWord(words)) {
        const bool negated = word[0] == '~';
        const std::string name = negated ? word.substr(1) : word;
        for (std::uint32_t i = 0; i < table.conditions; ++i) {
            if (table.conditionNames[i] != name) continue;
            (negated ? requiredZeros : requiredOnes) |= CondSet{1} << i;
            break;
        }
    }

    writeBanner(out, "* TRUTH TABLE LISTING *");
    out << "File: " << table.fileName << '\n';
    out << "Rows: " << formatWhole(table.rows, 7) << '\n';
    out << "Cases:" << formatWhole(table.cases, 7) << '\n';
    out << '\n';
    printThresholdBlock(out, table);
    out << std::string(28, '=') << '\n';
    if (!pattern.empty()) out << "\n=>Search Pattern: " << pattern << "\n\n";

    std::uint32_t listed = 0;
    for (const ConfigRow& row : table.crispRows) {
        if (limit != 0 && listed >= limit) break;
        if ((classes & (1u << row.codeClass)) == 0) continue;
        if ((row.ones & requiredOnes) != requiredOnes || (row.zeros & requiredZeros) != requiredZeros) continue;
        ++listed;
        out << '\n';
        // Each condition is written as its name for 1 or as ~name for 0; a don't-care condition is
        // left out.
        for (std::uint32_t i = 0; i < table.conditions; ++i) {
            const CondSet bit = CondSet{1} << i;
            if (row.ones & bit) out << table.conditionNames[i] << ' ';
            if (row.zeros & bit) out << '~' << table.conditionNames[i] << ' ';
        }
        // classCount gives the row's count for its class, and its share is taken of the kept
        // cases.
        const std::uint32_t count = classCount(row);
        out << "\n  Outcome: " << kClassLetters[row.codeClass] << "  Cases: " << formatWhole(count, 5)
            << formatFixed(P(count, table.cases), 1, 7) << "%   (0 =" << formatWhole(row.cases[0], 0)
            << "   1 =" << formatWhole(row.cases[1], 0) << "   - =" << formatWhole(row.cases[2], 0) << ")\n";
    }
    out << '\n';
}

// Scores are stored as whole percentages and printed as fractions, so 75 prints as 0.75. The
// outcome column is nameWidth wide and each condition column one wider, which the rule under the
// header matches at w + n(w + 1).
void printFuzzyListing(std::ostream& out, const ClassicTable& table) {
    const std::size_t w = table.nameWidth;
    const std::size_t n = table.conditions;
    writeBanner(out, "* FUZZY TABLE LISTING *");
    out << "File:  " << table.fileName << '\n' << "Cases: " << formatWhole(table.rows, 1) << "\n\n";
    out << alignRight(table.outcomeName, w);
    for (std::size_t i = 0; i < n; ++i) out << alignRight(table.conditionName(i), w + 1);
    out << '\n' << std::string(w + n * (w + 1), '=') << '\n';
    auto score = [](std::int32_t percent) { return formatFixed(percent / 100.0, 2, 0); };
    for (const FuzzyRow& row : table.fuzzyRows) {
        // A row whose outcome score lies outside 0 to 100 is not listed; condition scores are not
        // checked.
        if (row.outcomeScore < 0 || row.outcomeScore > 100) continue;
        out << alignRight(score(row.outcomeScore), w);
        for (std::size_t i = 0; i < n; ++i) out << alignRight(score(row.conditionScores[i]), w + 1);
        out << '\n';
    }
    out << '\n';
}

// For the outcome and then each condition, counts cases at each whole-percentage score from 0 to
// 100. Only scores that occur are printed, in ascending order, with percentages of table.rows.
void printFuzzyFrequencies(std::ostream& out, const ClassicTable& table) {
    const std::size_t n = table.conditions;
    writeBanner(out, "* FUZZY TABLE FREQUENCIES *");
    out << "Cases: " << formatWhole(table.rows, 1) << "\n\n";
    const std::string rule(29, '=');
    // scoreOf is a generic lambda, so the outcome and each condition share this code. Scores
    // outside 0 to 100 fall in no bin.
    auto variable = [&](const std::string& name, auto scoreOf, std::uint32_t missing) {
        std::array<std::uint32_t, 101> counts{};
        for (const FuzzyRow& row : table.fuzzyRows) {
            const std::int32_t s = scoreOf(row);
            if (s >= 0 && s <= 100) ++counts[static_cast<std::size_t>(s)];
        }
        out << padName(name) << "           N     %\n" << rule << '\n';
        for (std::size_t s = 0; s <= 100; ++s) {
            if (counts[s] == 0) continue;
            out << formatFixed(static_cast<double>(s) / 100.0, 2, 4) << formatWhole(counts[s], 13)
                << formatFixed(P(counts[s], table.rows), 1, 7) << '\n';
        }
        out << rule << '\n'
            << "Total     " << formatWhole(table.rows, 7) << '\n'
            << "Missing   " << formatWhole(missing, 7) << '\n';
    };
    variable(
        table.outcomeName, [](const FuzzyRow& row) { return row.outcomeScore; }, table.missingCount(kOutcomeIndex));
    for (std::size_t i = 0; i < n; ++i) {
        out << '\n';
        variable(
            table.conditionName(i), [i](const FuzzyRow& row) { return row.conditionScores[i]; }, table.missingCount(i));
    }
    out << '\n';
}

}  // namespace setcalc::classic
