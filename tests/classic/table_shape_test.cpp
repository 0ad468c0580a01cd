// Rows and conditions stay in step: "IV" is refused once a table has rows,
// and the minimiser refuses rows that do not hold one value per condition
// (before the fix, such rows were expanded past the minimiser's tables).
// Also the end of a "READTK" block and reads that fail in the middle of one.
#include <gtest/gtest.h>

#include <ios>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "classic/classic_engine.h"
#include "classic/classic_test_tables.h"
#include "classic/data_files.h"
#include "classic/minimiser.h"
#include "minimise/prime_implicants.h"

namespace setcalc::classic {
namespace {

struct Engine {
    std::istringstream in;
    LineReader reader{in};
    std::ostringstream out;
    std::ostringstream diagnostics;
    ClassicEngine engine{reader, out, diagnostics};

    // Runs the command lines of `session`; blocks are read from it too.
    void run(const std::string& session) {
        in.str(session);
        in.clear();
        std::string line;
        while (reader.read(line, 254) == LineStatus::Ok) engine.executeClassicCommand(line);
    }
};

TEST(ConditionNames, AreRefusedOnceATableHasRows) {
    Engine e;
    e.run(
        "TTABLE\nIV A B C\nDV Y\nREADTK\n1,1,-,1\n0,0,1,0\nLGXENDOFDATA\nIV A\n"
        "FUZZY\nIV A B\nDV Y\nREADTK\n0.2,0.7,1,3\nLGXENDOFDATA\nIV A B C D\n");
    ASSERT_EQ(e.engine.state().tables.size(), 2u);
    const ClassicTable& crisp = *e.engine.state().tables[0];
    EXPECT_EQ(crisp.conditions, 3u);
    EXPECT_EQ(crisp.conditionNames, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(crisp.configurations, 8u);
    EXPECT_EQ(e.engine.state().tables[1]->conditions, 2u);
    EXPECT_EQ(e.diagnostics.str(),
              "setcalc: IV: ignored: the table already has rows (TTABLE or FUZZY makes a new table)\n"
              "setcalc: IV: ignored: the table already has rows (TTABLE or FUZZY makes a new table)\n");
}

// Rows of seven conditions reach configuration 127 (255 with a don't care):
// far past the configuration tables of a one-condition table.
TEST(ConditionNames, QMAfterARefusedIVMinimisesTheTableAsRead) {
    Engine e;
    e.run(
        "TTABLE\nIV A B C D E F G\nDV Y\nREADTK\n1,1,1,1,1,1,1,1\n0,0,0,0,0,0,0,0\nLGXENDOFDATA\nIV A\n"
        "SUMMARY\nMINIMIZE\n1MAT 1\n-MAT L\nQM\n");
    // Every configuration but 0000000 is true: the implicants are the seven
    // single conditions, which all cover the one column 1111111 alike.
    const MinResult& result = *e.engine.state().results.at(0);
    ASSERT_EQ(result.implicants.size(), 7u);
    std::uint32_t condition = 0;
    for (const PrimeImplicant& implicant : result.implicants) {
        EXPECT_EQ(implicant.ones, 1u << condition);
        EXPECT_EQ(implicant.zeros, 0u);
        EXPECT_EQ(implicant.selectionMark, condition == 0 ? kMarkGroupFirst : kMarkGroupMember);
        ++condition;
    }

    Engine issue;  // the reported session: a don't-care row, no matrix chosen
    issue.run("TTABLE\nIV A B C D E F G H\nREADTK\n1,1,1,1,1,1,1,-,1\nLGXENDOFDATA\nMINIMIZE\nIV A\nQM\n");
    EXPECT_EQ(issue.out.str().rfind("*** ERROR(Quine-McCluskey): The 1 Matrix is Empty. ***\n", 0), 0u);
    EXPECT_EQ(issue.engine.state().tables.at(0)->conditions, 8u);
}

TEST(ConditionNames, CanBeSetAgainWhileNoRowWasKept) {
    Engine e;
    e.run("TTABLE\nIV A B\nIV A B C\nDV Y\nREADTK\nx,1,1,1\nLGXENDOFDATA\nIV D\n");
    EXPECT_EQ(e.engine.state().tables[0]->conditionNames, (std::vector<std::string>{"D"}));
    EXPECT_EQ(e.diagnostics.str(), "");
}

MinimiserRow completeRow(std::uint32_t ones, unsigned n) { return {ones, ((1u << n) - 1) & ~ones, 0, true}; }

struct RowCase {
    const char* name;
    MinimiserRow row;
    bool matches;
};

TEST(MinimiserRows, MustHoldOneValuePerCondition) {
    const unsigned n = 3;
    const RowCase cases[] = {
        {"complete", completeRow(0b101, n), true},
        {"with don't cares", {0b001, 0b100, 0b010, true}, true},
        {"a condition beyond the table", {0b1001, 0b110, 0, true}, false},
        {"a condition missing", {0b001, 0b010, 0, true}, false},
        {"a condition both present and absent", {0b011, 0b110, 0, true}, false},
        {"a don't care that is also present", {0b001, 0b110, 0b001, true}, false},
    };
    for (const RowCase& c : cases) {
        EXPECT_EQ(rowMatchesConditions(c.row, n), c.matches) << c.name;
        for (const bool remainders : {false, true}) {
            for (const bool dontCares : {false, true}) {
                MinimiserInput input;
                input.conditions = n;
                input.remaindersTrue = remainders;
                input.dontCareConditions = dontCares;
                input.rows = {completeRow(0b111, n), c.row, completeRow(0, n)};
                input.rows.back().inTrueSet = false;
                MemoryBudget budget(std::size_t{1} << 30);
                const MinimiserOutput found = findPrimeImplicants(input, budget);
                EXPECT_EQ(found.status == MinimiserStatus::MismatchedRow, !c.matches)
                    << c.name << " remainders " << remainders << " don't cares " << dontCares;
                if (!c.matches) {
                    EXPECT_TRUE(found.primes.empty()) << c.name;
                }
            }
        }
    }
}

TEST(MinimiserRows, AMismatchedTableStopsQuietlyOnTheReplies) {
    // Rows of three conditions in a table that names one: the state "IV" left
    // before it was refused on a table with rows.
    auto table = testing::crispTable({"A", "B", "C"});
    std::vector<char> codes = {'1', '1', '-'};
    buildCrispRow(*table, codes, '1');
    table->crispRows.front().codeClass = kClass1;
    table->setConditionNames({"A"});
    MinResult result(table.get());
    result.oneMatrixClasses = 1u << kClass1;
    result.dontCareMatrixClasses = 1u << kClassRemainder;
    result.addImplicant(PrimeImplicant{});
    std::ostringstream out;
    std::ostringstream diagnostics;
    MemoryBudget budget(std::size_t{1} << 30);
    EXPECT_FALSE(runMinimiser(result, out, diagnostics, budget));
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(diagnostics.str(),
              "setcalc: QM: a row of the table does not hold one value for each of its 1 conditions; nothing is "
              "minimised\n");
    EXPECT_TRUE(result.implicants.empty());
}

struct EndWordCase {
    const char* name;
    std::string text;
    char delimiter;
    bool endWord;
};

TEST(ReadTKEndWord, IsTheFirstWordOfAField) {
    const EndWordCase cases[] = {
        {"alone", "LGXENDOFDATA\n", ',', true},
        {"followed by a word", "LGXENDOFDATA done\n", ',', true},
        {"blanks before", "   LGXENDOFDATA\n", ',', true},
        {"followed by a tab", "LGXENDOFDATA\tx\n", ',', true},
        {"quoted", "\"LGXENDOFDATA\"\n", ',', true},
        {"followed by a blank, blank delimiter", "LGXENDOFDATA done\n", ' ', true},
        {"longer than a field", "LGXENDOFDATA " + std::string(100, 'x') + "\n", ',', true},
        {"glued to more", "LGXENDOFDATAdone\n", ',', false},
        {"a later word", "x LGXENDOFDATA\n", ',', false},
        {"lower case", "lgxendofdata\n", ',', false},
    };
    for (const EndWordCase& c : cases) {
        std::istringstream in(c.text);
        FieldReader reader(*in.rdbuf(), c.delimiter);
        EXPECT_EQ(isEndOfRowsWord(reader.next()), c.endWord) << c.name;
    }
}

// Gives `text`, then fails every read the way a file stream buffer does.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(std::string text) : text_(std::move(text)) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

protected:
    int_type underflow() override {
        throw std::ios_base::failure("underflow error reading the file", std::error_code(EIO, std::generic_category()));
    }

private:
    std::string text_;
};

TEST(ReadTKFailure, AReadErrorEndsTheBlockAndKeepsTheRowsBefore) {
    auto table = testing::crispTable({"A", "B"});
    FailingBuffer buffer("1,0,1\n0,1,0\n1,1");
    readTableRows(*table, buffer);
    EXPECT_EQ(table->distinctRows, 2u);
    EXPECT_EQ(table->validCases, 2u);

    FailingBuffer skipped("1,0,1\n");
    skipTableRows(skipped);  // returns instead of throwing

    FailingBuffer fields("a,b");
    FieldReader reader(fields, ',');
    EXPECT_EQ(reader.next().text, "a");
    const Field last = reader.next();
    EXPECT_EQ(last.text, "b");
    EXPECT_EQ(last.end, FieldEnd::InputEnd);
    EXPECT_EQ(reader.readError(), "Input/output error");
}

}  // namespace
}  // namespace setcalc::classic
