// The machine's memory, as the system reports it.
#include "minimise/memory_budget.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace setcalc::classic {

namespace {

// MemAvailable from /proc/meminfo in bytes, 0 when it cannot be read.
std::size_t availableMemory() {
    std::FILE* file = std::fopen("/proc/meminfo", "r");
    if (file == nullptr) return 0;
    char line[256];
    std::size_t bytes = 0;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        unsigned long long kilobytes = 0;
        if (std::sscanf(line, "MemAvailable: %llu kB", &kilobytes) == 1) {
            bytes = static_cast<std::size_t>(kilobytes) * 1024;
            break;
        }
    }
    std::fclose(file);
    return bytes;
}

}  // namespace

MemoryBudget MemoryBudget::forThisMachine() {
    std::size_t bytes = availableMemory();
    if (bytes == 0) {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        if (pages > 0 && pageSize > 0) bytes = static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
    }
    // Unknown memory: a modest limit rather than none.
    if (bytes == 0) bytes = std::size_t{2} << 30;
    return MemoryBudget(bytes / 2);
}

}  // namespace setcalc::classic
