// The result frequency reports; see result_frequencies.h.
#include "classic/result_frequencies.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "classic/gap_sort.h"
#include "classic/report_format.h"
#include "classic/solution_report.h"

namespace setcalc::classic {

namespace {

// Configurations and cases per class 0, 1, - and C.
struct ClassTally {
    // Indexed by class 0 to 3, in the order of kClassLetters.
    std::array<std::uint32_t, 4> configurations{};
    std::array<std::uint32_t, 4> cases{};

    // The class indexes both arrays directly, so it must be below 4; the caller skips remainder
    // rows before adding.
    void add(std::uint32_t codeClass, std::uint32_t count) {
        ++configurations[codeClass];
        cases[codeClass] += count;
    }
};

struct ImplicantTally {
    ClassTally all;
    ClassTally unique;                                         // rows no other implicant covers
    // Every tally gets one pair per condition, even without detail, so indexing by condition is
    // always in range.
    std::vector<std::array<std::uint32_t, 2>> dontCareDetail;  // per condition, value 0 and 1
};

// The percentages of one class line: 0.00 when the class has no configurations.
double sharePercent(std::uint32_t part, std::uint32_t whole, std::uint32_t classConfigurations) {
    // Without the guard, an empty class would reach percentage with a zero whole and print
    // -100.00; the guard prints 0.00 instead.
    return classConfigurations == 0 ? 0.0 : percentage(part, whole);
}

// Each count takes 7 columns and each share 8 with 2 decimals; for example, 3 of 12 configurations
// prints "      3   25.00%".
void printClassLine(std::ostream& out, std::size_t c, std::uint32_t configurations, std::uint32_t wholeConfigurations,
                    std::uint32_t cases, std::uint32_t wholeCases, std::uint32_t classConfigurations) {
    const char letter = kClassLetters[c];
    out << "   " << letter << " Configurations: " << formatWhole(configurations, 7)
        << formatFixed(sharePercent(configurations, wholeConfigurations, classConfigurations), 2, 8) << "%   " << letter
        << " Cases: " << formatWhole(cases, 7)
        << formatFixed(sharePercent(cases, wholeCases, classConfigurations), 2, 8) << "%\n";
}

}  // namespace

WriteResult printMinimisedFunctionFrequencies(std::ostream& out, ClassicTable& table, const MinResult& result,
                                              bool dontCareDetail, const std::string& fileName) {
    // Copied into a vector so each implicant can be reached by the same position as its tally.
    const std::vector<PrimeImplicant> implicants(result.implicants.begin(), result.implicants.end());
    std::vector<ImplicantTally> tallies(implicants.size());
    for (ImplicantTally& tally : tallies) tally.dontCareDetail.assign(table.conditions, {0, 0});
    ClassTally totals;
    std::uint32_t grandConfigurations = 0;
    std::uint32_t grandCases = 0;
    // The rows are taken by reference because each classified row's mark is rewritten below.
    for (ConfigRow& row : table.crispRows) {
        // Remainder rows are neither counted nor marked, so their marks keep whatever they held.
        if (row.codeClass == kClassRemainder) continue;
        const std::uint32_t c = row.codeClass;
        const std::uint32_t count = classCount(row);
        totals.add(c, count);
        ++grandConfigurations;
        grandCases += count;
        // `only` keeps the last covering implicant and is used only when exactly one covers the
        // row.
        std::uint32_t covering = 0;
        std::size_t only = 0;
        for (std::size_t i = 0; i < implicants.size(); ++i) {
            if (!implicants[i].covers(row)) continue;
            tallies[i].all.add(c, count);
            if (dontCareDetail) {
                for (std::uint32_t j = 0; j < table.conditions; ++j) {
                    const CondSet bit = CondSet{1} << j;
                    // Conditions the implicant fixes are skipped, so only its free conditions are
                    // tallied by the row's value; a row with neither value for a condition adds to
                    // neither side.
                    if (((implicants[i].ones | implicants[i].zeros) & bit) != 0) continue;
                    if ((row.zeros & bit) != 0)
                        tallies[i].dontCareDetail[j][0] += count;
                    else if ((row.ones & bit) != 0)
                        tallies[i].dontCareDetail[j][1] += count;
                }
            }
            ++covering;
            only = i;
        }
        // Zero when no implicant covers the row.
        row.mark = covering;
        if (covering == 1) tallies[only].unique.add(c, count);
    }

    writeBanner(out, "* MINIMIZED FUNCTION FREQUENCIES *");
    const std::string rule(65, '=');
    out << rule << '\n';
    for (std::size_t i = 0; i < implicants.size(); ++i) {
        const ImplicantTally& tally = tallies[i];
        out << termText(implicants[i], table) << '\n';
        for (std::size_t c = 0; c < 4; ++c) {
            const std::uint32_t classConfigurations = totals.configurations[c];
            // The class total is passed both as the whole and as the guard, so a class with no
            // configurations prints 0.00 on every line.
            printClassLine(out, c, tally.all.configurations[c], classConfigurations, tally.all.cases[c],
                           totals.cases[c], classConfigurations);
            // Unique counts are shared against the whole class, not against the implicant's own
            // coverage.
            out << "             Unique: " << formatWhole(tally.unique.configurations[c], 7)
                << formatFixed(sharePercent(tally.unique.configurations[c], classConfigurations, classConfigurations),
                               2, 8)
                << "%    Unique: " << formatWhole(tally.unique.cases[c], 7)
                << formatFixed(sharePercent(tally.unique.cases[c], totals.cases[c], classConfigurations), 2, 8)
                << "%\n";
        }
        if (dontCareDetail) {
            for (std::uint32_t j = 0; j < table.conditions; ++j) {
                const auto& detail = tally.dontCareDetail[j];
                // Conditions where no covered row has a value are left out of the detail.
                if (detail[0] == 0 && detail[1] == 0) continue;
                out << "   " << table.conditionName(j) << "\n    0: " << formatWhole(detail[0], 7)
                    << "\n    1: " << formatWhole(detail[1], 7) << '\n';
            }
        }
    }
    out << rule << '\n';
    out << "TOTAL                " << formatWhole(grandConfigurations, 7) << "                     "
        << formatWhole(grandCases, 7) << '\n';
    // In the total lines, each class is shared against the grand totals; the last argument only
    // guards empty classes.
    for (std::size_t c = 0; c < 4; ++c)
        printClassLine(out, c, totals.configurations[c], grandConfigurations, totals.cases[c], grandCases,
                       totals.configurations[c]);
    out << '\n';

    // The report is already written, so a file that fails leaves the screen report complete.
    if (fileName.empty()) return {};
    return writeFileAtomically(fileName, [&](std::ostream& file) {
        for (std::size_t i = 0; i < implicants.size(); ++i) {
            file << '"' << termText(implicants[i], table) << '"';
            // Only classes 0, 1 and - go to the file: the implicant's cases, then the class total.
            // Width 0 puts a blank after each comma, for example "A*~B", 5, 20.
            for (std::size_t c = 0; c < 3; ++c)
                file << ',' << formatWhole(tallies[i].all.cases[c], 0) << ',' << formatWhole(totals.cases[c], 0);
            file << '\n';
        }
    });
}

namespace {

// A conjunction of the combinations report with its cases in rows of the 1
// matrix (c1) and of the 0 matrix but not the 1 matrix (c0).
struct CombinationTerm {
    CondSet ones = 0;
    CondSet zeros = 0;
    std::uint32_t c1 = 0;
    std::uint32_t c0 = 0;
};

// Exchanges two whole terms, counts included.
void swapContents(CombinationTerm& a, CombinationTerm& b) { std::swap(a, b); }

// Which of the ways of taking each member of `members` plainly or negated the
// row stands for: bit i set when the i-th smallest member is in its ones.
std::uint32_t wayOf(const ConfigRow& row, CondSet members) {
    // The lowest member is taken with rest & (~rest + 1) and cleared with rest &= rest - 1. For
    // example, members 0b1010 and ones holding bit 3 only: bit 1 is absent and bit 3 present, so
    // way = 0b10 = 2.
    std::uint32_t way = 0;
    std::uint32_t position = 0;
    for (CondSet rest = members; rest != 0; rest &= rest - 1, ++position)
        if ((row.ones & rest & (~rest + 1)) != 0) way |= 1u << position;
    return way;
}

// Inverse of wayOf: way 2 with members 0b1010 gives ones 0b1000.
CondSet termOnes(std::uint32_t way, CondSet members) {
    CondSet ones = 0;
    std::uint32_t position = 0;
    for (CondSet rest = members; rest != 0; rest &= rest - 1, ++position)
        if ((way >> position) & 1u) ones |= rest & (~rest + 1);
    return ones;
}

// Used as the per-size limit when the caller passes 0.
constexpr std::uint32_t kUnlimited = 32767;

// The number of ways to choose k of n conditions.
std::size_t choose(std::uint32_t n, std::uint32_t k) {
    std::size_t ways = 1;
    // Each step divides exactly, because the product is i times a binomial; for n = 5 and k = 2
    // the steps give 4, then 4 * 5 / 2 = 10.
    for (std::uint32_t i = 1; i <= k; ++i) ways = ways * (n - k + i) / i;
    return ways;
}

}  // namespace

bool printCombinationFrequencies(std::ostream& out, const ClassicTable& table, const MinResult& result,
                                 std::uint32_t smallest, std::uint32_t largest, std::uint32_t limit,
                                 MemoryBudget& budget, Progress* progress) {
    const std::uint32_t oneClasses = result.oneMatrixClasses;
    // Classes already in the 1 matrix are taken out of the 0 matrix, so each class counts in c1 or
    // c0, never both.
    const std::uint32_t zeroClasses = result.zeroMatrixClasses & ~oneClasses;
    std::uint32_t total1 = 0;
    std::uint32_t total0 = 0;
    // Bit c of each mask selects class c, so all five class totals are checked.
    for (std::uint32_t c = 0; c < 5; ++c) {
        if ((oneClasses >> c) & 1u) total1 += table.classCases[c];
        if ((zeroClasses >> c) & 1u) total0 += table.classCases[c];
    }
    // Rows that can count: the ones of either matrix, with their class count.
    struct CountedRow {
        const ConfigRow* row;
        std::uint32_t count;
        bool inOneMatrix;
    };
    std::vector<CountedRow> rows;
    for (const ConfigRow& row : table.crispRows) {
        const bool one = ((oneClasses >> row.codeClass) & 1u) != 0;
        const bool zero = ((zeroClasses >> row.codeClass) & 1u) != 0;
        // Rows of neither matrix are dropped once here, so the scan over every condition set only
        // visits rows that can count.
        if (one || zero) rows.push_back({&row, classCount(row), one});
    }

    writeBanner(out, "* FREQUENCIES FOR COMBINATIONS OF VARIABLES *");
    const std::string rule(56, '=');
    out << "TOTALS\n 1 Cases: " << formatWhole(total1, 7) << "               0 Cases: " << formatWhole(total0, 7)
        << '\n'
        << rule << "\n\n";
    if (limit == 0) limit = kUnlimited;
    const std::uint32_t n = table.conditions;
    bool fitted = true;
    std::vector<std::pair<std::uint32_t, std::size_t>> ways;  // (way, row index) of one condition set
    // Sizes start at 1 at least and stop at the number of conditions, or at the first size that
    // runs out of memory.
    for (std::uint32_t k = std::max<std::uint32_t>(smallest, 1); k <= largest && k <= n && fitted; ++k) {
        std::vector<CombinationTerm> terms;
        // The condition sets of k members in increasing order (the next
        // larger number with the same count of bits), and within each the
        // ways of taking the members in increasing order.
        std::size_t setsDone = 0;
        // The first set is the k lowest bits; the loop ends once the next set reaches bit n.
        for (CondSet members = (CondSet{1} << k) - 1; members < (CondSet{1} << n);) {
            if (progress != nullptr) {
                ++setsDone;
                progress->tick([&] {
                    return "combinations of " + std::to_string(k) + " conditions: " + progressCount(setsDone) + " of " +
                           progressCount(choose(n, k)) + " condition sets";
                });
            }
            ways.clear();
            for (std::size_t r = 0; r < rows.size(); ++r) {
                // A row without a value for a member stands for no way.
                if (((rows[r].row->ones | rows[r].row->zeros) & members) != members) continue;
                ways.push_back({wayOf(*rows[r].row, members), r});
            }
            // Sorting by way, then by row index, puts the rows of one way next to each other, so
            // each term is one run of the list.
            std::sort(ways.begin(), ways.end());
            for (std::size_t i = 0; i < ways.size();) {
                CombinationTerm term;
                const std::uint32_t way = ways[i].first;
                for (; i < ways.size() && ways[i].first == way; ++i) {
                    const CountedRow& counted = rows[ways[i].second];
                    (counted.inOneMatrix ? term.c1 : term.c0) += counted.count;
                }
                // Ways with no 1 matrix cases are dropped, whatever their 0 matrix cases.
                if (term.c1 == 0) continue;
                term.ones = termOnes(way, members);
                term.zeros = members & ~term.ones;
                // The list doubles when full: ask before it grows.
                if (terms.size() == terms.capacity() &&
                    !budget.fits((2 * terms.capacity() + 1) * sizeof(CombinationTerm))) {
                    fitted = false;
                    break;
                }
                terms.push_back(term);
            }
            if (!fitted) break;
            // Next set with the same count of bits. For example, 0b0110 has lowest 0b0010 and
            // ripple 0b1000; (0b1110 >> 2) / 2 = 0b0001, giving 0b1001. When ripple overflows to
            // 0, the jump to bit n ends the loop.
            const CondSet lowest = members & (~members + 1);
            const CondSet ripple = members + lowest;
            members = ripple == 0 ? CondSet{1} << n : ripple | (((members ^ ripple) >> 2) / lowest);
        }
        if (!fitted) {
            // Larger sizes are not tried, and the function returns false.
            out << "*** ERROR: Not Enough Memory for the Combinations of " << k << " Variables. ***\n\n";
            break;
        }
        // A size with no terms prints no heading.
        if (terms.empty()) continue;
        out << "=> Combinations of " << formatWhole(k, 1) << " Variables:\n";
        gapSort(terms, terms.size(), false, [](const CombinationTerm& t) { return t.c1; });
        // At most `limit` terms per size; the rest are counted but not printed.
        for (std::size_t i = 0; i < terms.size() && i < limit; ++i) {
            // Shares are of the matrix totals; for example, 5 of 20 prints "   25.0%". A zero
            // total prints -100.0.
            out << termText(terms[i].ones, terms[i].zeros, table) << '\n'
                << " 1 Cases: " << formatWhole(terms[i].c1, 7) << formatFixed(percentage(terms[i].c1, total1), 1, 7)
                << "%       "
                << "0 Cases: " << formatWhole(terms[i].c0, 7) << formatFixed(percentage(terms[i].c0, total0), 1, 7)
                << "%\n";
        }
        out << '\n';
    }
    out << rule << "\n\n";
    // False only when some size did not fit.
    return fitted;
}

}  // namespace setcalc::classic
