// The prime implicant chart: the worked examples, and random charts checked
// against the reduction steps run as plain pairwise loops.
#include "minimise/pi_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace setcalc::classic {
namespace {

// ---- The reference: the reduction exactly as described, on a plain matrix.

struct ReferenceChart {
    std::vector<std::vector<bool>> bits;  // [row][column]
    std::vector<int> state;               // 2 undecided, 1 selected, 0 removed
    std::vector<int> count;

    ReferenceChart(const std::vector<std::vector<bool>>& matrix, std::size_t columns)
        : bits(matrix), state(matrix.size(), 2), count(columns, 0) {
        for (std::size_t r = 0; r < bits.size(); ++r) {
            bool any = false;
            for (std::size_t c = 0; c < columns; ++c) {
                count[c] += bits[r][c] ? 1 : 0;
                any = any || bits[r][c];
            }
            // A row with no column from the start is a row left with no column.
            if (!any) state[r] = 0;
        }
    }

    // Columns of b a proper subset of a's.
    bool properSubset(std::size_t b, std::size_t a) const {
        bool smaller = false;
        for (std::size_t c = 0; c < count.size(); ++c) {
            if (bits[b][c] && !bits[a][c]) return false;
            if (bits[a][c] && !bits[b][c]) smaller = true;
        }
        return smaller;
    }

    void reduce() {
        const std::size_t rows = bits.size();
        const std::size_t columns = count.size();
        for (;;) {
            bool changed = false;
            for (std::size_t i = 0; i < columns; ++i) {
                if (count[i] != 1) continue;
                std::size_t s = 0;
                while (!(state[s] == 2 && bits[s][i])) ++s;
                state[s] = 1;
                changed = true;
                for (std::size_t r = 0; r < rows; ++r) {
                    if (r == s || state[r] != 2) continue;
                    bool lost = false, left = false;
                    for (std::size_t j = 0; j < columns; ++j) {
                        if (bits[s][j] && bits[r][j]) {
                            bits[r][j] = false;
                            lost = true;
                        }
                        left = left || bits[r][j];
                    }
                    if (lost && !left) state[r] = 0;
                }
                for (std::size_t j = 0; j < columns; ++j)
                    if (bits[s][j]) count[j] = 0;
            }
            for (std::size_t i = 0; i < columns; ++i) {
                for (std::size_t c = i + 1; c < columns; ++c) {
                    if (count[i] == 0 || count[c] == 0) continue;
                    bool iInC = true, cInI = true;
                    for (std::size_t r = 0; r < rows; ++r) {
                        if (bits[r][i] && !bits[r][c]) iInC = false;
                        if (bits[r][c] && !bits[r][i]) cInI = false;
                    }
                    std::size_t settled = columns;
                    if (iInC)
                        settled = c;
                    else if (cInI)
                        settled = i;
                    if (settled == columns) continue;
                    count[settled] = 0;
                    for (std::size_t r = 0; r < rows; ++r) bits[r][settled] = false;
                    changed = true;
                }
            }
            for (std::size_t a = 0; a < rows; ++a) {
                if (state[a] != 2) continue;
                for (std::size_t b = a + 1; b < rows; ++b) {
                    if (state[b] != 2) continue;
                    std::size_t removed = rows;
                    if (properSubset(b, a))
                        removed = b;
                    else if (properSubset(a, b))
                        removed = a;
                    if (removed == rows) continue;
                    state[removed] = 0;
                    for (std::size_t j = 0; j < columns; ++j)
                        if (bits[removed][j]) --count[j];
                    changed = true;
                    if (removed == a) break;
                }
            }
            if (!changed) break;
        }
    }

