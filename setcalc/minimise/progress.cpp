// Progress lines; see progress.h.
#include "minimise/progress.h"

#include <cstdio>

namespace setcalc::classic {

std::string progressCount(std::size_t count) {
    // Counts below one million are written out in full, so 999999 stays "999999".
    if (count < 1000000) return std::to_string(count);
    char text[32];
    // Larger counts get one decimal place, so 1234567 becomes "1.2 million".
    std::snprintf(text, sizeof text, "%.1f million", static_cast<double>(count) / 1e6);
    return text;
}

}  // namespace setcalc::classic
