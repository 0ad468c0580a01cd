// Handlers of the result frequency reports; see result_commands.h.
#include "classic/result_commands.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "classic/result_frequencies.h"

namespace setcalc::classic {

namespace {

constexpr std::uint64_t kCombinationSetLimit = 65535;

// The number of ways to choose k of n conditions.
std::uint64_t combinationCount(std::uint32_t n, std::uint32_t k) {
    std::uint64_t ways = 1;
    for (std::uint32_t i = 1; i <= k; ++i) ways = ways * (n - k + i) / i;
    return ways;
}

}  // namespace

void commandMFFreqs(CommandContext& context) {
    ClassicTable* table = context.requireTable();
    MinResult* result = table == nullptr ? nullptr : context.requireResult();
    if (result == nullptr) return;
    const bool dontCareDetail = context.upperRest() == "DC";
    printMinimisedFunctionFrequencies(context.out, *table, *result, dontCareDetail, std::string());
}

void commandMFFOut(CommandContext& context) {
    ClassicTable* table = context.requireTable();
    MinResult* result = table == nullptr ? nullptr : context.requireResult();
    if (result == nullptr) return;
    // The report is complete either way; only the file can fail.
    const WriteResult written = printMinimisedFunctionFrequencies(context.out, *table, *result, false, context.rest);
    if (!written) context.diagnose(written.error);
}

void commandSCFreqs(CommandContext& context) {
    MinResult* result = context.requireResult();
    if (result == nullptr) return;
    // The result counts on the table it was made for, whichever table came later.
    const ClassicTable* table = result->table;
    if (table->fuzzy) {
        context.diagnose("ignored: the result's table is fuzzy");
        return;
    }
    // Each of the three numbers keeps its default when its word is not a number.
    std::uint32_t sizes[3] = {1, 30, 0};
    for (std::uint32_t& value : sizes) value = context.nextWholeNumber().value_or(value);
    // Every condition set is matched against every row: as many sets as 16
    // conditions have in all, not the 2^29 - 1 of a full table.
    std::uint64_t sets = 0;
    for (std::uint32_t k = std::max<std::uint32_t>(sizes[0], 1); k <= sizes[1] && k <= table->conditions; ++k) {
        sets += combinationCount(table->conditions, k);
        if (sets > kCombinationSetLimit) {
            context.diagnose("stopped: the sizes " + std::to_string(sizes[0]) + " to " + std::to_string(sizes[1]) +
                             " of " + std::to_string(table->conditions) + " conditions give more than " +
                             std::to_string(kCombinationSetLimit) + " condition sets; choose fewer sizes");
            return;
        }
    }
    MemoryBudget budget = MemoryBudget::forThisMachine();
    Progress progress(&context.diagnostics, "SCFREQS");
    if (!printCombinationFrequencies(context.out, *table, *result, sizes[0], sizes[1], sizes[2], budget, &progress))
        context.diagnose("stopped: the combinations do not fit in memory");
    context.state.results.pop_back();
}

}  // namespace setcalc::classic
