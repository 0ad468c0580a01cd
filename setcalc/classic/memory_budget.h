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

    // Records that `bytes` are in use now; false when that exceeds the limit.
    bool fits(std::size_t bytes) {
        if (bytes > peak_) peak_ = bytes;
        return bytes <= limit_;
    }

    std::size_t limit() const { return limit_; }
    // The largest amount `fits` has been asked about.
    std::size_t peak() const { return peak_; }

private:
    std::size_t limit_;
    std::size_t peak_ = 0;
};

}  // namespace setcalc::classic
