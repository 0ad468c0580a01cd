// Row builders, cursor-based placement, counts by key and the gap sort.
#include "classic/classic_table.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "classic/classic_test_tables.h"
#include "classic/data_files.h"
#include "classic/gap_sort.h"

namespace setcalc::classic {
namespace {

using testing::crispTable;

// One data line: condition codes as a string, then the outcome code.
void line(ClassicTable& table, const std::string& conditions, char outcome) {
    buildCrispRow(table, std::vector<char>(conditions.begin(), conditions.end()), outcome);
}

ConfigRow row(CondSet ones, CondSet zeros = 0, CondSet dontCares = 0, std::uint32_t outcome = 1) {
    ConfigRow r;
    r.ones = ones;
    r.zeros = zeros;
    r.dontCares = dontCares;
    r.outcomes = outcomeBit(outcome);
    r.cases[outcome] = 1;
    return r;
}

std::vector<CondSet> onesInOrder(const ClassicTable& table) {
    std::vector<CondSet> ones;
    for (const ConfigRow& r : table.crispRows) ones.push_back(r.ones);
    return ones;
}

TEST(PlaceCrispRow, KeepsAscendingOnesAndMergesEqualRows) {
    auto owner = crispTable({"A", "B", "C"});
    ClassicTable& table = *owner;
    // Conditions in order A B C; ones sets 0b011, 0b001, 0b010, 0b000, 0b001.
    line(table, "110", '1');
    line(table, "100", '0');
    line(table, "010", '1');
    line(table, "000", '0');
    line(table, "100", '1');
    EXPECT_EQ(onesInOrder(table), (std::vector<CondSet>{0b000, 0b001, 0b010, 0b011}));
    EXPECT_EQ(table.distinctRows, 4u);
    EXPECT_EQ(table.validCases, 5u);
    EXPECT_EQ(table.totalLines, 5u);
    const ConfigRow& merged = *std::next(table.crispRows.begin());
    EXPECT_EQ(merged.cases, (std::array<std::uint32_t, 3>{1, 1, 0}));
    EXPECT_EQ(merged.outcomes, outcomeBit(0) | outcomeBit(1));
    EXPECT_EQ(merged.codeClass, kClassRemainder);
    EXPECT_EQ(table.outcomeCases, (std::array<std::uint32_t, 3>{2, 3, 0}));
}

TEST(PlaceCrispRow, CursorSearchesBackwardsAndForwards) {
    auto owner = crispTable({"A", "B", "C"});
    ClassicTable& table = *owner;
    table.placeCrispRow(row(0));
    table.placeCrispRow(row(4));  // after the last row; the cursor stays on row 0
    table.placeCrispRow(row(2));  // forward from 0, stops on 4, goes before it
    EXPECT_EQ(table.crispCursor->ones, 4u);
    table.placeCrispRow(row(1));  // backward from 4 to 0, goes after it
    EXPECT_EQ(table.crispCursor->ones, 0u);
    table.placeCrispRow(row(2, 0, 0, 0));  // forward from 0, stops on 2: merged
    EXPECT_EQ(onesInOrder(table), (std::vector<CondSet>{0, 1, 2, 4}));
    EXPECT_EQ(table.distinctRows, 4u);
    EXPECT_EQ(std::next(table.crispRows.begin(), 2)->cases, (std::array<std::uint32_t, 3>{1, 1, 0}));
}

// The placement as a plain walk from the cursor, on a list of its own: the
// rule the table's indexed placement must follow exactly.
struct WalkedList {
    ConfigRowList rows;
    ConfigRowList::iterator cursor = rows.end();
    std::uint32_t distinct = 0;

