// The memory the minimiser and the chart may use, so that a table too large for
// the machine ends with a message instead of exhausting the memory.
#pragma once

#include <cstddef>

namespace setcalc::classic {

class MemoryBudget {
public:
    explicit MemoryBudget(std::size_t limitBytes) : limit_(limitBytes) {}

    // Half of the memory the system reports as available, or of the physical
    // memory when that is unknown.
    static MemoryBudget forThisMachine();

    // False when `bytes` in use at once would exceed the limit.
    bool fits(std::size_t bytes) const { return bytes <= limit_; }

    std::size_t limit() const { return limit_; }

private:
    std::size_t limit_;
};

}  // namespace setcalc::classic
