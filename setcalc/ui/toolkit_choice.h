// Which backend runs the dialogs, from the command line and the environment.
#pragma once

#include <optional>
#include <string>

namespace setcalc::ui {

enum class ToolkitChoice { Auto, Qt, Headless };

// Parses the value of --toolkit= ("auto", "qt", "headless"); nothing for any other.
std::optional<ToolkitChoice> parseToolkitChoice(const std::string& text);

// True when a graphical backend could reach a display: DISPLAY or
// WAYLAND_DISPLAY names one.
bool displayAvailable(const char* display, const char* waylandDisplay);

// Resolves "auto": the graphical backend when it was built and there is a display.
ToolkitChoice resolveToolkitChoice(ToolkitChoice choice, bool qtBuilt, bool display);

// Parses the value of --parent-window: an X window id, decimal or
// hexadecimal after 0x (as xwininfo and Tk's `wm frame` write it), from 1 to
// 0xFFFFFFFF; nothing for anything else.
std::optional<unsigned long> parseWindowId(const std::string& text);

}  // namespace setcalc::ui
