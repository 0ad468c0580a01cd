// The headless backends: one answers every dialog from a script file, one user
// action per line; the other cancels every dialog for want of a user.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ui/toolkit.h"

namespace setcalc::ui {

class ScriptToolkit : public Toolkit {
public:
    // `text` is the whole script; `diagnostics` receives script errors and
    // message box texts.
    ScriptToolkit(const std::string& text, std::ostream& diagnostics);

    // Reads the script file at `path`; nothing (and `error` set) when it cannot be read.
    static std::optional<std::string> readScriptFile(const std::string& path, std::string& error);

    DialogResult runModal(Dialog& dialog) override;
    void messageBox(const std::string& text) override;
    std::optional<std::string> saveFileDialog(const FileDialogOptions& options) override;

    // Reports script lines nobody used; call once at the end of the session.
    void finish();
    // True once any script error happened.
    bool failed() const { return failed_; }

private:
    struct Line {
        int number = 0;
        std::string verb;
        std::string rest;  // the text after the verb and one blank
        std::string text;  // the whole line
    };

    const Line* peek() const;
    const Line* take();
    void fail(const Line* line, const std::string& message);
    // Performs one action on `dialog`; returns an error text or "".
    std::string perform(Dialog& dialog, const Line& line);

    std::vector<Line> lines_;
    std::size_t next_ = 0;
    std::ostream& diagnostics_;
    bool failed_ = false;
};

class NoUserToolkit : public Toolkit {
public:
    explicit NoUserToolkit(std::ostream& diagnostics) : diagnostics_(diagnostics) {}
    DialogResult runModal(Dialog& dialog) override;
    void messageBox(const std::string& text) override;
    std::optional<std::string> saveFileDialog(const FileDialogOptions& options) override;

private:
    std::ostream& diagnostics_;
};

// Applies the save dialog's default extension to a file name that has none.
std::string withDefaultExtension(const std::string& path, const std::string& extension);

}  // namespace setcalc::ui
