// The Qt backend as a plugin, libsetcalc-qt.so: its C entry points, and the
// loader that opens it only when the Qt dialogs are chosen, so that setcalc
// itself links no Qt.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ui/script_toolkit.h"
#include "ui/toolkit.h"

namespace setcalc::ui {

// What the Qt toolkit is made with.
struct QtToolkitSettings {
    ScriptRunner* script = nullptr;       // answers the dialogs; null for a user
    std::ostream* diagnostics = nullptr;  // message texts and Qt's own lines
    std::ostream* replies = nullptr;      // gets the cancel reply if the display goes away
    std::string screenshotDirectory;      // PNGs of scripted dialogs; empty for none
    unsigned long parentWindow = 0;       // an X window of another program the dialogs
                                          // are transient for; 0 for none
};

}  // namespace setcalc::ui

// The plugin's entry points, looked up by name. Program and plugin share the
// classes of ui/ by layout, so nothing but the ABI key is called until the
// plugin's key is the program's own.
extern "C" {
// The key of the interface the plugin was built against.
const char* setcalc_qt_abi();
// Whether Qt can start on the display; on false, a one-line reason in *reason.
bool setcalc_qt_probe(std::string* reason);
// Starts Qt and makes the toolkit, which the caller owns.
setcalc::ui::Toolkit* setcalc_qt_create(const setcalc::ui::QtToolkitSettings* settings);
}

namespace setcalc::ui {

// The plugin's file name.
inline constexpr const char* kQtPluginFile = "libsetcalc-qt.so";

// An opened plugin. It is never unloaded: Qt registers exit handlers and
// threads that outlive any toolkit.
class QtPlugin {
public:
    // Opens the plugin at `path`. Nothing, with a one-line reason in `error`,
    // when it cannot be loaded, lacks an entry point or has another ABI key.
    static std::optional<QtPlugin> open(const std::string& path, std::string& error);
    // Opens the first of `candidates` that exists; nothing, with a reason,
    // when none does or that one cannot be opened.
    static std::optional<QtPlugin> find(const std::vector<std::string>& candidates, std::string& error);

    bool platformAvailable(std::string& reason) const;
    std::unique_ptr<Toolkit> create(const QtToolkitSettings& settings) const;

private:
    decltype(&setcalc_qt_probe) probe_ = nullptr;
    decltype(&setcalc_qt_create) create_ = nullptr;
};

// The ABI key this program was built with.
const char* qtPluginAbi();

// Where the plugin may be (pluginCandidates).
std::vector<std::string> qtPluginCandidates(const std::string& program, const std::string& installedRelative);

}  // namespace setcalc::ui
