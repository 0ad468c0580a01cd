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
    // Smallest push button that shows `text` whole; {0, 0} where nothing is drawn.
    virtual Size buttonSize(const std::string& /*text*/) const { return {0, 0}; }
    // Client size a dialog starts with.
    virtual Size defaultClientSize() const { return {640, 480}; }
    // Height of a maximised window.
    virtual int maximizedHeight() const { return 768; }

    // The reply the running command writes when its open dialog is cancelled
    // ("" outside such a command). A backend that loses its display while a
    // dialog is open writes it for the command, since the process cannot go on.
    const std::string& cancelReply() const { return cancelReply_; }
    void setCancelReply(std::string reply) { cancelReply_ = std::move(reply); }

private:
    std::string cancelReply_;
};

// Sets the cancel reply for the dialogs of one stretch of a command and puts
// the previous one back when it ends.
class CancelReplyScope {
public:
    CancelReplyScope(Toolkit& toolkit, std::string reply) : toolkit_(toolkit), previous_(toolkit.cancelReply()) {
        toolkit_.setCancelReply(std::move(reply));
    }
    ~CancelReplyScope() { toolkit_.setCancelReply(std::move(previous_)); }
    CancelReplyScope(const CancelReplyScope&) = delete;
    CancelReplyScope& operator=(const CancelReplyScope&) = delete;

private:
    Toolkit& toolkit_;
    std::string previous_;
};

}  // namespace setcalc::ui
