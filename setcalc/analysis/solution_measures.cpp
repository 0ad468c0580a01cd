// Solution measures and the coverage and cases reports.
#include "analysis/solution_measures.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <locale>
#include <sstream>
#include <vector>

#include "analysis/list_measures.h"
#include "core/format.h"

namespace setcalc {

namespace {

// The cases report names at most this many cases per term.
constexpr std::size_t kMaxCasesPerTerm = 20;
// Width of a value cell in the coverage report.
constexpr std::size_t kValueWidth = 12;

// The two header lines of one report column.
struct ColumnHeader {
    const char* line1;
    const char* line2;
};

// Every label is padded so that its columns line up over the 12-character cells below. Any letter
// other than r, u or c gets the combined-score header, as writeCoverageReport does for its values.
ColumnHeader headerFor(char letter) {
    switch (letter) {
        case 'r':
            return {"   raw     ", " coverage   "};
        case 'u':
            return {"  unique   ", " coverage   "};
        case 'c':
            return {"           ", "consistency "};
        default:
            return {"           ", "  combined  "};
    }
}

// The output stream's default float format (six significant digits, the
// shorter of fixed and exponent notation), whatever `out` was set to.
std::string defaultFloat(float value) {
    // A fresh stream starts with the default flags and precision, so settings on the report stream
    // do not carry over. The classic locale always writes '.' as the decimal point, whatever the
    // global locale is.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

}  // namespace

// Each row asks listMembership for S, which evaluates every term on that row. A call therefore
// costs terms × cases, and measureTerm pays it once per term. The sums are added in row order,
// which listSums must reproduce to give the same floats.
MembershipSums solutionSums(const TermList& list, const DataSet& data, std::size_t leaveOut) {
    MembershipSums sums;
    const Column& outcome = data.outcomeColumn();
    const std::size_t n = analysedCaseCount(data);
    for (std::size_t i = 0; i < n; ++i) {
        const float s = listMembership(list, data, i, leaveOut);
        sums.coveredOutcome += std::min(s, outcome[i]);
        sums.membership += s;
    }
    return sums;
}

// The memberships are built a column at a time by termMemberships and then summed in row order.
// Row for row, they are the same floats that termMembership would give.
MembershipSums termSums(const Term& term, const DataSet& data) {
    MembershipSums sums;
    const Column& outcome = data.outcomeColumn();
    const std::size_t n = analysedCaseCount(data);
    std::vector<float> memberships;
    termMemberships(term, data, n, memberships);
    for (std::size_t i = 0; i < n; ++i) {
        const float x = memberships[i];
        sums.membership += x;
        sums.coveredOutcome += std::min(x, outcome[i]);
    }
    return sums;
}

// With these anchors the first branch is taken. Values at or above the crossover scale by full -
// crossover (0.38), and values below it scale by crossover - nonMembership (0.215). So 0.72 gives
// logit 3, p ≈ 0.9526 and the result 0.95. The crossover 0.34 gives 0.5, and 0.125 gives logit -3,
// p ≈ 0.047 and the result 0.05.
double calibrate(float value) {
    const float full = 0.72f;
    const float crossover = 0.34f;
    const float nonMembership = 0.125f;
    float range = 0.0f;
    if (full > nonMembership) {
        range = value >= crossover ? full - crossover : crossover - nonMembership;
    } else {
        range = value < crossover ? full - crossover : crossover - nonMembership;
    }
    const double logit =
        (3.0 / static_cast<double>(range)) * (static_cast<double>(value) - static_cast<double>(crossover));
    const double e = std::exp(logit);
    const double p = e / (1.0 + e);
    // p is positive, so adding 0.5 and truncating rounds half up to whole hundredths.
    return std::trunc(p * 100.0 + 0.5) * 0.01;
}

// For consistency 0.9, the cube 0.729 calibrates to about 0.96 (logit ≈ 3.07). With raw coverage
// 0.5 the score is sqrt(0.48) ≈ 0.693.
double combinedScore(float consistency, float rawCoverage) {
    const double c = static_cast<double>(consistency);
    return std::sqrt(calibrate(static_cast<float>(c * c * c)) * static_cast<double>(rawCoverage));
}

SolutionMeasures measureSolution(const TermList& list, const DataSet& data) {
    const MembershipSums sums = solutionSums(list, data);
    const float y = data.outcomeSum();
    // Coverage divides by the outcome sum; consistency divides by the sum of S.
    return {sums.coveredOutcome / y, sums.coveredOutcome / sums.membership};
}

TermMeasures measureTerm(const TermList& list, std::size_t index, const DataSet& data,
                         const SolutionMeasures& solution) {
    TermMeasures measures;
    const float y = data.outcomeSum();
    const MembershipSums sums = termSums(list[index], data);
    measures.rawCoverage = sums.coveredOutcome / y;
    measures.consistency = sums.coveredOutcome / sums.membership;
    // The list without this term, so uniqueCoverage is the share of outcome only this term covers.
    // For example, solution coverage 0.8 and 30 covered out of y = 50 without the term give 0.8 -
    // 0.6 = 0.2.
    const MembershipSums rest = solutionSums(list, data, index);
    measures.uniqueCoverage =
        static_cast<double>(solution.coverage) - static_cast<double>(rest.coveredOutcome) / static_cast<double>(y);
    measures.combined = combinedScore(measures.consistency, measures.rawCoverage);
    return measures;
}

void writeCoverageReport(std::ostream& out, const TermList& list, const DataSet& data, const std::string& letters,
                         bool withSolution) {
    std::size_t longest = 0;
    for (const Term& term : list) longest = std::max(longest, termTextLength(term));
    // Five columns of slack beyond the longest term text keep the names clear of the first value
    // cell.
    const std::size_t width = 5 + longest;
    const std::string indent(width, ' ');

    out << indent;
    for (const char letter : letters) out << headerFor(letter).line1;
    out << "\n" << indent;
    for (const char letter : letters) out << headerFor(letter).line2;
    out << "\n" << indent;
    // One 10-dash rule plus two spaces per column, the same 12 characters as kValueWidth.
    for (std::size_t i = 0; i < letters.size(); ++i) out << "----------  ";
    out << "\n";

    // All terms at once: measuring each term apart would redo the whole
    // list for every term's unique coverage.
    const ListSums sums = listSums(list, data);
    const float y = data.outcomeSum();
    // The same quotients as measureSolution, taken from the shared sums.
    const SolutionMeasures solution{sums.coveredOutcome / y, sums.coveredOutcome / sums.membership};
    for (std::size_t t = 0; t < list.size(); ++t) {
        TermMeasures measures;
        measures.rawCoverage = sums.termCoveredOutcome[t] / y;
        measures.consistency = sums.termCoveredOutcome[t] / sums.termMembership[t];
        measures.uniqueCoverage = static_cast<double>(solution.coverage) -
                                  static_cast<double>(sums.restCoveredOutcome[t]) / static_cast<double>(y);
        measures.combined = combinedScore(measures.consistency, measures.rawCoverage);
        out << padRight(termText(list[t]), width);
        for (std::size_t l = 0; l < letters.size(); ++l) {
            double value = measures.combined;
            if (letters[l] == 'r')
                value = measures.rawCoverage;
            else if (letters[l] == 'u')
                value = measures.uniqueCoverage;
            else if (letters[l] == 'c')
                value = measures.consistency;
            const std::string text = formatF(value);
            // Only the last cell goes unpadded, so a row ends without trailing blanks.
            out << (l + 1 < letters.size() ? padRight(text, kValueWidth) : text);
        }
        out << "\n";
    }
    if (withSolution) {
        out << "solution coverage: " << formatF(solution.coverage) << "\n";
        // The solution block ends with a blank line of its own before the closing one.
        out << "solution consistency: " << formatF(solution.consistency) << "\n\n";
    }
    out << "\n";
}

void writeCasesReport(std::ostream& out, const TermList& list, const DataSet& data, const LabelTable* labels) {
    // A label is used only when the chosen column index falls inside the label table; otherwise
    // cases are named by row number.
    const bool named = labels != nullptr && labels->chosenColumn() >= 0 &&
                       static_cast<std::size_t>(labels->chosenColumn()) < labels->labelColumns().size();
    const Column& outcome = data.outcomeColumn();
    const std::size_t n = analysedCaseCount(data);
    struct Member {
        std::size_t row;
        float membership;
    };
    // Crisp data: a term's cases are those of the configurations it covers,
    // all of membership 1, so the first in row order are the ones shown.
    const CrispCases crisp(data);
    std::vector<std::uint32_t> rows;
    std::vector<float> memberships;
    out << "\n";
    for (const Term& term : list) {
        std::vector<Member> members;
        rows.clear();
        // This falls back to the membership scan when the data are not crisp, or when the term
        // codes no condition and forEachConfiguration declines it.
        const bool counted = crisp.crisp() && crisp.forEachConfiguration(term, [&](std::uint32_t c) {
            const std::uint32_t* begin = crisp.rowsBegin(c);
            const std::uint32_t* end = crisp.rowsEnd(c);
            // Only the first 20 rows of each configuration are taken, since no more than 20 can be
            // shown. rows is reused across terms and cleared above.
            rows.insert(rows.end(), begin, begin + std::min<std::ptrdiff_t>(end - begin, kMaxCasesPerTerm));
        });
        if (counted) {
            const std::size_t shown = std::min(rows.size(), kMaxCasesPerTerm);
            // Only the 20 smallest rows across all covered configurations need ordering. Their
            // membership is 1, so the stable sort below keeps this row order.
            std::partial_sort(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(shown), rows.end());
            for (std::size_t j = 0; j < shown; ++j) members.push_back({rows[j], 1.0f});
        } else {
            termMemberships(term, data, n, memberships);
            for (std::size_t i = 0; i < n; ++i) {
                const float x = memberships[i];
                // The comparison is strict, so a case at exactly 0.5 is left out.
                if (x > 0.5f) members.push_back({i, x});
            }
        }
        if (members.empty()) {
            out << "No cases with greater than 0.5 membership in term " << termText(term);
        } else {
            out << "Cases with greater than 0.5 membership in term " << termText(term) << ": ";
            // Cases of equal membership keep their data order.
            std::stable_sort(members.begin(), members.end(),
                             [](const Member& a, const Member& b) { return a.membership > b.membership; });
            const std::size_t shown = std::min(members.size(), kMaxCasesPerTerm);
            for (std::size_t j = 0; j < shown; ++j) {
                if (j > 0) out << ", ";
                // A break follows the first case and then every third one (j = 1, 4, 7, ...),
                // always after the ", " separator.
                if (j % 3 == 1) out << "\n  ";
                const Member& m = members[j];
                // Without a label column the row number is the only name a case has.
                out << (named ? labels->label(m.row) : std::to_string(m.row + 1)) << " (" << defaultFloat(m.membership)
                    << "," << defaultFloat(outcome[m.row]) << ")";
            }
        }
        out << "\n";
    }
}

}  // namespace setcalc
