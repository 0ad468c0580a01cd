// Stand-ins for libsetcalc-qt.so, to test the loader without Qt: built with
// the program's interface key, with another key, or with no entry points.
// They use nothing of setcalc, so they load into any test program.
#include <string>

#include "ui/qt_plugin_abi.h"

#ifndef FAKE_NO_ENTRIES
namespace setcalc::ui {
struct QtToolkitSettings;
class Toolkit;
}  // namespace setcalc::ui

extern "C" {

__attribute__((visibility("default"))) const char* setcalc_qt_abi() {
#ifdef FAKE_OTHER_ABI
    return "0.0-another-build";
#else
    return SETCALC_QT_PLUGIN_ABI;
#endif
}

// Says who answered, so that a test sees the call arrive.
__attribute__((visibility("default"))) bool setcalc_qt_probe(std::string* reason) {
    *reason = "the fake plugin's probe";
    return false;
}

__attribute__((visibility("default"))) setcalc::ui::Toolkit* setcalc_qt_create(const setcalc::ui::QtToolkitSettings*) {
    return nullptr;
}

}  // extern "C"
#else
// Something to export that is not an entry point.
extern "C" __attribute__((visibility("default"))) int fake_qt_plugin_without_entries() { return 0; }
#endif
