// The combinations of chosen literals that the subset/superset table and the
// coincidence report share: depth-first enumeration in list order, the order
// by text length, and the limit on how many literals may be chosen.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace setcalc {

// k literals give 2^k - 1 combinations, each scanned over every case and, in
// the subset/superset table, shown as a grid row. 16 keeps the table within
// about 100 MB and a second of work for a few thousand cases; every literal
// more doubles both.
inline constexpr std::size_t kMaxCombinationLiterals = 16;

// Calls visit(indices) for every non-empty combination of the literals
// 0 .. k-1, depth-first in list order: for k = 3 the index lists {0}, {0,1},
// {0,1,2}, {0,2}, {1}, {1,2}, {2}. When a combination of length d is
// visited, the combination visited last among those of length d - 1 is its
// prefix, so a visitor can keep one running state per length.
template <typename Visit>
void forEachCombination(std::size_t k, Visit&& visit) {
    std::vector<std::size_t> indices;
    indices.reserve(k);
    // The next literal to try at each length; an explicit stack, no recursion.
    std::size_t next = 0;
    for (;;) {
        if (next < k) {
            indices.push_back(next);
            visit(static_cast<const std::vector<std::size_t>&>(indices));
            ++next;
        } else {
            if (indices.empty()) return;
            next = indices.back() + 1;
            indices.pop_back();
        }
    }
}

// The text length of a combination of `literals`: their lengths plus one
// separator between each two.
inline std::size_t combinationTextLength(const std::vector<std::string>& literals,
                                         const std::vector<std::size_t>& indices) {
    std::size_t length = 0;
    for (const std::size_t i : indices) length += literals[i].size() + 1;
    return length == 0 ? 0 : length - 1;
}

// Orders `rows` by `length(row)`, longest first. Rows of equal length keep
// their order, for any number of rows.
template <typename Row, typename Length>
void orderByTextLength(std::vector<Row>& rows, Length&& length) {
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) { return length(a) > length(b); });
}

}  // namespace setcalc
