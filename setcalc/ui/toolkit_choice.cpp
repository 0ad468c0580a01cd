// Backend choice.
#include "ui/toolkit_choice.h"

namespace setcalc::ui {

std::optional<ToolkitChoice> parseToolkitChoice(const std::string& text) {
    if (text == "auto") return ToolkitChoice::Auto;
    if (text == "qt") return ToolkitChoice::Qt;
    if (text == "headless") return ToolkitChoice::Headless;
    return std::nullopt;
}

bool displayAvailable(const char* display, const char* waylandDisplay) {
    return (display != nullptr && *display != '\0') || (waylandDisplay != nullptr && *waylandDisplay != '\0');
}

ToolkitChoice resolveToolkitChoice(ToolkitChoice choice, bool qtBuilt, bool display) {
    if (choice != ToolkitChoice::Auto) return choice;
    return qtBuilt && display ? ToolkitChoice::Qt : ToolkitChoice::Headless;
}

}  // namespace setcalc::ui
