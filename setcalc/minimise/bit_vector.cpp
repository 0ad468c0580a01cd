// Bit counting for the bit vectors and the chart.
#include "minimise/bit_vector.h"

namespace setcalc::classic {

// Built with and without the popcount instruction, picked when the program
// loads (GCC takes such functions for ones that never throw; this one does not).
__attribute__((target_clones("popcnt", "default"))) std::size_t countBits(const std::uint64_t* words,
                                                                          std::size_t count) {
    std::size_t total = 0;
    for (std::size_t w = 0; w < count; ++w) total += static_cast<std::size_t>(std::popcount(words[w]));
    return total;
}

}  // namespace setcalc::classic