    std::vector<ChartMatrix::Choice> automaticSelection() const {
        std::vector<ChartMatrix::Choice> out;
        std::vector<int> s = state;
        for (std::size_t r = 0; r < s.size(); ++r)
            if (s[r] == 1) out.push_back({r, 0});
        for (std::size_t a = 0; a < s.size(); ++a) {
            if (s[a] != 2) continue;
            bool opened = false;
            for (std::size_t b = a + 1; b < s.size(); ++b) {
                if (s[b] != 2 || bits[a] != bits[b]) continue;
                if (!opened) out.push_back({a, 2});
                opened = true;
                out.push_back({b, 3});
                s[b] = 0;
            }
            if (!opened) out.push_back({a, 1});
        }
        return out;
    }
};

ChartMatrix chartOf(const std::vector<std::vector<bool>>& matrix, std::size_t columns) {
    ChartMatrix chart(matrix.size(), columns);
    for (std::size_t r = 0; r < matrix.size(); ++r)
        for (std::size_t c = 0; c < columns; ++c)
            if (matrix[r][c]) chart.setCovers(r, c);
    chart.finishBuilding();
    return chart;
}

std::string describe(const ChartMatrix& chart) {
    std::string s;
    for (std::size_t r = 0; r < chart.rowCount(); ++r) {
        s += std::to_string(static_cast<int>(chart.state(r))) + ":";
        for (std::size_t c = 0; c < chart.columnCount(); ++c) s += chart.covers(r, c) ? '1' : '0';
        s += ' ';
    }
    s += "| ";
    for (std::size_t c = 0; c < chart.columnCount(); ++c) s += std::to_string(chart.coverCount(c)) + " ";
    return s;
}

std::string describe(const ReferenceChart& chart) {
    std::string s;
    for (std::size_t r = 0; r < chart.bits.size(); ++r) {
        s += std::to_string(chart.state[r]) + ":";
        for (std::size_t c = 0; c < chart.count.size(); ++c) s += chart.bits[r][c] ? '1' : '0';
        s += ' ';
    }
    s += "| ";
    for (int count : chart.count) s += std::to_string(count) + " ";
    return s;
}

std::string describe(const std::vector<ChartMatrix::Choice>& choices) {
    std::string s;
    for (const ChartMatrix::Choice& c : choices) s += std::to_string(c.row) + "/" + std::to_string(c.mark) + " ";
    return s;
}

// ---- Worked examples

TEST(PiChart, RemainderExampleSelectsA) {
    // Implicants ~B and A over the columns 10 and 11 (A is bit 0, B bit 1):
    // only A covers 11, so A is selected and ~B, left with nothing, removed.
    MemoryBudget budget(1u << 20);
    std::optional<ChartMatrix> chart =
        ChartMatrix::build({{0b00, 0b10}, {0b01, 0b00}}, {{0b01, 0b10}, {0b11, 0b00}}, budget);
    ASSERT_TRUE(chart.has_value());
    EXPECT_TRUE(chart->covers(0, 0));
    EXPECT_FALSE(chart->covers(0, 1));
    EXPECT_EQ(chart->coverCount(0), 2u);
    chart->reduce();
    EXPECT_EQ(chart->state(0), ChartRowState::Removed);
    EXPECT_EQ(chart->state(1), ChartRowState::Selected);
    EXPECT_EQ(describe(chart->automaticSelection()), "1/0 ");
}

TEST(PiChart, HandMadeCharts) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        const char* selection;
    };
    const Case cases[] = {
        // Three columns, each covered by two of three rows: nothing applies.
        {"cyclic", {"110", "011", "101"}, "0/1 1/1 2/1 "},
        // Rows with the same columns form groups.
        {"identical rows", {"1100", "1100", "0011", "0011"}, "0/2 1/3 2/2 3/3 "},
        // Row 2 is essential for column 3; rows 0 and 1 then share column 0.
        {"essential then a group", {"1100", "1100", "0011", "0110"}, "2/0 0/2 1/3 "},
        // Row 0 is essential for column 0 and leaves row 2 with nothing.
        {"essential empties a row", {"110", "011", "010", "001"}, "0/0 1/2 3/3 "},
        // Row 3 is essential; rows 0 and 2 are then inside row 1, which
        // becomes essential in the next repetition.
        {"essential then row dominance", {"1000", "1100", "0110", "0011"}, "1/0 3/0 "},
        {"uncovering row", {"000", "110", "011", "101"}, "1/1 2/1 3/1 "},
        // Rows 1 and 3 cover nothing; once 0 and 2 are selected they must not
        // stay behind as a group.
        {"rows without columns from the start", {"10", "00", "01", "00"}, "0/0 2/0 "},
        {"no row covers anything", {"00", "00"}, ""},
    };
    for (const Case& c : cases) {
        const std::size_t columns = c.rows[0].size();
        std::vector<std::vector<bool>> matrix;
        for (const std::string& r : c.rows) {
            std::vector<bool> bits;
            for (char ch : r) bits.push_back(ch == '1');
            matrix.push_back(bits);
        }
        ChartMatrix chart = chartOf(matrix, columns);
        chart.reduce();
        EXPECT_EQ(describe(chart.automaticSelection()), c.selection) << c.name;
    }
}