    void place(const ConfigRow& row) {
        auto merge = [&](ConfigRowList::iterator into) {
            for (std::size_t i = 0; i < 3; ++i) into->cases[i] += row.cases[i];
            into->outcomes |= row.outcomes;
        };
        if (rows.empty()) {
            rows.push_back(row);
            cursor = rows.begin();
            ++distinct;
            return;
        }
        if (row.ones < rows.front().ones || row.ones > rows.back().ones) {
            rows.insert(row.ones < rows.front().ones ? rows.begin() : rows.end(), row);
            ++distinct;
            return;
        }
        if (cursor == rows.end()) cursor = rows.begin();
        if (cursor->ones >= row.ones) {
            while (row.ones < cursor->ones && cursor != rows.begin()) --cursor;
            if (cursor->sameConditions(row)) return merge(cursor);
            rows.insert(std::next(cursor), row);
        } else {
            while (cursor->ones < row.ones && std::next(cursor) != rows.end()) ++cursor;
            if (cursor->sameConditions(row)) return merge(cursor);
            rows.insert(cursor, row);
        }
        ++distinct;
    }
};

// Rows, counts and the cursor's position, as text.
template <typename List>
std::string describeRows(const List& rows, typename List::const_iterator cursor) {
    std::string text;
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        text += std::to_string(it->ones) + "/" + std::to_string(it->zeros) + "/" + std::to_string(it->dontCares) + ":" +
                std::to_string(it->cases[0]) + "," + std::to_string(it->cases[1]) + "," + std::to_string(it->cases[2]) +
                (it == cursor ? "* " : " ");
    }
    return text;
}

TEST(PlaceCrispRow, IndexedPlacementEqualsTheWalkOnRandomInput) {
    std::mt19937 rng(4417u);
    for (int trial = 0; trial < 300; ++trial) {
        const unsigned n = 1 + static_cast<unsigned>(rng() % 6);
        std::vector<std::string> names;
        for (unsigned i = 0; i < n; ++i) names.push_back("C" + std::to_string(i));
        auto owner = crispTable(names);
        ClassicTable& table = *owner;
        WalkedList walked;
        const int steps = 1 + static_cast<int>(rng() % 120);
        for (int step = 0; step < steps; ++step) {
            const unsigned action = static_cast<unsigned>(rng() % 100);
            if (action < 4) {
                table.rewindCrisp();
                walked.cursor = walked.rows.begin();
            } else if (action < 7) {
                // "SORT" leaves the list out of ascending order of ones.
                const bool ascending = (rng() & 1u) != 0;
                sortTable(table, 0, ascending);
                gapSort(walked.rows, walked.distinct, ascending,
                        [](const ConfigRow& r) { return rowCountByKey(r, 0); });
            } else {
                ConfigRow r;
                const std::uint32_t full = (1u << n) - 1;
                r.dontCares = (rng() % 3 == 0) ? static_cast<std::uint32_t>(rng()) & full : 0;
                r.ones = static_cast<std::uint32_t>(rng()) & full & ~r.dontCares;
                r.zeros = full & ~r.ones & ~r.dontCares;
                const std::uint32_t outcome = static_cast<std::uint32_t>(rng() % 3);
                r.outcomes = outcomeBit(outcome);
                r.cases[outcome] = 1;
                table.placeCrispRow(r);
                walked.place(r);
            }
            ASSERT_EQ(describeRows(table.crispRows, ConfigRowList::const_iterator(table.crispCursor)),
                      describeRows(walked.rows, ConfigRowList::const_iterator(walked.cursor)))
                << "trial " << trial << " step " << step;
            ASSERT_EQ(table.distinctRows, walked.distinct);
        }
    }
}

TEST(PlaceCrispRow, OnlyTheRowTheSearchStopsAtIsCompared) {
    // With don't-care conditions two rows can share a ones set; an equal row
    // behind the cursor row is not found, so the lines stay apart.
    auto owner = crispTable({"A", "B"});
    ClassicTable& table = *owner;
    line(table, "10", '1');  // ones {A}, zeros {B}
    line(table, "1-", '1');  // ones {A}, don't care B: inserted after the first
    line(table, "12", '0');  // equal to the second, but compared with the first only
    ASSERT_EQ(table.crispRows.size(), 3u);
    EXPECT_EQ(table.distinctRows, 3u);
    auto it = table.crispRows.begin();
    EXPECT_EQ(it->zeros, 2u);
    ++it;
    EXPECT_EQ(it->dontCares, 2u);
    EXPECT_EQ(it->cases[0], 1u);  // the last line went right after the cursor row
    ++it;
    EXPECT_EQ(it->dontCares, 2u);
    EXPECT_EQ(it->cases[1], 1u);
    EXPECT_TRUE(table.dontCareConditions);
}

TEST(BuildCrispRow, InvalidValuesAreCountedPerVariable) {
    auto owner = crispTable({"A", "B"});
    ClassicTable& table = *owner;
    line(table, "x1", '.');  // invalid condition and outcome: only the condition counts
    line(table, "1.", '1');
    line(table, "11", '5');
    line(table, "1-", '2');
    EXPECT_EQ(table.missingCount(0), 1u);
    EXPECT_EQ(table.missingCount(1), 1u);
    EXPECT_EQ(table.missingCount(kOutcomeIndex), 1u);
    EXPECT_EQ(table.missingCounts[2], 1u);  // index n is the outcome
    EXPECT_EQ(table.totalLines, 4u);
    EXPECT_EQ(table.droppedCases, 3u);
    EXPECT_EQ(table.validCases, 1u);
    EXPECT_EQ(table.outcomeCases, (std::array<std::uint32_t, 3>{0, 0, 1}));
    ASSERT_EQ(table.crispRows.size(), 1u);
    EXPECT_EQ(table.crispRows.front().dontCares, 2u);
}

TEST(BuildFuzzyRow, ScoresArePercentagesFromZeroToHundred) {
    ClassicTable table(true, false);
    table.setConditionNames({"A", "B"});
    buildFuzzyRow(table, 7, {0.999, 0.334}, 0.5);
    buildFuzzyRow(table, 8, {1.2, -0.1}, 99.0);  // every variable examined
    buildFuzzyRow(table, 9, {0.0, 1.0}, 0.125);
    ASSERT_EQ(table.fuzzyRows.size(), 2u);
    const FuzzyRow& first = table.fuzzyRows.front();
    EXPECT_EQ(first.caseNumber, 7u);
    EXPECT_EQ(first.conditionScores[0], 100);
    EXPECT_EQ(first.conditionScores[1], 33);
    EXPECT_EQ(first.outcomeScore, 50);
    EXPECT_EQ(table.fuzzyRows.back().outcomeScore, 13);
    EXPECT_EQ(table.missingCounts[0], 1u);
    EXPECT_EQ(table.missingCounts[1], 1u);
    EXPECT_EQ(table.missingCount(kOutcomeIndex), 1u);
    EXPECT_EQ(table.rows, 2u);
    EXPECT_EQ(table.cases, 2u);
    EXPECT_EQ(table.totalLines, 3u);
    EXPECT_EQ(table.droppedCases, 1u);
}

TEST(RowCountByKey, ClassCountFollowsTheClass) {
    ConfigRow r;
    r.cases = {3, 5, 7};
    const std::uint32_t expected[5] = {3, 5, 7, 8, 0};
    for (std::uint32_t c = 0; c < 5; ++c) {
        r.codeClass = c;
        EXPECT_EQ(rowCountByKey(r, kClassCountKey), expected[c]) << "class " << c;
    }
    EXPECT_EQ(rowCountByKey(r, 0), 3u);
    EXPECT_EQ(rowCountByKey(r, 1), 5u);
    EXPECT_EQ(rowCountByKey(r, 2), 7u);
    EXPECT_EQ(rowCountByKey(r, 3), 0u);
    EXPECT_EQ(rowCountByKey(r, 31), 0u);
}

TEST(SetConditionNames, ResetsCountsAndWidens) {
    ClassicTable table(false, false);
    table.missingCounts[0] = 4;
    table.missingCounts[3] = 4;
    table.setConditionNames({"A", "LongConditionAB", "C"});
    EXPECT_EQ(table.conditions, 3u);
    EXPECT_EQ(table.configurations, 8u);
    EXPECT_EQ(table.nameWidth, 15u);
    EXPECT_EQ(table.missingCounts[0], 0u);
    EXPECT_EQ(table.missingCounts[3], 0u);
    table.setOutcomeName("AnOutcomeNameLongerThan16");
    EXPECT_EQ(table.outcomeName, "AnOutcomeNameLon");
    EXPECT_EQ(table.nameWidth, 16u);
}

// Five rows a to e (ones sets 0 to 4) with cases 1 of 1, 3, 2, 3, 1.
std::unique_ptr<ClassicTable> sortFixture() {
    auto owner = crispTable({"A", "B", "C"});
    ClassicTable& table = *owner;
    const std::uint32_t counts[5] = {1, 3, 2, 3, 1};
    for (CondSet i = 0; i < 5; ++i) {
        ConfigRow r = row(i);
        r.cases[1] = counts[i];
        table.crispRows.push_back(r);
    }
    table.distinctRows = 5;
    return owner;
}

TEST(SortTable, DiminishingGapOrderOfEqualKeys) {
    // Worked by hand: gap 2 exchanges a and c; gap 1 then moves b, d and c forward.
    auto descendingOwner = sortFixture();
    ClassicTable& descending = *descendingOwner;
    sortTable(descending, 1, false);
    EXPECT_EQ(onesInOrder(descending), (std::vector<CondSet>{1, 3, 2, 0, 4}));
    auto ascendingOwner = sortFixture();
    ClassicTable& ascending = *ascendingOwner;
    sortTable(ascending, 1, true);
    EXPECT_EQ(onesInOrder(ascending), (std::vector<CondSet>{0, 4, 2, 1, 3}));
}

TEST(SortTable, OtherKeysSortByClassCountAndFewRowsStay) {
    auto owner = sortFixture();
    ClassicTable& table = *owner;
    for (ConfigRow& r : table.crispRows) r.codeClass = kClass1;
    table.crispRows.back().codeClass = kClassRemainder;  // counts 0 under the class key
    table.crispRows.front().cases[0] = 9;                // key 0 would put it first
    sortTable(table, 7, true);
    EXPECT_EQ(onesInOrder(table), (std::vector<CondSet>{4, 0, 2, 1, 3}));

    auto singleOwner = crispTable({"A"});
    ClassicTable& single = *singleOwner;
    single.crispRows.push_back(row(1));
    single.distinctRows = 1;
    sortTable(single, 1, false);
    EXPECT_EQ(single.crispRows.size(), 1u);
}

TEST(SortTable, FuzzyRowsByOutcomeScore) {
    ClassicTable table(true, false);
    table.setConditionNames({"A"});
    const double outcomes[4] = {0.2, 0.9, 0.5, 0.9};
    for (std::uint32_t i = 0; i < 4; ++i) buildFuzzyRow(table, i, {0.5}, outcomes[i]);
    sortTable(table, 0, false);
    std::vector<std::uint32_t> order;
    for (const FuzzyRow& r : table.fuzzyRows) order.push_back(r.caseNumber);
    // gap 2: 0.2 and 0.5 exchanged, 0.9 and 0.9 kept; gap 1: two passes with
    // exchanges, the second moving case 3 before case 2.
    EXPECT_EQ(order, (std::vector<std::uint32_t>{1, 3, 2, 0}));
}

}  // namespace
}  // namespace setcalc::classic
