// What passes between the engine and libsetcalc-cbc.so, the plugin that
// solves the minimum cover program with COIN-OR CBC: its C entry points and
// the records the solver writes to the engine through a pipe. The engine
// loads the plugin only when a proof is needed, so that setcalc starts
// without CBC and the libraries it brings.
#pragma once

#include <cstdint>

// Raised whenever the entry points or the records change.
#define SETCALC_CBC_PLUGIN_ABI 1

extern "C" {

// A covering program: `classes` 0/1 variables, `columns` constraints; the
// columns of class q are index[start[q]] … index[start[q + 1] - 1].
struct setcalc_cover_program {
    int classes;
    int columns;
    const int* start;
    const int* index;
};

// The plugin's interface version, SETCALC_CBC_PLUGIN_ABI.
int setcalc_cbc_abi();
// Solves `program` for the fewest classes within `seconds` of wall time (a
// huge value for none), writing progress and result records to `fd`.
void setcalc_cbc_solve(const setcalc_cover_program* program, double seconds, int fd);
// Solves the linear relaxation within `seconds`; on success writes a dual
// weight per column into `weights` and returns 1, else returns 0.
int setcalc_cbc_duals(const setcalc_cover_program* program, double seconds, double* weights);
}

namespace setcalc::classic {

// One record from the solver.
struct CoverSolverRecord {
    std::uint32_t kind;   // kProgressRecord or kResultRecord
    std::uint32_t count;  // with a result: the classes that follow it
    std::uint64_t nodes;
    std::uint64_t best;  // progress: best cover's size; result: 1 when proven
    std::uint64_t lowerBound;
};
inline constexpr std::uint32_t kProgressRecord = 1;
inline constexpr std::uint32_t kResultRecord = 2;

// The plugin's file name.
inline constexpr const char* kCbcPluginFile = "libsetcalc-cbc.so";

}  // namespace setcalc::classic
