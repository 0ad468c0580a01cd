// The classic engine's truth table: crisp configuration rows or fuzzy case
// rows, the settings that filter and recode them, and the counters reports read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace setcalc::classic {

// A set of condition numbers; bit i stands for condition i.
using CondSet = std::uint32_t;

// Conditions a table can name (names go into slots 0 to 28; the slot after the
// last name is the list's end).
inline constexpr std::size_t kMaxConditions = 29;
inline constexpr std::size_t kConditionSlots = 30;
// The missing-count index that always means the outcome.
inline constexpr std::size_t kOutcomeIndex = 30;
// Longest condition name; outcome names are cut to kOutcomeNameLimit.
inline constexpr std::size_t kConditionNameLimit = 15;
inline constexpr std::size_t kOutcomeNameLimit = 16;

// Outcome codes 0, 1 and - index the case counts; an outcome-code set holds
// bit (1 << code).
enum OutcomeCode : std::uint32_t { kOutcome0 = 0, kOutcome1 = 1, kOutcomeDontCare = 2 };
inline constexpr std::uint32_t outcomeBit(std::uint32_t code) { return 1u << code; }

// Code classes given by the summary step, printed with the letters of kClassLetters.
enum CodeClass : std::uint32_t {
    kClass0 = 0,
    kClass1 = 1,
    kClassDontCare = 2,
    kClassContradiction = 3,
    kClassRemainder = 4,  // no outcome left, or not yet classified
};
inline constexpr char kClassLetters[] = "01-CL";

// Key of rowCountByKey that stands for the cases a row's class stands for.
inline constexpr std::uint32_t kClassCountKey = 30;

// One distinct combination of condition values with its case counts.
struct ConfigRow {
    std::uint32_t outcomes = 0;  // outcome-code set
    CondSet ones = 0;
    CondSet zeros = 0;
    CondSet dontCares = 0;
    std::array<std::uint32_t, 3> cases{};  // by outcome code
    std::uint32_t codeClass = kClassRemainder;
    std::uint32_t mark = 0;  // work value of the minimised-function report

    bool sameConditions(const ConfigRow& other) const {
        return ones == other.ones && zeros == other.zeros && dontCares == other.dontCares;
    }
};

// One case of a fuzzy table; scores are whole percentages 0 to 100.
struct FuzzyRow {
    std::uint32_t caseNumber = 0;
    std::int32_t outcomeScore = 0;
    std::int32_t fittedValue = 0;  // filled by the sufficiency analysis
    std::array<std::int32_t, kConditionSlots> conditionScores{};
};

using ConfigRowList = std::list<ConfigRow>;
using FuzzyRowList = std::list<FuzzyRow>;

struct ClassicTable {
    ClassicTable(bool isFuzzy, bool frontEndMode) : fuzzy(isFuzzy), frontEnd(frontEndMode) {}

    // Copying would leave the cursors pointing into the source's lists.
    ClassicTable(const ClassicTable&) = delete;
    ClassicTable& operator=(const ClassicTable&) = delete;

    std::string label;
    std::string fileName;
    char delimiter = ',';
    std::string outcomeName;
    std::vector<std::string> conditionNames;  // `conditions` entries
    bool fuzzy = false;
    bool frontEnd = false;  // front-end mode when the table was made
    std::uint32_t nameWidth = 8;
    std::uint32_t configurations = 1;
    std::uint32_t rows = 0;   // crisp: rows of classes 0, 1, - and C; fuzzy: rows
    std::uint32_t cases = 0;  // crisp: cases in those rows; fuzzy: rows
    std::uint32_t conditions = 0;
    std::uint32_t distinctRows = 0;
    std::uint32_t totalLines = 0;
    std::uint32_t validCases = 0;
    std::uint32_t droppedCases = 0;
    // 0 none; 1 count per outcome; 2 share per outcome of that outcome's cases;
    // 3 share per outcome of all valid cases; 4 total count; 5 total share.
    std::uint32_t frequencyRule = 0;
    std::uint32_t recodeMode = 99;  // 99 none, else the outcome of the last recode proportion
    double recodeLevel = 99.0;      // 1 or more: recode without a test
    std::array<std::uint32_t, kConditionSlots + 1> missingCounts{};  // conditions, then at index n the outcome
    std::array<std::uint32_t, 5> classRows{};   // classes 0, 1, -, C; [4] dropped by the frequency rule
    std::array<std::uint32_t, 5> classCases{};  // the same for cases
    std::array<std::uint32_t, 3> outcomeCases{};
    std::array<std::uint32_t, 3> contradictionSplit{};
    std::array<std::uint32_t, 3> recodedRows{};
    std::array<std::uint32_t, 3> recodedCases{};
    std::array<std::uint32_t, 4> minimumCounts{};  // outcomes 0, 1, -, then the row total
    std::array<double, 4> minimumShares{};
    std::array<double, 3> recodeProportions{};
    bool strongDontCare = false;
    bool dontCareConditions = false;

