// Intersection and union of crisp tables, on tables built row by row; the
// expected rows are worked out by hand in the comments.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "classic/table_sets.h"
#include "classic_test_tables.h"
#include "test_names.h"

namespace setcalc::classic {
namespace {

using testing::crispTable;

// Conditions A (bit 0) and B (bit 1); `pattern` gives A then B.
ConfigRow row(const char* pattern, std::uint32_t codeClass, std::uint32_t cases0, std::uint32_t cases1,
              std::uint32_t casesDontCare) {
    ConfigRow r;
    for (CondSet i = 0; i < 2; ++i) (pattern[i] == '1' ? r.ones : r.zeros) |= CondSet{1} << i;
    r.cases = {cases0, cases1, casesDontCare};
    for (std::uint32_t code = 0; code < 3; ++code) {
        if (r.cases[code] != 0) r.outcomes |= outcomeBit(code);
    }
    r.codeClass = codeClass;
    return r;
}

std::unique_ptr<ClassicTable> table(const char* label, const std::vector<ConfigRow>& rows) {
    auto t = crispTable({"A", "B"});
    t->label = label;
    for (const ConfigRow& r : rows) t->placeCrispRow(r);
    return t;
}

struct RowView {
    std::string pattern;
    std::uint32_t codeClass;
    std::array<std::uint32_t, 3> cases;
    std::uint32_t outcomes;
    bool operator==(const RowView&) const = default;
};

std::vector<RowView> rowsOf(const ClassicTable& t) {
    std::vector<RowView> rows;
    for (const ConfigRow& r : t.crispRows) {
        std::string pattern;
        for (CondSet i = 0; i < 2; ++i) pattern += (r.ones >> i & 1) ? '1' : '0';
        rows.push_back({pattern, r.codeClass, r.cases, r.outcomes});
    }
    return rows;
}

TEST(TableSetsTest, ClassWordsNameTheirKinds) {
    EXPECT_EQ(classSetFromWord("0U", true), (1u << kClass0) | kUnmatchedKind);
    EXPECT_EQ(classSetFromWord("0u", false), 1u << kClass0);
    EXPECT_EQ(classSetFromWord("-2cC xL", true), (1u << kClassDontCare) | (1u << kClassContradiction));
    EXPECT_EQ(classSetFromWord("", true), 0u);
    EXPECT_EQ(oneClassFromWord("10"), 1u << kClass1);
    EXPECT_EQ(oneClassFromWord("U1"), 0u);
    EXPECT_EQ(oneClassFromWord(""), 0u);
}

// A: 00 class 0 (4 cases), 01 class C (1 + 2), 11 class 1 (2).
// B: 01 class 1 (5), 11 class 1 (1).  C: 00 class 0 (1), 10 class - (3), 11 class 1 (7).
// Words: 1 word "1", 0 word "0", - word "CU".
// First pass over A: 00 -> outcome 0 row (4); 01 (C, in the - word) -> outcome
// - row with its class count 3; 11 matched by B's 11 -> matched row, cases 1 = 2.
// B: 01 is of the 1 class but unmatched -> - row, merged: cases - = 8; 11 adds 1.
// C: 00 -> cases 0 = 5; 10 of class - is in neither word: dropped; 11 adds 7.
// The target already held 10 (class L, one case of outcome 0): it stays.
TEST(TableSetsTest, IntersectionOfThreeTablesKeepsTheTargetsRowsAndPutsMatchedRowsInFront) {
    auto a =
        table("a", {row("00", kClass0, 4, 0, 0), row("01", kClassContradiction, 1, 2, 0), row("11", kClass1, 0, 2, 0)});
    auto b = table("b", {row("01", kClass1, 0, 5, 0), row("11", kClass1, 0, 1, 0)});
    auto c = table("c", {row("00", kClass0, 1, 0, 0), row("10", kClassDontCare, 0, 0, 3), row("11", kClass1, 0, 7, 0)});
    auto target = crispTable({});
    target->setConditionNames({"A", "B"});
    target->placeCrispRow(row("10", kClassRemainder, 1, 0, 0));
    target->totalLines = 1;

    EXPECT_TRUE(intersectTables(*target, {a.get(), b.get(), c.get()}, "0", "1", "CU"));

    EXPECT_EQ(target->label, "Intersection of a & b & c");
    EXPECT_EQ(target->conditionNames, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(target->outcomeName, "Y");
    const std::vector<RowView> expected = {
        {"11", kClass1, {0, 10, 0}, outcomeBit(kOutcome1)},
        {"00", kClass0, {5, 0, 0}, outcomeBit(kOutcome0)},
        {"10", kClassRemainder, {1, 0, 0}, outcomeBit(kOutcome0)},
        {"01", kClassDontCare, {0, 0, 8}, outcomeBit(kOutcomeDontCare)},
    };
    EXPECT_EQ(rowsOf(*target), expected);
    EXPECT_EQ(target->distinctRows, 4u);
    // 1 + (4 + 3 + 2) + (5 + 1) + (1 + 7)
    EXPECT_EQ(target->totalLines, 24u);
}

// Only the first two operands decide which rows are matched: a row of the 1
// class that only the third shares with the first stays unmatched.
TEST(TableSetsTest, AThirdOperandMatchesNothingByItself) {
    auto a = table("1", {row("10", kClass1, 0, 2, 0)});
    auto b = table("2", {row("01", kClass1, 0, 1, 0)});
    auto c = table("3", {row("10", kClass1, 0, 4, 0)});
    auto target = crispTable({});

    EXPECT_TRUE(intersectTables(*target, {a.get(), b.get(), c.get()}, "U", "1", ""));

    const std::vector<RowView> expected = {
        {"10", kClass0, {6, 0, 0}, outcomeBit(kOutcome0)},
        {"01", kClass0, {1, 0, 0}, outcomeBit(kOutcome0)},
    };
    EXPECT_EQ(rowsOf(*target), expected);
    EXPECT_EQ(target->totalLines, 7u);
}

TEST(TableSetsTest, UnionPoolsRowsAsRemaindersAndNamesTheOperands) {
    auto a = table("1", {row("10", kClass1, 0, 1, 0), row("11", kClass0, 2, 0, 0)});
    auto b = table("2", {row("10", kClass1, 0, 1, 0), row("01", kClassContradiction, 1, 1, 0)});
    a->totalLines = 3;
    b->totalLines = 3;
    auto target = crispTable({});

    EXPECT_TRUE(uniteTables(*target, {a.get(), b.get()}));

    EXPECT_EQ(target->label, "Union of 1 & 2");
    EXPECT_EQ(target->conditions, 2u);
    EXPECT_EQ(target->configurations, 4u);
    const std::vector<RowView> expected = {
        {"10", kClassRemainder, {0, 2, 0}, outcomeBit(kOutcome1)},
        {"01", kClassRemainder, {1, 1, 0}, outcomeBit(kOutcome0) | outcomeBit(kOutcome1)},
        {"11", kClassRemainder, {2, 0, 0}, outcomeBit(kOutcome0)},
    };
    EXPECT_EQ(rowsOf(*target), expected);
    EXPECT_EQ(target->distinctRows, 3u);
    EXPECT_EQ(target->totalLines, 6u);
}

// "Union of" and " & 10" 17 times make 93 characters, 91 once " &" goes.
TEST(TableSetsTest, ALabelLongerThanTheTableHoldsIsCut) {
    auto operand = table("10", {row("10", kClass1, 0, 1, 0)});
    const std::vector<const ClassicTable*> operands(17, operand.get());
    auto target = crispTable({});

    EXPECT_FALSE(uniteTables(*target, operands));

    EXPECT_EQ(target->label.size(), kLabelLimit);
    EXPECT_EQ(target->label.substr(0, 19), "Union of 10 & 10 & ");
    ASSERT_EQ(target->crispRows.size(), 1u);
    EXPECT_EQ(target->crispRows.front().cases[kOutcome1], 17u);
}

// A combined table holds each configuration in one row, however often tables
// are combined into it and whatever the operands hold twice. Fixtures:
// a: 00 class 0 (2 cases), 10 class 1 (3), 11 class 1 (1).
// b: 10 class 1 (2), 01 class 0 (1), 11 class 1 (4).
// c: 11 class 0 (5).
// twice: 10 class 1 twice (1 and 2 cases), as a table read with don't-care
// values can end up when the placing search stops at another row.
// The INTERSECT words: 1 word "1", 0 word "0U", no - word.
struct Operands {
    std::unique_ptr<ClassicTable> a =
        table("a", {row("00", kClass0, 2, 0, 0), row("10", kClass1, 0, 3, 0), row("11", kClass1, 0, 1, 0)});
    std::unique_ptr<ClassicTable> b =
        table("b", {row("10", kClass1, 0, 2, 0), row("01", kClass0, 1, 0, 0), row("11", kClass1, 0, 4, 0)});
    std::unique_ptr<ClassicTable> c = table("c", {row("11", kClass0, 5, 0, 0)});
    std::unique_ptr<ClassicTable> twice = [] {
        auto made = table("t", {});
        made->crispRows.push_back(row("10", kClass1, 0, 1, 0));
        made->crispRows.push_back(row("10", kClass1, 0, 2, 0));
        made->distinctRows = 2;
        made->crispRowsChanged();
        return made;
    }();
};

void intersectInto(ClassicTable& target, const std::vector<const ClassicTable*>& operands) {
    intersectTables(target, operands, "0U", "1", "");
}

struct MergeCase {
    const char* name;
    std::function<void(ClassicTable&, const Operands&)> combine;
    std::vector<RowView> expected;
};

// Failure messages name the case rather than dump its bytes.
void PrintTo(const MergeCase& combined, std::ostream* out) { *out << combined.name; }

class CombinedTableTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(CombinedTableTest, HoldsEachConfigurationOnce) {
    const Operands operands;
    auto target = crispTable({"A", "B"});
    GetParam().combine(*target, operands);
    EXPECT_EQ(rowsOf(*target), GetParam().expected);
    EXPECT_EQ(target->distinctRows, target->crispRows.size());
}

INSTANTIATE_TEST_SUITE_P(TableSetsTest, CombinedTableTest,
                         ::testing::Values(
                             // 10 and 11 matched (cases 1 = 3 + 2 and 1 + 4) in front; 00 from a
                             // and 01 from b (class 0) become outcome 0 rows.
                             MergeCase{"IntersectOnce",
                                       [](ClassicTable& target, const Operands& o) {
                                           intersectInto(target, {o.a.get(), o.b.get()});
                                       },
                                       {{"10", kClass1, {0, 5, 0}, outcomeBit(kOutcome1)},
                                        {"11", kClass1, {0, 5, 0}, outcomeBit(kOutcome1)},
                                        {"00", kClass0, {2, 0, 0}, outcomeBit(kOutcome0)},
                                        {"01", kClass0, {1, 0, 0}, outcomeBit(kOutcome0)}}},
                             // The second INTERSECT brings the same rows again; each count doubles.
                             MergeCase{"IntersectTwice",
                                       [](ClassicTable& target, const Operands& o) {
                                           intersectInto(target, {o.a.get(), o.b.get()});
                                           intersectInto(target, {o.a.get(), o.b.get()});
                                       },
                                       {{"10", kClass1, {0, 10, 0}, outcomeBit(kOutcome1)},
                                        {"11", kClass1, {0, 10, 0}, outcomeBit(kOutcome1)},
                                        {"00", kClass0, {4, 0, 0}, outcomeBit(kOutcome0)},
                                        {"01", kClass0, {2, 0, 0}, outcomeBit(kOutcome0)}}},
                             // c's 11 (class 0) becomes an outcome 0 row of a matched configuration:
                             // it joins the matched row, which keeps its place and class and now
                             // holds both outcomes (a contradiction at the next SUMMARY).
                             MergeCase{"ThirdOperandRowOfAMatchedConfiguration",
                                       [](ClassicTable& target, const Operands& o) {
                                           intersectInto(target, {o.a.get(), o.b.get(), o.c.get()});
                                       },
                                       {{"10", kClass1, {0, 5, 0}, outcomeBit(kOutcome1)},
                                        {"11", kClass1, {5, 5, 0}, outcomeBit(kOutcome0) | outcomeBit(kOutcome1)},
                                        {"00", kClass0, {2, 0, 0}, outcomeBit(kOutcome0)},
                                        {"01", kClass0, {1, 0, 0}, outcomeBit(kOutcome0)}}},
                             // Both 10 rows of `twice` are matched by b's 10, which adds its 2 to the
                             // first; b's 01 and 11 (class 1, no partner) become outcome 0 rows.
                             MergeCase{"FirstOperandHoldsAConfigurationTwice",
                                       [](ClassicTable& target, const Operands& o) {
                                           intersectInto(target, {o.twice.get(), o.b.get()});
                                       },
                                       {{"10", kClass1, {0, 5, 0}, outcomeBit(kOutcome1)},
                                        {"01", kClass0, {1, 0, 0}, outcomeBit(kOutcome0)},
                                        {"11", kClass0, {4, 0, 0}, outcomeBit(kOutcome0)}}},
                             MergeCase{
                                 "UnionOfAnOperandHoldingAConfigurationTwice",
                                 [](ClassicTable& target, const Operands& o) { uniteTables(target, {o.twice.get()}); },
                                 {{"10", kClassRemainder, {0, 3, 0}, outcomeBit(kOutcome1)}}}),
                         setcalc::testing::NamedRow());

// A UNION into a table an INTERSECT filled: the matched rows in front leave
// the rows out of order, where the placing search misses equal rows. Each
// configuration still ends in one row with every case: 00 has a's 2 from
// the intersection and again from the union; 10 has 5 + 3 + 2, 11 5 + 1 + 4,
// 01 1 + 1. (Which class a merged row shows before SUMMARY depends on which
// of the equal rows came first; SUMMARY classifies it anew.)
TEST(TableSetsTest, UnionIntoAnIntersectionMergesWithItsRows) {
    const Operands o;
    auto target = crispTable({"A", "B"});
    intersectInto(*target, {o.a.get(), o.b.get()});
    uniteTables(*target, {o.a.get(), o.b.get()});

    using Content = std::tuple<std::string, std::array<std::uint32_t, 3>, std::uint32_t>;
    std::set<Content> rows;
    for (const RowView& r : rowsOf(*target)) {
        EXPECT_TRUE(rows.emplace(r.pattern, r.cases, r.outcomes).second) << r.pattern << " twice";
    }
    const std::set<Content> expected = {
        {"00", {4, 0, 0}, outcomeBit(kOutcome0)},
        {"10", {0, 10, 0}, outcomeBit(kOutcome1)},
        {"11", {0, 10, 0}, outcomeBit(kOutcome1)},
        {"01", {2, 0, 0}, outcomeBit(kOutcome0)},
    };
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(target->distinctRows, 4u);
}

}  // namespace
}  // namespace setcalc::classic
