// The necessity test and its reports; see necessity_test.h.
#include "classic/necessity_test.h"

#include <string>

#include "classic/report_format.h"
#include "classic/solution_report.h"
#include "classic/table_reports.h"
#include "classic/test_parameters.h"

namespace setcalc::classic {

namespace {

// The three outcome codes a crisp row can hold; countCrisp keeps a code only when the row has it
// and the result's 1 matrix classes include it.
constexpr std::uint32_t kAllOutcomeCodes[] = {kOutcome0, kOutcome1, kOutcomeDontCare};

// Counts the cases of the 1 matrix outcome codes per condition and sign.
std::uint32_t countCrisp(MinResult& result) {
    const ClassicTable& table = *result.table;
    std::uint32_t tested = 0;
    for (const ConfigRow& row : table.crispRows) {
        for (std::uint32_t code : kAllOutcomeCodes) {
            // A row holding several 1 matrix codes adds the cases of each, so one row can add
            // cases more than once.
            if ((row.outcomes & outcomeBit(code)) == 0 || (result.oneMatrixClasses & (1u << code)) == 0) continue;
            const std::uint32_t cases = row.cases[code];
            tested += cases;
            // A condition in the row's ones mask adds the cases to its plain count, one in its
            // zeros mask adds them to its negated count, and one in neither mask adds nothing.
            for (std::uint32_t i = 0; i < table.conditions; ++i) {
                const CondSet bit = CondSet{1} << i;
                if (row.ones & bit) result.counts[i][kPlain] += static_cast<std::int32_t>(cases);
                if (row.zeros & bit) result.counts[i][kNegated] += static_cast<std::int32_t>(cases);
            }
        }
    }
    // The total becomes the denominator of every proportion; for example, a row with 3 cases of
    // code 1 and 2 don't-care cases, both in the 1 matrix, adds 5.
    return tested;
}

// Counts the cases above 0 in the outcome whose condition score (plain or
// negated) reaches the outcome score.
std::uint32_t countFuzzy(MinResult& result) {
    const ClassicTable& table = *result.table;
    std::uint32_t tested = 0;
    for (const FuzzyRow& row : table.fuzzyRows) {
        // A fuzzy row counts once, whatever its cases, and only when its outcome score is above 0.
        if (row.outcomeScore <= 0) continue;
        ++tested;
        for (std::uint32_t i = 0; i < table.conditions; ++i) {
            const std::int32_t score = row.conditionScores[i];
            // Scores run on a 0 to 100 scale, so negation is 100 - score; with a score of 70 and
            // an outcome of 60, the plain count grows (70 >= 60) but the negated one does not (30
            // < 60).
            if (score >= row.outcomeScore) ++result.counts[i][kPlain];
            if (100 - score >= row.outcomeScore) ++result.counts[i][kNegated];
        }
    }
    return tested;
}

// Bit i of the absent set for a negated sign, of the present set otherwise; the same choice is
// made in isExcluded below.
bool isNecessary(const MinResult& result, std::uint32_t i, Sign sign) {
    const CondSet bit = CondSet{1} << i;
    return ((sign == kNegated ? result.necessaryAbsent : result.necessaryPresent) & bit) != 0;
}

bool isExcluded(const MinResult& result, std::uint32_t i, Sign sign) {
    const CondSet bit = CondSet{1} << i;
    return ((sign == kNegated ? result.excludedAbsent : result.excludedPresent) & bit) != 0;
}

// A negated literal is marked with "~" ahead of the padded name.
std::string lineLabel(const ClassicTable& table, std::uint32_t i, Sign sign) {
    return (sign == kNegated ? "~" : "") + padName(table.conditionName(i));
}

// Count, proportion and, for the probabilistic kinds, z (more than 30 cases) and p.
std::string statisticsFields(const MinResult& result, std::uint32_t i, Sign sign, bool withTest) {
    // The z field appears only when more than kBinomialLimit cases were tested, matching the
    // report header that adds a z column; otherwise only the binomial p follows.
    std::string fields = formatWhole(result.counts[i][sign], 10) + formatFixed(result.proportions[i][sign], 2, 12);
    if (!withTest) return fields;
    if (result.casesTested > kBinomialLimit) fields += formatFixed(result.zValues[i][sign], 2, 10);
    return fields + formatFixed(result.pValues[i][sign], 3, 10);
}

}  // namespace

// Requires result.table to be set; the reset below is needed because both count functions add into
// the counts rather than assign them.
bool runNecessityTest(MinResult& result, std::ostream& out) {
    const ClassicTable& table = *result.table;
    if (!table.fuzzy) result.algorithm = "Pelmo";
    result.counts = {};
    result.proportions = {};
    result.zValues = {};
    result.pValues = {};
    result.necessaryAbsent = 0;
    result.necessaryPresent = 0;
    const std::uint32_t tested = table.fuzzy ? countFuzzy(result) : countCrisp(result);
    result.casesTested = tested;
    // Returning here keeps the proportions below from dividing by zero.
    if (tested == 0) {
        out << kPelmoEmptyMatrixMessage << "\n\n";
        if (!table.fuzzy) {
            printAlgorithmBlock(out, result);
            printSummaryBlock(out, result);
        }
        return false;
    }
    // P is the test proportion and level the significance bound that p must fall below.
    const double P = result.necessityProportion;
    const double level = result.necessityLevel;
    for (std::uint32_t i = 0; i < table.conditions; ++i) {
        // Negated before plain, the order the report lines follow.
        for (Sign sign : {kNegated, kPlain}) {
            const std::int32_t count = result.counts[i][sign];
            const double proportion = static_cast<double>(count) / tested;
            result.proportions[i][sign] = proportion;
            // The veristic kind skips the tail test, so its z and p stay at the zero they were
            // reset to.
            if (result.necessityKind != TestKind::Veristic) {
                const TailTest test = tailTest(static_cast<std::uint32_t>(count), tested, P);
                result.zValues[i][sign] = test.z;
                result.pValues[i][sign] = test.p;
            }
            const double p = result.pValues[i][sign];
            // Example: 20 cases tested, count 20 and minimum 5 give all and minimum, so the
            // veristic kind marks the literal necessary.
            const bool all = static_cast<std::uint32_t>(count) == tested;
            const bool minimum = static_cast<std::uint32_t>(count) >= result.necessityMinimum;
            bool necessary = false;
            switch (result.necessityKind) {
                case TestKind::Veristic:
                    necessary = minimum && all;
                    break;
                case TestKind::Both:
                    necessary = minimum && all && p < level;
                    break;
                case TestKind::Probabilistic:
                    // The probabilistic kind ignores the minimum and completeness: a proportion of
                    // 0.85 against P = 0.80 with p = 0.02 below a level of 0.05 is necessary.
                    necessary = proportion >= P && p < level;
                    break;
            }
            if (necessary) (sign == kNegated ? result.necessaryAbsent : result.necessaryPresent) |= CondSet{1} << i;
        }
    }
    return true;
}

// Only reads what runNecessityTest stored; the header's columns follow the same kind and z rule as
// statisticsFields.
void printNecessityReport(std::ostream& out, const MinResult& result) {
    const ClassicTable& table = *result.table;
    const TestKind kind = result.necessityKind;
    const std::uint32_t tested = result.casesTested;
    const bool normal = tested > kBinomialLimit;
    out << "**********************\n"
        << (table.fuzzy ? "* FUZZY-SET ANALYSIS *" : "* CRISP-SET ANALYSIS *") << "\n**********************\n\n";
    if (table.fuzzy) {
        printLabelBlock(out, table, false);
    } else {
        printAlgorithmBlock(out, result);
        printSummaryBlock(out, result);
    }
    out << "\n*** NECESSARY CAUSE ANALYSIS ***\n\n";
    // The share is taken of all the table's cases, not only those tested.
    out << (table.fuzzy ? "Number of Cases Tested (Outcome > 0): " : "Number of Cases Tested: ")
        << formatWhole(tested, 1) << " (" << formatFixed(percentage(tested, table.cases), 1, 5) << "% of Total)\n";
    if (kind == TestKind::Veristic) {
        out << "Method: Veristic\nMinimum Frequency: " << formatWhole(result.necessityMinimum, 1) << '\n'
            << (table.fuzzy ? "   *Cause >= Outcome for All Cases AND N >= Minimum"
                            : "   *Cause Present in All Minimized Cases AND N >= Minimum")
            << "\n\n                 N Cause    Observed \nVariable       >= Outcome  Proportion\n"
            << std::string(42, '=') << '\n';
    } else {
        if (kind == TestKind::Probabilistic) {
            out << "Method: Probabilistic\n";
        } else {
            out << "Method: Veristic AND Probabilistic\nMinimum Frequency: " << formatWhole(result.necessityMinimum, 1)
                << '\n';
        }
        out << "Test Proportion:  " << formatFixed(result.necessityProportion, 2, 4) << "\n             *p < "
            << formatFixed(result.necessityLevel, 2, 4) << (kind == TestKind::Both ? " AND N >= Minimum" : "")
            << "\n\n";
        if (normal) {
            out << "                 N Cause    Observed\nVariable       >= Outcome  Proportion         z         p\n"
                << std::string(57, '=') << '\n';
        } else {
            out << "            N Cause    Observed   Binomial\nVariable  >= Outcome  Proportion         p\n"
                << std::string(42, '=') << '\n';
        }
    }
    // Counts the marked lines that are not excluded, for the closing sentence.
    std::uint32_t included = 0;
    for (std::uint32_t i = 0; i < table.conditions; ++i) {
        for (Sign sign : {kNegated, kPlain}) {
            out << lineLabel(table, i, sign);
            bool withMark = true;
            if (kind == TestKind::Veristic) {
                out << statisticsFields(result, i, sign, false);
            } else {
                // For the probabilistic kinds, a line below the test proportion prints without z
                // and p and can carry no mark.
                withMark = result.proportions[i][sign] >= result.necessityProportion;
                out << statisticsFields(result, i, sign, withMark);
            }
            if (withMark && isNecessary(result, i, sign)) {
                if (isExcluded(result, i, sign)) {
                    out << "* (Excluded)";
                } else {
                    out << '*';
                    ++included;
                }
            }
            out << '\n';
        }
    }
    // The closing rule's width depends on the kind and on whether the z column is shown.
    const std::size_t closing = kind == TestKind::Veristic ? 42 : normal ? 57 : 47;
    out << std::string(closing, '=') << "\n\n"
        << formatWhole(included, 1) << " Necessary Cause(s) Included in the Analysis\n\n";
}

// Lists every literal found necessary, excluded ones included, since only isNecessary is checked;
// the tested case count follows the opening tag.
void printNecessaryConditionBlock(std::ostream& out, const MinResult& result) {
    const ClassicTable& table = *result.table;
    const bool probabilistic = result.necessityKind != TestKind::Veristic;
    const bool normal = result.casesTested > kBinomialLimit;
    out << "!PelmoSelNC\n" << formatWhole(result.casesTested, 1) << '\n';
    if (!probabilistic) {
        out << "                 N Cause    Observed \nVariable       >= Outcome  Proportion\n";
    } else if (normal) {
        out << "                 N Cause    Observed                      \n"
               "Variable       >= Outcome  Proportion         z         p \n";
    } else {
        out << "                 N Cause    Observed   Binomial \nVariable       >= Outcome  Proportion         p \n";
    }
    for (std::uint32_t i = 0; i < table.conditions; ++i) {
        for (Sign sign : {kNegated, kPlain}) {
            if (!isNecessary(result, i, sign)) continue;
            out << lineLabel(table, i, sign) << statisticsFields(result, i, sign, probabilistic) << '\n';
        }
    }
    out << "@PelmoSelNC\n";
}

}  // namespace setcalc::classic
