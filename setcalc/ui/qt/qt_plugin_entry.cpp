// The entry points of libsetcalc-qt.so, the Qt backend as a plugin; the only
// symbols it exports (qt_plugin.map).
#include "ui/qt/qt_toolkit.h"
#include "ui/qt_plugin.h"
#include "ui/qt_plugin_abi.h"

extern "C" {

const char* setcalc_qt_abi() { return SETCALC_QT_PLUGIN_ABI; }

bool setcalc_qt_probe(std::string* reason) { return setcalc::ui::QtToolkit::platformAvailable(*reason); }

setcalc::ui::Toolkit* setcalc_qt_create(const setcalc::ui::QtToolkitSettings* settings) {
    auto* toolkit = new setcalc::ui::QtToolkit(settings->script, *settings->diagnostics);
    if (settings->replies != nullptr) toolkit->setReplyStream(*settings->replies);
    toolkit->setScreenshotDirectory(settings->screenshotDirectory);
    toolkit->setParentWindow(settings->parentWindow);
    return toolkit;
}

}  // extern "C"
