// Minimisation results of the classic engine: the solution terms, the matrix
// choices, the test parameters and statistics, and the prime implicant chart.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "classic/classic_table.h"
#include "minimise/pi_chart.h"

namespace setcalc::classic {

// Selection marks of an implicant in a result's list.
enum SelectionMark : std::uint32_t {
    kMarkEssential = 0,   // essential, or added by the front end
    kMarkKeptAlone = 1,   // kept alone after the chart reduction
    kMarkGroupFirst = 2,  // first of a group covering the same columns
    kMarkGroupMember = 3,
};

// One solution term (also used as a work term by the tests and reports).
struct PrimeImplicant {
    CondSet ones = 0;
    CondSet zeros = 0;
    std::array<std::uint32_t, 3> counts{};  // meaning set by the part that fills them
    std::uint32_t literals = 0;
    std::uint32_t selectionMark = kMarkEssential;
    std::int32_t workValue = 0;

    // The term covers a row when its ones and zeros are subsets of the row's.
    bool covers(CondSet rowOnes, CondSet rowZeros) const { return (ones & ~rowOnes) == 0 && (zeros & ~rowZeros) == 0; }
    bool covers(const ConfigRow& row) const { return covers(row.ones, row.zeros); }
};

using ImplicantList = std::list<PrimeImplicant>;

// Sign index of the per-condition test statistics: negated first.
enum Sign : std::size_t { kNegated = 0, kPlain = 1 };

// How a necessity or sufficiency test decides ("NCTEST", "SCTEST"): by the
// tail test, by every case (with a minimum count), or by both.
enum class TestKind : std::int32_t { Probabilistic = 0, Veristic = 1, Both = 2 };

struct MinResult {
    explicit MinResult(ClassicTable* forTable) : table(forTable) {}

    MinResult(const MinResult&) = delete;
    MinResult& operator=(const MinResult&) = delete;

    std::string algorithm;
    std::string zeroMatrixLetters;
    std::string oneMatrixLetters;
    std::string dontCareMatrixLetters;
    // Sets of code classes: bit c for class c (0, 1, -, C, L).
    std::uint32_t zeroMatrixClasses = 0;
    std::uint32_t oneMatrixClasses = 0;
    std::uint32_t dontCareMatrixClasses = 0;

    // Necessity and sufficiency tests.
    CondSet necessaryAbsent = 0;
    CondSet necessaryPresent = 0;
    CondSet excludedAbsent = 0;
    CondSet excludedPresent = 0;
    std::uint32_t casesTested = 0;
    std::array<std::array<std::int32_t, 2>, kConditionSlots> counts{};  // [condition][Sign]
    TestKind necessityKind = TestKind::Probabilistic;
    TestKind sufficiencyKind = TestKind::Probabilistic;
    std::array<std::array<double, 2>, kConditionSlots> proportions{};
    std::array<std::array<double, 2>, kConditionSlots> zValues{};
    std::array<std::array<double, 2>, kConditionSlots> pValues{};
    double necessityLevel = 0.05;
    double sufficiencyLevel = 0.05;
    double necessityProportion = 1.0;
    double sufficiencyProportion = 1.0;

    ClassicTable* table = nullptr;  // owned by the engine's table list
    std::uint32_t implicantCount = 0;
    std::uint32_t necessityMinimum = 1;
    std::uint32_t sufficiencyMinimum = 1;

    // Solution terms in print order; insertionPoint is where the next
    // kMarkKeptAlone implicant goes after (end() while there is none).
    ImplicantList implicants;
    ImplicantList::iterator insertionPoint = implicants.end();

    // Every prime implicant of the last "QM" that got as far as its chart, in
    // the minimiser's order, before the chart chose among them ("QMMODELS").
    // When that search left out the implicants the chart would remove at
    // once, the list waits unknown and its input is kept to find it on demand.
    std::vector<TermMasks> allPrimes;
    bool allPrimesKnown = false;
    std::optional<MinimiserInput> allPrimesInput;

    ImplicantList assumptions;
    ImplicantList excludedAssumptions;
    ImplicantList extras;
    double nearThreshold = 0.5;
    double coverageMeasure = 0.0;
    bool truthTableMode = false;

    // Adds an implicant by its selection mark: essential ones are appended and
    // become the insertion point; kept-alone ones go right after the insertion
    // point and become it; group members are appended.
    void addImplicant(const PrimeImplicant& implicant) {
        ++implicantCount;
        if (implicant.selectionMark == kMarkEssential) {
            insertionPoint = implicants.insert(implicants.end(), implicant);
        } else if (implicant.selectionMark == kMarkKeptAlone) {
            auto at = insertionPoint == implicants.end() ? implicants.begin() : std::next(insertionPoint);
            insertionPoint = implicants.insert(at, implicant);
        } else {
            implicants.push_back(implicant);
        }
    }

    // Empties the solution list.
    void clearImplicants() {
        implicants.clear();
        insertionPoint = implicants.end();
        implicantCount = 0;
    }
};

// The prime implicant chart one "QM" builds and frees: a row per implicant of
// the result's list, a column per table row of the 1 matrix classes.
struct PiChart {
    MinResult* result = nullptr;
    ClassicTable* table = nullptr;
    std::vector<const ConfigRow*> columns;  // the table rows, in list order
    std::vector<TermMasks> implicants;      // the rows' implicants, in the minimiser's order
    ChartMatrix matrix;                     // cover bits, cover counts and row states
    bool everyPrime = true;                 // the rows are every prime implicant covering a column
};

}  // namespace setcalc::classic
