// The graphical backend of the toolkit layer, with Qt Widgets: every dialog a
// modal window of widgets that mirror the dialog's controls. A dialog script,
// when given, is applied to those widgets in place of a user.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <QRect>

#include "ui/script_toolkit.h"
#include "ui/toolkit.h"

class QApplication;
class QWidget;
class QWindow;

namespace setcalc::ui {

class QtDialogWindow;

class QtToolkit : public Toolkit {
public:
    // Starts Qt on the display. `script` (may be null, else it must outlive
    // the toolkit) answers the dialogs; `diagnostics` receives message texts.
    QtToolkit(ScriptRunner* script, std::ostream& diagnostics);
    // Qt ends the whole process when no platform plugin can start, so the
    // caller asks first, before any toolkit exists: false, with a one-line
    // reason in `reason`, when the X server named by DISPLAY or the Wayland
    // compositor named by WAYLAND_DISPLAY does not answer, or when Qt, tried
    // in a child process, cannot start with the environment's platform
    // (QT_QPA_PLATFORM, missing or broken plugins).
    static bool platformAvailable(std::string& reason);
    ~QtToolkit() override;
    QtToolkit(const QtToolkit&) = delete;
    QtToolkit& operator=(const QtToolkit&) = delete;

    DialogResult runModal(Dialog& dialog) override;
    void messageBox(const std::string& text) override;
    std::optional<std::string> saveFileDialog(const FileDialogOptions& options) override;
    Size textExtent(const std::string& text) const override;
    Size baseUnits() const override;
    Size buttonSize(const std::string& text) const override;
    int maximizedHeight() const override;

    // The stream the command replies go to. Qt ends the process when the
    // display goes away; if a dialog is open then, the toolkit writes the
    // command's cancel reply there first, as the dialog's Cancel would have.
    void setReplyStream(std::ostream& replies) { replies_ = &replies; }

    // Writes a PNG of every dialog window after each scripted action into
    // `directory` (for review; nothing when empty).
    void setScreenshotDirectory(std::string directory) { screenshots_ = std::move(directory); }

    // Makes every dialog that has no dialog of setcalc's under it transient
    // for the X window `id` of another program (a front end's main window),
    // centred on it and modal to it; 0 for none. A window that does not
    // exist (any more) when a dialog opens leaves that dialog untied.
    void setParentWindow(unsigned long id) { parentWindow_ = id; }

private:
    // The foreign parent a dialog is tied to while it is open.
    struct ParentTie {
        std::unique_ptr<QWindow> window;  // null: untied
        QRect area;                       // the parent's rectangle on the screen
    };
    // Counts the modal windows (dialogs, message boxes, file dialogs) open.
    class ModalScope;

    QWidget* topWindow() const;
    // Ties `window` (not yet shown) to the parent window, when there is one
    // and `window` has no Qt parent; centreOnParent then places it, shown.
    ParentTie tieToParent(QWidget& window);
    static void centreOnParent(QWidget& window, const ParentTie& tie);
    // Run by exit(), which is how Qt ends the process when it loses the display.
    static void atExit();
    void screenshot(QWidget& window, const std::string& what);

    int argc_ = 1;
    char* argv_[2];
    std::unique_ptr<QApplication> app_;
    ScriptRunner* script_;
    std::ostream& diagnostics_;
    std::vector<QtDialogWindow*> open_;
    std::vector<const Dialog*> dialogs_;  // the dialogs of open_, for messages
    int modalDepth_ = 0;
    std::ostream* replies_ = nullptr;
    std::string screenshots_;
    int shot_ = 0;
    unsigned long parentWindow_ = 0;
    bool parentGoneTold_ = false;
};

}  // namespace setcalc::ui
