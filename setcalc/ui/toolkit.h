// The seam between dialogs and the platform: running a dialog modally, message
// boxes, the save-file dialog and text measurement.
#pragma once

#include <optional>
#include <string>

#include "ui/dialog.h"

namespace setcalc::ui {

struct Size {
    int width = 0;
    int height = 0;
};

struct FileDialogOptions {
    std::string defaultExtension;  // without the dot, e.g. "csv"
    std::string filter;            // "CSV Files (*.csv)|*.csv"
    bool overwritePrompt = false;
};

class Toolkit {
public:
    virtual ~Toolkit() = default;

    // Runs `dialog` until it ends; the dialog is attached and initialised here.
    virtual DialogResult runModal(Dialog& dialog) = 0;
    // Shows a message with an OK button and waits until it is acknowledged.
    virtual void messageBox(const std::string& text) = 0;
    // Asks for a file name to save to; nothing when the user cancels.
    virtual std::optional<std::string> saveFileDialog(const FileDialogOptions& options) = 0;
    // Extent of `text` in the dialog font, in pixels.
    virtual Size textExtent(const std::string& text) const;
    // Dialog base units of the dialog font (horizontal, vertical).
    virtual Size baseUnits() const { return {8, 16}; }
    // Client size a dialog starts with.
    virtual Size defaultClientSize() const { return {640, 480}; }
    // Height of a maximised window.
    virtual int maximizedHeight() const { return 768; }
};

}  // namespace setcalc::ui
