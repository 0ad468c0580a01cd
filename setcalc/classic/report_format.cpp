// Report field formats; see report_format.h.
#include "classic/report_format.h"

#include "core/format.h"

namespace setcalc::classic {

// A width of zero or below gives one blank before the digits instead of alignment; for example, -7
// gives " -7".
std::string formatWhole(std::int64_t value, int width) {
    if (width <= 0) return formatPrintf(" %lld", static_cast<long long>(value));
    return formatPrintf("%*lld", width, static_cast<long long>(value));
}

// The width pads but never cuts; for example, 50.0 with 2 decimals in 8 columns gives "   50.00".
std::string formatFixed(double value, int decimals, int width) { return formatPrintf("%*.*f", width, decimals, value); }

// A zero divisor gives -100 rather than a division; for example, 3 of 12 gives 25.
double percentage(double a, double b) { return b == 0.0 ? -100.0 : a / b * 100.0; }

std::string padName(const std::string& text) { return padRight(text, 15); }

std::string alignRight(const std::string& text, std::size_t width) {
    // Text at or past the width is returned whole, never cut.
    if (text.size() >= width) return text;
    return std::string(width - text.size(), ' ') + text;
}

void writeBanner(std::ostream& out, const std::string& title) {
    const std::string stars(title.size(), '*');
    out << stars << '\n' << title << '\n' << stars << "\n\n";
}

}  // namespace setcalc::classic
