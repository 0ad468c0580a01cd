// The plain truth table loop, kept apart from the engine as the reference its
// fast construction must match bit for bit (tests) and beat (benchmarks).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/data_set.h"

namespace setcalc::testing {

// The plain loop: every configuration scans every case, minimum from 2.
inline std::vector<TruthTableRow> plainTruthTable(const std::vector<Column>& conditions, const Column& outcome) {
    const std::size_t k = conditions.size();
    std::vector<TruthTableRow> rows(std::size_t{1} << k);
    for (std::size_t j = 0; j < rows.size(); ++j) {
        TruthTableRow& row = rows[j];
        row.configuration = static_cast<std::int32_t>(j);
        for (std::size_t i = 0; i < outcome.size(); ++i) {
            float x = 2.0f;
            for (std::size_t c = 0; c < k; ++c) {
                const float v = conditions[c][i];
                x = std::min(x, ((j >> c) & 1u) != 0 ? v : 1.0f - v);
            }
            const float y = outcome[i];
            if (x > 0.5f) ++row.caseCount;
            row.sumX += x;
            row.sumXY += std::min(x, y);
            row.sumXNotY += std::min(x, 1.0f - y);
            row.sumXYNotY += std::min(std::min(x, y), 1.0f - y);
        }
    }
    return rows;
}

}  // namespace setcalc::testing