TEST(PiChart, TooLargeForTheBudget) {
    MemoryBudget budget(64);
    EXPECT_FALSE(ChartMatrix::build({{1, 0}, {2, 0}}, {{3, 0}}, budget).has_value());
}

TEST(PiChart, RoomForTheChartAloneIsNotEnough) {
    // A covers AB and A~B, B covers AB: three covers, each held by its row
    // and its column. A budget that holds just that leaves the reduction no
    // room, so the chart is refused before it is built rather than failing
    // part way through the reduction.
    const std::vector<TermMasks> implicants = {{0b01, 0}, {0b10, 0}};
    const std::vector<TermMasks> columns = {{0b11, 0}, {0b01, 0b10}};
    MemoryBudget chartAlone(ChartMatrix::estimateBytes(2, 2) + 3 * 2 * sizeof(std::uint32_t));
    EXPECT_FALSE(ChartMatrix::build(implicants, columns, chartAlone).has_value());
    MemoryBudget ample(1u << 20);
    std::optional<ChartMatrix> chart = ChartMatrix::build(implicants, columns, ample);
    ASSERT_TRUE(chart.has_value());
    EXPECT_EQ(chart->coverCount(0), 2u);
    EXPECT_EQ(chart->coverCount(1), 1u);
}

// ---- Random charts against the reference

// Per term, whether it covers each column: a term covers the rows holding all its literals.
std::vector<std::vector<bool>> coverMatrix(const std::vector<TermMasks>& terms, const std::vector<TermMasks>& columns) {
    std::vector<std::vector<bool>> matrix;
    for (const TermMasks& p : terms) {
        std::vector<bool> bits;
        for (const TermMasks& col : columns) bits.push_back((p.ones & ~col.ones) == 0 && (p.zeros & ~col.zeros) == 0);
        matrix.push_back(bits);
    }
    return matrix;
}

// The terms of the rows of `matrix` that cover some column.
std::vector<TermMasks> coveringTerms(const std::vector<TermMasks>& terms,
                                     const std::vector<std::vector<bool>>& matrix) {
    std::vector<TermMasks> covering;
    for (std::size_t r = 0; r < matrix.size(); ++r)
        if (std::find(matrix[r].begin(), matrix[r].end(), true) != matrix[r].end()) covering.push_back(terms[r]);
    return covering;
}

struct SkippingCounts {
    std::size_t selectedFirst = 0;
    std::size_t dominatingFirst = 0;
    std::size_t skippedRows = 0;
};

