// The classic engine's global state: its table and result lists and the flags
// and buffers several commands share. One ClassicEngine owns one.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "classic/classic_table.h"
#include "classic/min_result.h"

namespace setcalc::classic {

// Capacity of the table, result and operand lists.
inline constexpr std::size_t kListCapacity = 64;

struct ClassicState {
    // Creation order; the last entry is the current one.
    std::vector<std::unique_ptr<ClassicTable>> tables;
    std::vector<std::unique_ptr<MinResult>> results;

    bool frontEndMode = false;    // "SET_TKLGX_ON"; never cleared
    bool truthTableMode = false;  // "TT"; cleared by "CLEARALL"
    std::string temporaryDirectory;

    // Tables named by "INTERSECT" and "UNION"; never the current table.
    std::vector<ClassicTable*> operands;
    // Words after "0MAT", "1MAT" and "-MAT" in "INTERSECT".
    std::array<std::string, 3> classWords;
    // Set when the minimiser or a test stops without a solution.
    bool stopped = false;

    ClassicTable* currentTable() { return tables.empty() ? nullptr : tables.back().get(); }
    MinResult* currentResult() { return results.empty() ? nullptr : results.back().get(); }

    // Frees every table and result ("CLEARALL"); front-end mode and the
    // temporary directory stay.
    void clearAll() {
        operands.clear();
        results.clear();
        tables.clear();
        truthTableMode = false;
    }
};

}  // namespace setcalc::classic
