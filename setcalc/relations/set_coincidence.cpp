// Set coincidence and its report lines.
#include "relations/set_coincidence.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <locale>
#include <sstream>

#include "relations/combinations.h"

namespace setcalc {

namespace {

bool negated(const std::string& literal) { return !literal.empty() && literal.front() == '~'; }

// The output stream's default float notation (six significant digits, no
// trailing zeros), in the C locale whatever `out` was set to.
std::string defaultFloat(float value) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

}  // namespace

std::vector<CoincidenceResult> analyseSetCoincidence(const DataSet& data, const std::vector<std::string>& literals) {
    const std::size_t k = literals.size();
    std::vector<const Column*> columns;
    std::size_t n = k == 0 ? 0 : std::numeric_limits<std::size_t>::max();
    for (const std::string& literal : literals) {
        columns.push_back(&data.variableColumn(literal));
        n = std::min(n, columns.back()->size());
    }

    // Each literal's value per case (1 - x when negated) and whether the case
    // is missing in its variable.
    std::vector<Column> values(k, Column(n));
    std::vector<std::vector<std::uint8_t>> missing(k, std::vector<std::uint8_t>(n));
    for (std::size_t i = 0; i < k; ++i) {
        const bool negate = negated(literals[i]);
        for (std::size_t j = 0; j < n; ++j) {
            const float x = (*columns[i])[j];
            values[i][j] = negate ? 1.0f - x : x;
            missing[i][j] = x == kMissing ? 1 : 0;
        }
    }

    // Running minima, maxima and missing flags of the combination of each
    // length visited last; a combination narrows its prefix by one literal.
    struct Level {
        Column minimum;
        Column maximum;
        std::vector<std::uint8_t> missing;
    };
    std::vector<Level> levels(k, Level{Column(n), Column(n), std::vector<std::uint8_t>(n)});
    const Level start{Column(n, std::numeric_limits<float>::infinity()), Column(n, 0.0f),
                      std::vector<std::uint8_t>(n, 0)};

    struct Found {
        CoincidenceResult result;
        std::size_t textLength = 0;
    };
    std::vector<Found> found;
    forEachCombination(k, [&](const std::vector<std::size_t>& indices) {
        const std::size_t depth = indices.size() - 1;
        const std::size_t literal = indices.back();
        const Level& prefix = depth == 0 ? start : levels[depth - 1];
        Level& level = levels[depth];
        double sumMinimum = 0.0;
        double sumMaximum = 0.0;
        for (std::size_t j = 0; j < n; ++j) {
            const float h = values[literal][j];
            level.minimum[j] = std::min(prefix.minimum[j], h);
            level.maximum[j] = std::max(prefix.maximum[j], h);
            level.missing[j] = prefix.missing[j] | missing[literal][j];
            if (level.missing[j] != 0) continue;
            sumMinimum += static_cast<double>(level.minimum[j]);
            sumMaximum += static_cast<double>(level.maximum[j]);
        }
        if (indices.size() < 2) return;  // a single set coincides with itself
        Found entry;
        for (const std::size_t i : indices) entry.result.literals.push_back(literals[i]);
        entry.result.coincidence = static_cast<float>(sumMinimum / sumMaximum);
        entry.textLength = combinationTextLength(literals, indices);
        found.push_back(std::move(entry));
    });
    orderByTextLength(found, [](const Found& entry) { return entry.textLength; });

    std::vector<CoincidenceResult> results;
    results.reserve(found.size());
    for (Found& entry : found) results.push_back(std::move(entry.result));
    return results;
}

void writeCoincidenceLines(std::ostream& out, const std::vector<CoincidenceResult>& results) {
    for (const CoincidenceResult& result : results) {
        out << "\ncoincidence(";
        for (std::size_t i = 0; i < result.literals.size(); ++i) {
            if (i > 0) out << ',';
            out << result.literals[i];
        }
        out << ") = " << defaultFloat(result.coincidence);
    }
}

}  // namespace setcalc