// The search asked to skip the rows the chart's first pass removes gives
// fewer rows, no others, and its account of that pass; its chart then ends
// with the implicants the reference over every covering prime implicant
// (`matrix`, rows `terms`) ends with, selected or left with the same marks,
// and the same columns open.
void expectSkippingEndsAsTheReference(const MinimiserInput& input, const std::vector<std::vector<bool>>& matrix,
                                      const std::vector<TermMasks>& terms, MemoryBudget& budget,
                                      SkippingCounts& counts) {
    ReferenceChart expected(matrix, input.columns.size());
    expected.reduce();
    const MinimiserOutput skipping = findPrimeImplicants(input, budget, PrimeSearch::Transversals);
    ASSERT_EQ(skipping.status, MinimiserStatus::Ok);
    ASSERT_TRUE(skipping.firstPass.has_value());
    ASSERT_LE(skipping.primes.size(), terms.size());
    for (const TermMasks& term : skipping.primes) ASSERT_NE(std::find(terms.begin(), terms.end(), term), terms.end());
    counts.skippedRows += terms.size() - skipping.primes.size();
    counts.selectedFirst += skipping.firstPass->selectedRows.size();
    counts.dominatingFirst += skipping.firstPass->dominatingColumns.size();
    std::optional<ChartMatrix> skipped = ChartMatrix::fromCovers(skipping.coverStart, skipping.coverColumns,
                                                                 input.columns, budget, &*skipping.firstPass);
    ASSERT_TRUE(skipped.has_value());
    skipped->reduce(nullptr, &skipping.primes);
    const auto selectionTerms = [](const std::vector<ChartMatrix::Choice>& choices,
                                   const std::vector<TermMasks>& rowTerms) {
        std::string text;
        for (const ChartMatrix::Choice& c : choices)
            text += std::to_string(rowTerms[c.row].ones) + "/" + std::to_string(rowTerms[c.row].zeros) + ":" +
                    std::to_string(c.mark) + " ";
        return text;
    };
    ASSERT_EQ(selectionTerms(skipped->automaticSelection(), skipping.primes),
              selectionTerms(expected.automaticSelection(), terms));
    std::string openColumns;
    std::string expectedOpen;
    for (std::size_t c = 0; c < input.columns.size(); ++c) {
        openColumns += std::to_string(skipped->coverCount(c)) + " ";
        expectedOpen += std::to_string(expected.count[c]) + " ";
    }
    ASSERT_EQ(openColumns, expectedOpen);
}

TEST(PiChart, RandomChartsReduceAsThePairwiseLoops) {
    std::mt19937 rng(7091u);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int trial = 0; trial < 3000; ++trial) {
        const std::size_t rows = 1 + rng() % 14;
        const std::size_t columns = 1 + rng() % (trial < 2500 ? 10 : 150);
        const double density = 0.1 + 0.6 * unit(rng);
        std::vector<std::vector<bool>> matrix(rows, std::vector<bool>(columns));
        for (auto& row : matrix)
            for (std::size_t c = 0; c < columns; ++c) row[c] = unit(rng) < density;
        // Some repeated rows, as implicants with equal columns.
        for (std::size_t r = 1; r < rows; ++r)
            if (unit(rng) < 0.15) matrix[r] = matrix[rng() % r];
        // Every column covered by some row, as in a real chart.
        for (std::size_t c = 0; c < columns; ++c) {
            bool covered = false;
            for (const auto& row : matrix) covered = covered || row[c];
            if (!covered) matrix[rng() % rows][c] = true;
        }
        ReferenceChart expected(matrix, columns);
        expected.reduce();
        ChartMatrix chart = chartOf(matrix, columns);
        chart.reduce();
        ASSERT_EQ(describe(chart), describe(expected)) << "trial " << trial;
        ASSERT_EQ(describe(chart.automaticSelection()), describe(expected.automaticSelection())) << "trial " << trial;
    }
}