    // Crisp rows, ascending by ones set while being read; the cursor is where
    // the last placement search stopped (end() when the list is empty).
    ConfigRowList crispRows;
    ConfigRowList::iterator crispCursor = crispRows.end();
    FuzzyRowList fuzzyRows;
    FuzzyRowList::iterator fuzzyCursor = fuzzyRows.end();

    // Name of condition i; empty beyond the names set.
    const std::string& conditionName(std::size_t i) const;
    // Missing count of condition i; kOutcomeIndex gives the outcome's.
    std::uint32_t missingCount(std::size_t i) const;

    // Replaces the condition names and resets what depends on their number.
    void setConditionNames(std::vector<std::string> names);
    // Sets the outcome name (cut to kOutcomeNameLimit characters).
    void setOutcomeName(const std::string& name);

    // Places a crisp row by the cursor search, merging it into an equal row
    // the search stops at. Returns the row it went to or merged with.
    // Equal to the walk from the cursor, but found through an index while the
    // list is in ascending order of ones, which is how reading keeps it.
    ConfigRowList::iterator placeCrispRow(const ConfigRow& row);
    // To be called after the crisp rows were reordered or changed other than
    // by placeCrispRow (as "SORT" does).
    void crispRowsChanged() { crispOrder_ = CrispOrder::Unknown; }

    void rewindCrisp() { crispCursor = crispRows.begin(); }
    void rewindFuzzy() { fuzzyCursor = fuzzyRows.begin(); }

private:
    // The placement's index: for each ones set, the first and last row of its
    // run in the list. Valid in state Indexed while the list has
    // `indexedRows_` rows; a list out of order is placed by the walk.
    struct OnesRun {
        ConfigRowList::iterator first;
        ConfigRowList::iterator last;
    };
    enum class CrispOrder : std::uint8_t { Unknown, Indexed, Unordered };
    void indexCrispRows();
    ConfigRowList::iterator placeByIndex(const ConfigRow& row);
    ConfigRowList::iterator placeByWalk(const ConfigRow& row);
    ConfigRowList::iterator mergeInto(ConfigRowList::iterator into, const ConfigRow& row);

    std::map<CondSet, OnesRun> onesRuns_;
    CrispOrder crispOrder_ = CrispOrder::Unknown;
    std::size_t indexedRows_ = 0;
};

// Keys 0, 1, 2: cases of that outcome; kClassCountKey: the cases the row's class
// stands for (cases 0 + cases 1 for class C, 0 for class L); any other key 0.
std::uint32_t rowCountByKey(const ConfigRow& row, std::uint32_t key);

// The row count by key kClassCountKey.
inline std::uint32_t classCount(const ConfigRow& row) { return rowCountByKey(row, kClassCountKey); }

// Exchanges the contents of two rows; their places in the list stay.
inline void swapContents(ConfigRow& a, ConfigRow& b) { std::swap(a, b); }
inline void swapContents(FuzzyRow& a, FuzzyRow& b) { std::swap(a, b); }

}  // namespace setcalc::classic
