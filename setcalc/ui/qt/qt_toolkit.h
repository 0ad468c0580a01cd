// The graphical backend of the toolkit layer, with Qt Widgets: every dialog a
// modal window of widgets that mirror the dialog's controls. A dialog script,
// when given, is applied to those widgets in place of a user.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ui/script_toolkit.h"
#include "ui/toolkit.h"

class QApplication;
class QWidget;

namespace setcalc::ui {

class QtDialogWindow;

class QtToolkit : public Toolkit {
public:
    // Starts Qt on the display. `script` (may be null, else it must outlive
    // the toolkit) answers the dialogs; `diagnostics` receives message texts.
    QtToolkit(ScriptRunner* script, std::ostream& diagnostics);
    // Qt ends the whole process when it cannot open its display, so the
    // caller asks first: false, with the reason in `reason`, when the X
    // server named by DISPLAY does not answer. Wayland and Qt's display-less
    // platforms (QT_QPA_PLATFORM) are left to Qt.
    static bool displayReachable(std::string& reason);
    ~QtToolkit() override;
    QtToolkit(const QtToolkit&) = delete;
    QtToolkit& operator=(const QtToolkit&) = delete;

    DialogResult runModal(Dialog& dialog) override;
    void messageBox(const std::string& text) override;
    std::optional<std::string> saveFileDialog(const FileDialogOptions& options) override;
    Size textExtent(const std::string& text) const override;
    Size baseUnits() const override;
    int maximizedHeight() const override;

    // Writes a PNG of every dialog window after each scripted action into
    // `directory` (for review; nothing when empty).
    void setScreenshotDirectory(std::string directory) { screenshots_ = std::move(directory); }

private:
    QWidget* topWindow() const;
    void screenshot(QWidget& window, const std::string& what);

    int argc_ = 1;
    char* argv_[2];
    std::unique_ptr<QApplication> app_;
    ScriptRunner* script_;
    std::ostream& diagnostics_;
    std::vector<QtDialogWindow*> open_;
    std::string screenshots_;
    int shot_ = 0;
};

}  // namespace setcalc::ui
