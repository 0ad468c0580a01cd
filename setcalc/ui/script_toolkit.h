// The headless backends: one answers every dialog from a script file, one user
// action per line; the other cancels every dialog for want of a user. The
// script runner is shared with the graphical backend, which applies the same
// actions to its widgets.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ui/toolkit.h"

namespace setcalc::ui {

// What the user sees of a control.
struct ControlState {
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    std::string text;
    std::vector<std::string> items;  // list and combo boxes
    int selection = -1;
};

// The state of a control as the dialog holds it.
ControlState modelState(const Control& control);

// Where a script's actions land. The runner checks every action against the
// dialog's controls first, so a script error reads the same under every
// backend; an implementation only performs the checked action the way a user
// would and tells what the user sees.
class ScriptActions {
public:
    virtual ~ScriptActions() = default;
    // A click on a push button, check box or radio button.
    virtual void click(Dialog& dialog, Control& control) = 0;
    virtual void select(Dialog& dialog, ItemControl& control, int index) = 0;
    virtual void type(Dialog& dialog, EditBox& box, const std::string& text) = 0;
    // A menu command, or the accelerator `key` ("" for a menu item).
    virtual void command(Dialog& dialog, int command, const std::string& key) = 0;
    virtual void focusCell(Dialog& dialog, GridControl& grid, int row, int column) = 0;
    virtual void editCell(Dialog& dialog, GridControl& grid, int row, int column, const std::string& text) = 0;
    // The window's close box.
    virtual void close(Dialog& dialog) = 0;
    virtual ControlState state(const Dialog& dialog, const Control& control) const = 0;
    virtual std::string cellText(const Dialog& dialog, const GridControl& grid, int row, int column) const = 0;
};

// Performs actions on the dialog's own controls: the headless backend.
class ModelActions : public ScriptActions {
public:
    void click(Dialog& dialog, Control& control) override;
    void select(Dialog& dialog, ItemControl& control, int index) override;
    void type(Dialog& dialog, EditBox& box, const std::string& text) override;
    void command(Dialog& dialog, int command, const std::string& key) override;
    void focusCell(Dialog& dialog, GridControl& grid, int row, int column) override;
    void editCell(Dialog& dialog, GridControl& grid, int row, int column, const std::string& text) override;
    void close(Dialog& dialog) override;
    ControlState state(const Dialog& dialog, const Control& control) const override;
    std::string cellText(const Dialog& dialog, const GridControl& grid, int row, int column) const override;
};

// Reads a dialog script and hands its actions, checked, to a backend.
class ScriptRunner {
public:
    // `text` is the whole script; `diagnostics` receives script errors.
    ScriptRunner(const std::string& text, std::ostream& diagnostics);

    // Reads an optional "dialog N" line for `dialog`, which is about to open.
    // False (the error reported) when the dialog must be cancelled unopened.
    bool opening(const Dialog& dialog);
    // Performs the next action on the open `dialog`. When the script fails
    // here or has run out, the error is reported and the dialog ended with Cancel.
    void step(Dialog& dialog, ScriptActions& actions);
    // The next line's answer to a save-file dialog: the path as written, or
    // nothing for "file cancel" and for a script error (reported).
    std::optional<std::string> fileAnswer();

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
    std::string perform(Dialog& dialog, ScriptActions& actions, const Line& line);

    std::vector<Line> lines_;
    std::size_t next_ = 0;
    std::ostream& diagnostics_;
    bool failed_ = false;
};

class ScriptToolkit : public Toolkit {
public:
    // `text` is the whole script; `diagnostics` receives script errors and
    // message box texts.
    ScriptToolkit(const std::string& text, std::ostream& diagnostics);
    // Answers from `runner`, which must outlive the toolkit.
    ScriptToolkit(ScriptRunner& runner, std::ostream& diagnostics);
    ScriptToolkit(const ScriptToolkit&) = delete;
    ScriptToolkit& operator=(const ScriptToolkit&) = delete;

    // Reads the script file at `path`; nothing (and `error` set) when it cannot be read.
    static std::optional<std::string> readScriptFile(const std::string& path, std::string& error);

    DialogResult runModal(Dialog& dialog) override;
    void messageBox(const std::string& text) override;
    std::optional<std::string> saveFileDialog(const FileDialogOptions& options) override;

    // Reports script lines nobody used; call once at the end of the session.
    void finish() { runner_->finish(); }
    // True once any script error happened.
    bool failed() const { return runner_->failed(); }

private:
    std::optional<ScriptRunner> own_;
    ScriptRunner* runner_;
    ModelActions actions_;
    std::ostream& diagnostics_;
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

// Applies the save dialog's default extension to a file name that has none
// and names no existing file (a folder does not count as one).
std::string withDefaultExtension(const std::string& path, const std::string& extension);

}  // namespace setcalc::ui
