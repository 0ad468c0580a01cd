// The diminishing-gap exchange sort the classic engine sorts its rows and
// report lists with; equal keys may end in any order, but always the same one.
#pragma once

#include <cstddef>
#include <iterator>

namespace setcalc::classic {

// Diminishing-gap exchange sort over the first m rows of a list, exchanging
// contents only; a pass that exchanged anything is repeated with the same gap.
template <typename List, typename Key>
void gapSort(List& rows, std::size_t m, bool ascending, Key key) {
    if (m > rows.size()) m = rows.size();
    if (m < 2) return;
    std::size_t gap = m / 2;
    for (;;) {
        bool exchanged = false;
        auto first = rows.begin();
        auto second = std::next(rows.begin(), static_cast<std::ptrdiff_t>(gap));
        for (std::size_t i = 1; i <= m - gap; ++i, ++first, ++second) {
            const auto a = key(*first);
            const auto b = key(*second);
            if (ascending ? a > b : a < b) {
                swapContents(*first, *second);
                exchanged = true;
            }
        }
        if (exchanged) continue;
        if (gap < 2) break;
        gap /= 2;
    }
}

}  // namespace setcalc::classic
