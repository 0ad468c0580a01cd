// Intersection and union of crisp tables, on tables built row by row; the
// expected rows are worked out by hand in the comments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classic/table_sets.h"
#include "classic_test_tables.h"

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
    auto a = table("a", {row("00", kClass0, 4, 0, 0), row("01", kClassContradiction, 1, 2, 0),
                         row("11", kClass1, 0, 2, 0)});
    auto b = table("b", {row("01", kClass1, 0, 5, 0), row("11", kClass1, 0, 1, 0)});
    auto c = table("c", {row("00", kClass0, 1, 0, 0), row("10", kClassDontCare, 0, 0, 3),
                         row("11", kClass1, 0, 7, 0)});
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

}  // namespace
}  // namespace setcalc::classic
