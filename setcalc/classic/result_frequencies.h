// Reports that count how the cases of a table fall under terms: the minimised
// function frequencies of a result's implicants, and the frequencies for
// combinations of variables.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "classic/classic_table.h"
#include "minimise/memory_budget.h"
#include "classic/min_result.h"
#include "core/atomic_file.h"
#include "minimise/progress.h"

namespace setcalc::classic {

// "MFFREQS" and "MFFOUT": per implicant of the result, the configurations and
// cases of each class it covers in `table`, in total and alone; with
// `dontCareDetail` the cases per value of each condition the implicant leaves
// out. Sets each classified row's mark to the number of implicants covering
// it. With a file name, also writes each implicant's cases per class to that
// file, all or nothing; the result says why when it could not be written.
WriteResult printMinimisedFunctionFrequencies(std::ostream& out, ClassicTable& table, const MinResult& result,
                                              bool dontCareDetail, const std::string& fileName);

// "SCFREQS": for each size from `smallest` to `largest`, every conjunction of
// that many conditions that covers cases of the result's 1 matrix, sorted by
// those cases, at most `limit` per size (0: 32767). Returns false when a
// size's list would not fit in the budget; the report then says so and ends.
// With `progress`, a long count reports how far it is.
bool printCombinationFrequencies(std::ostream& out, const ClassicTable& table, const MinResult& result,
                                 std::uint32_t smallest, std::uint32_t largest, std::uint32_t limit,
                                 MemoryBudget& budget, Progress* progress = nullptr);

}  // namespace setcalc::classic