TEST(PiChart, ChartsOfRandomTablesReduceAsThePairwiseLoops) {
    std::mt19937 rng(5511u);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int fromCoversChecked = 0;
    SkippingCounts counts;
    for (int trial = 0; trial < 200; ++trial) {
        const unsigned n = 2 + static_cast<unsigned>(rng() % 7);
        const std::uint32_t full = (1u << n) - 1;
        MinimiserInput input;
        input.conditions = n;
        input.remaindersTrue = unit(rng) < 0.5;
        std::vector<TermMasks> columns;
        for (std::uint32_t c = 0; c <= full; ++c) {
            if (unit(rng) < 0.4) {
                const bool isTrue = unit(rng) < 0.5;
                input.rows.push_back({c, full & ~c, 0, isTrue});
                if (isTrue) columns.push_back({c, full & ~c});
            }
        }
        MemoryBudget budget(std::size_t{1} << 30);
        const MinimiserOutput primes = findPrimeImplicants(input, budget);
        if (primes.status != MinimiserStatus::Ok) continue;
        const std::vector<std::vector<bool>> matrix = coverMatrix(primes.primes, columns);
        ReferenceChart expected(matrix, columns.size());
        expected.reduce();
        // Told the rows are prime implicants, row dominance passes over the
        // rows their columns pin down; the outcome is the same.
        std::optional<ChartMatrix> chart = ChartMatrix::build(primes.primes, columns, budget);
        ASSERT_TRUE(chart.has_value());
        chart->reduce(nullptr, &primes.primes);
        ASSERT_EQ(describe(*chart), describe(expected)) << "trial " << trial;
        ASSERT_EQ(describe(chart->automaticSelection()), describe(expected.automaticSelection()));

        // The same chart from the cover lists of a search asked for covering
        // primes only, where it gives them: the rows that cover nothing are
        // not asked for, the others reduce as before.
        input.onlyCoveringPrimes = true;
        input.columns = columns;
        const MinimiserOutput covering = findPrimeImplicants(input, budget, PrimeSearch::Transversals);
        ASSERT_EQ(covering.status, MinimiserStatus::Ok);
        if (covering.coverStart.empty()) continue;
        std::vector<std::vector<bool>> coveringMatrix;
        for (std::size_t r = 0; r < matrix.size(); ++r)
            if (std::find(matrix[r].begin(), matrix[r].end(), true) != matrix[r].end())
                coveringMatrix.push_back(matrix[r]);
        ReferenceChart expectedCovering(coveringMatrix, columns.size());
        expectedCovering.reduce();
        std::optional<ChartMatrix> fromCovers =
            ChartMatrix::fromCovers(covering.coverStart, covering.coverColumns, columns, budget);
        ASSERT_TRUE(fromCovers.has_value());
        fromCovers->reduce(nullptr, &covering.primes);
        ASSERT_EQ(describe(*fromCovers), describe(expectedCovering)) << "trial " << trial;
        ASSERT_EQ(describe(fromCovers->automaticSelection()), describe(expectedCovering.automaticSelection()));
        ++fromCoversChecked;

        // Asked to skip what the first pass removes, the search gives fewer
        // rows and its account of that pass; the chart then ends as before.
        input.skipDominatedPrimes = true;
        SCOPED_TRACE("trial " + std::to_string(trial));
        expectSkippingEndsAsTheReference(input, coveringMatrix, coveringTerms(primes.primes, matrix), budget, counts);
        if (::testing::Test::HasFatalFailure()) return;
    }
    EXPECT_GT(fromCoversChecked, 50);
    // The tables reach each part of the first pass and of the skipping.
    EXPECT_GT(counts.selectedFirst, 0u);
    EXPECT_GT(counts.dominatingFirst, 0u);
    EXPECT_GT(counts.skippedRows, 0u);
}

TEST(PiChart, SkippingSearchOnLargerTablesEndsAsTheWholeChart) {
    // Nine and ten conditions, a hundred-odd rows, the remainders true: terms
    // of several literals, many sharing their columns, as in real tables.
    std::mt19937 rng(8128u);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    SkippingCounts counts;
    for (int trial = 0; trial < 24; ++trial) {
        const unsigned n = 9 + static_cast<unsigned>(trial % 2);
        const std::uint32_t full = (1u << n) - 1;
        MinimiserInput input;
        input.conditions = n;
        input.remaindersTrue = true;
        std::vector<TermMasks> columns;
        for (std::uint32_t c = 0; c <= full; ++c) {
            if (unit(rng) < 120.0 / (full + 1)) {
                const bool isTrue = unit(rng) < 0.6;
                input.rows.push_back({c, full & ~c, 0, isTrue});
                if (isTrue) columns.push_back({c, full & ~c});
            }
        }
        input.onlyCoveringPrimes = true;
        input.columns = columns;
        MemoryBudget budget(std::size_t{1} << 30);
        const MinimiserOutput all = findPrimeImplicants(input, budget, PrimeSearch::Transversals);
        ASSERT_EQ(all.status, MinimiserStatus::Ok);
        const std::vector<std::vector<bool>> matrix = coverMatrix(all.primes, columns);
        input.skipDominatedPrimes = true;
        SCOPED_TRACE("trial " + std::to_string(trial));
        expectSkippingEndsAsTheReference(input, matrix, all.primes, budget, counts);
        if (::testing::Test::HasFatalFailure()) return;
    }
    EXPECT_GT(counts.skippedRows, 1000u);
}

}  // namespace
}  // namespace setcalc::classic
