// Backend choice.
#include "ui/toolkit_choice.h"

namespace setcalc::ui {

// Matches only the three exact lower-case words, so "Auto", "QT" or " qt" give nothing.
std::optional<ToolkitChoice> parseToolkitChoice(const std::string& text) {
    if (text == "auto") return ToolkitChoice::Auto;
    if (text == "qt") return ToolkitChoice::Qt;
    if (text == "headless") return ToolkitChoice::Headless;
    return std::nullopt;
}

// A null pointer and an empty string both count as unset, so DISPLAY="" with WAYLAND_DISPLAY unset
// gives false.
bool displayAvailable(const char* display, const char* waylandDisplay) {
    return (display != nullptr && *display != '\0') || (waylandDisplay != nullptr && *waylandDisplay != '\0');
}

std::optional<unsigned long> parseWindowId(const std::string& text) {
    // The prefix counts only when a digit can follow it: "0x" alone is read as decimal and fails
    // at the 'x'.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::size_t start = hex ? 2 : 0;
    // Empty text, or a bare prefix, has no digits.
    if (text.size() == start) return std::nullopt;
    unsigned long long value = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0) return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<unsigned>(digit);
        // X ids are 32 bits; checked at each digit, so that no sum overflows.
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    // Zero is refused in either form, "0" or "0x0".
    if (value == 0) return std::nullopt;
    return static_cast<unsigned long>(value);
}

// An explicit choice is returned as is, even "qt" without a display; only Auto consults the two
// flags.
ToolkitChoice resolveToolkitChoice(ToolkitChoice choice, bool qtBuilt, bool display) {
    if (choice != ToolkitChoice::Auto) return choice;
    return qtBuilt && display ? ToolkitChoice::Qt : ToolkitChoice::Headless;
}

}  // namespace setcalc::ui
