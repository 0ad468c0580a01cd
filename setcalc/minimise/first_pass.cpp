// The chart's first reduction pass from the difference sets; see first_pass.h.
#include "minimise/first_pass.h"

#include <algorithm>
#include <bit>
#include <string>

namespace setcalc::classic {

std::optional<FirstPassPlan> planFirstPass(unsigned conditions, const std::vector<std::uint32_t>& outside,
                                           const std::vector<TermMasks>& columns, Progress* progress) {
    const std::uint32_t full = conditions >= 32 ? ~0u : (1u << conditions) - 1;
    if (outside.empty()) return std::nullopt;
    for (const TermMasks& column : columns)
        if ((column.ones & column.zeros) != 0 || (column.ones | column.zeros) != full) return std::nullopt;
    const std::size_t count = columns.size();

    // Per column, the union of its minimal difference sets and whether each
    // of them is a single condition.
    std::vector<std::uint32_t> reach(count, 0);
    std::vector<std::uint8_t> single(count, 1);
    std::vector<std::vector<std::uint32_t>> bySize(conditions + 1);
    std::vector<std::uint32_t> minimal;
    const auto report = [&](const char* step, std::size_t done) {
        if (progress == nullptr) return;
        progress->tick([&] {
            return std::string("reducing the chart: ") + step + " " + progressCount(done) + " of " +
                   progressCount(count) + " columns";
        });
    };
    for (std::size_t i = 0; i < count; ++i) {
        report("difference sets of", i);
        const std::uint32_t x = columns[i].ones;
        for (std::vector<std::uint32_t>& sets : bySize) sets.clear();
        for (const std::uint32_t q : outside) {
            const std::uint32_t difference = x ^ q;
            bySize[static_cast<std::size_t>(std::popcount(difference))].push_back(difference);
        }
        // By increasing size, a set is minimal when no minimal set found
        // before lies inside it; once every condition is reached and some
        // minimal set holds two or more, nothing later changes either answer.
        minimal.clear();
        std::uint32_t reached = 0;
        bool oneEach = true;
        for (std::size_t size = 1; size <= conditions && (reached != full || oneEach); ++size) {
            for (const std::uint32_t difference : bySize[size]) {
                const bool holdsOne = std::any_of(minimal.begin(), minimal.end(),
                                                  [difference](std::uint32_t m) { return (m & ~difference) == 0; });
                if (holdsOne) continue;
                minimal.push_back(difference);
                reached |= difference;
                if (size > 1) oneEach = false;
            }
        }
        reach[i] = reached;
        single[i] = oneEach ? 1 : 0;
    }

    FirstPassPlan plan;
    plan.live.assign(count, 1);
    // Essential rows, column by column: the single prime implicant of a
    // column is selected, and every column it covers is settled.
    for (std::size_t i = 0; i < count; ++i) {
        if (plan.live[i] == 0 || single[i] == 0) continue;
        const std::uint32_t x = columns[i].ones;
        plan.selected.push_back({x & reach[i], ~x & reach[i] & full});
        for (std::size_t j = 0; j < count; ++j)
            if (((columns[j].ones ^ x) & reach[i]) == 0) plan.live[j] = 0;
    }
    // Column dominance over the columns left, pair by pair in order: a column
    // whose prime implicants all cover another is settled; of two with the
    // same, the later one.
    for (std::size_t i = 0; i < count; ++i) {
        report("compared", i);
        if (plan.live[i] == 0) continue;
        for (std::size_t c = i + 1; c < count; ++c) {
            if (plan.live[c] == 0) continue;
            const std::uint32_t difference = columns[i].ones ^ columns[c].ones;
            if ((difference & reach[i]) == 0) {
                plan.live[c] = 0;
                plan.dominating.push_back(static_cast<std::uint32_t>(c));
            } else if ((difference & reach[c]) == 0) {
                plan.live[i] = 0;
                plan.dominating.push_back(static_cast<std::uint32_t>(i));
                break;
            }
        }
    }
    return plan;
}

}  // namespace setcalc::classic
