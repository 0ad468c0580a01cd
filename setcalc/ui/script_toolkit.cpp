// Script-driven and user-less backends of the toolkit layer.
#include "ui/script_toolkit.h"

#include "core/input_file.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace setcalc::ui {

namespace {

// Succeeds only when the whole text is a decimal int: "12" gives 12, while "12a", " 5", "+5" and
// values out of int range fail; a leading '-' is accepted by from_chars, so "-1" parses.
bool parseInt(const std::string& text, int& value) {
    if (text.empty()) return false;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() && result.ptr == end;
}

// Splits "A B rest..." into the first `count` words, each ended by one blank,
// and the rest of the line. False when the line has fewer words.
bool splitWords(const std::string& text, std::size_t count, std::vector<std::string>& words, std::string& rest) {
    // With count 1, "7 hello world" gives words {"7"} and rest "hello world"; a doubled blank
    // leaves its second blank at the start of the next word or the rest. With count 0 the whole
    // text is the rest and the call always succeeds.
    words.clear();
    rest.clear();
    std::size_t pos = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t blank = text.find(' ', pos);
        if (blank == std::string::npos) return false;
        words.push_back(text.substr(pos, blank - pos));
        pos = blank + 1;
    }
    rest = text.substr(pos);
    return true;
}

// Only the first grid in control order is found, so every grid verb of a script reaches that one
// grid and no other.
GridControl* firstGrid(Dialog& dialog) {
    for (const auto& control : dialog.controls()) {
        if (auto* grid = dynamic_cast<GridControl*>(control.get())) return grid;
    }
    return nullptr;
}

// For resource id 5 and caption Options this reads: dialog 5 "Options".
std::string describe(const Dialog& dialog) {
    return "dialog " + std::to_string(dialog.resourceId()) + " \"" + dialog.caption() + "\"";
}

}  // namespace

// Only the last path component is searched for a dot, so "run.d/out" with "csv" becomes
// "run.d/out.csv" while "out.txt" and ".hidden" stay as given.
std::string withDefaultExtension(const std::string& path, const std::string& extension) {
    if (extension.empty()) return path;
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.find('.') != std::string::npos) return path;
    // A file that exists under the name as given (a device such as /dev/full,
    // a file without an extension) is the one meant.
    namespace fs = std::filesystem;
    std::error_code error;
    // A directory under the plain name does not count, so it still gets the extension; any error
    // from the first lookup also falls through to adding it.
    const fs::file_status entry = fs::symlink_status(path, error);
    if (!error && fs::exists(entry) && !fs::is_directory(fs::status(path, error))) return path;
    return path + "." + extension;
}

// Reads the dialog's model objects, not widgets; checked is filled only for check boxes and radio
// buttons, items and selection only for item controls.
ControlState modelState(const Control& control) {
    ControlState state;
    state.enabled = control.enabled();
    state.visible = control.visible();
    state.text = control.text();
    if (const auto* box = dynamic_cast<const CheckBox*>(&control)) state.checked = box->checked();
    if (const auto* radio = dynamic_cast<const RadioButton*>(&control)) state.checked = radio->checked();
    if (const auto* items = dynamic_cast<const ItemControl*>(&control)) {
        state.items = items->items();
        state.selection = items->curSel();
    }
    return state;
}

// number counts every physical line, blank and comment lines too, so a diagnostic names the line
// as it stands in the script file.
ScriptRunner::ScriptRunner(const std::string& text, std::ostream& diagnostics) : diagnostics_(diagnostics) {
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        // Drops the carriage return of a CRLF line so that verbs and texts compare equal to those
        // of LF scripts.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (raw.empty() || raw.front() == '#') continue;
        Line line;
        line.number = number;
        line.text = raw;
        // The verb runs up to the first blank and the rest starts after that one blank: "check 12
        // 1" gives verb "check" and rest "12 1"; a line without a blank has an empty rest.
        const std::size_t blank = raw.find(' ');
        line.verb = raw.substr(0, blank);
        line.rest = blank == std::string::npos ? std::string() : raw.substr(blank + 1);
        lines_.push_back(std::move(line));
    }
}

std::optional<std::string> ScriptToolkit::readScriptFile(const std::string& path, std::string& error) {
    // Only a regular file: a folder or a device would read as an empty or endless script.
    std::string reason;
    // The reason from readWholeFile is kept and only prefixed with the path; on success error is
    // left untouched.
    std::optional<std::string> content = readWholeFile(path, reason);
    if (!content) error = "cannot read script file " + path + ": " + reason;
    return content;
}

// lines_ is filled once in the constructor and never changed afterwards, so the pointers handed
// out stay valid for the runner's life; null means the script is used up.
const ScriptRunner::Line* ScriptRunner::peek() const { return next_ < lines_.size() ? &lines_[next_] : nullptr; }

const ScriptRunner::Line* ScriptRunner::take() { return next_ < lines_.size() ? &lines_[next_++] : nullptr; }

// failed_ stays set once any line fails; a null line marks a failure at the end of the script,
// where no line number exists.
void ScriptRunner::fail(const Line* line, const std::string& message) {
    failed_ = true;
    diagnostics_ << "setcalc: script";
    if (line != nullptr) diagnostics_ << " line " << line->number;
    diagnostics_ << ": " << message << "\n";
}

bool ScriptRunner::opening(const Dialog& dialog) {
    // An optional "dialog N" line asserts which dialog this is.
    const Line* line = peek();
    // When the next line is not "dialog", nothing is consumed and any dialog is accepted.
    if (line == nullptr || line->verb != "dialog") return true;
    // The line is consumed even when it does not match, so the script goes on after the cancelled
    // dialog with its following line.
    take();
    int expected = 0;
    if (!parseInt(line->rest, expected)) {
        fail(line, "bad dialog number \"" + line->rest + "\"; " + describe(dialog) + " cancelled");
        return false;
    }
    if (expected != dialog.resourceId()) {
        fail(line, "expected dialog " + line->rest + " but " + describe(dialog) + " opened; it is cancelled");
        return false;
    }
    return true;
}

// Consumes exactly one line per call, and every failure, including the end of the script, ends the
// dialog with Cancel, so the loop in runModal always terminates.
void ScriptRunner::step(Dialog& dialog, ScriptActions& actions) {
    const Line* line = take();
    if (line == nullptr) {
        fail(nullptr, "the script ended while " + describe(dialog) + " was open; it is cancelled");
        dialog.endDialog(DialogResult::Cancel);
        return;
    }
    const std::string error = perform(dialog, actions, *line);
    if (!error.empty()) {
        fail(line, error + "; " + describe(dialog) + " cancelled");
        dialog.endDialog(DialogResult::Cancel);
    }
}

ScriptToolkit::ScriptToolkit(const std::string& text, std::ostream& diagnostics)
    : own_(std::in_place, text, diagnostics), runner_(&*own_), diagnostics_(diagnostics) {}

ScriptToolkit::ScriptToolkit(ScriptRunner& runner, std::ostream& diagnostics)
    : runner_(&runner), diagnostics_(diagnostics) {}

DialogResult ScriptToolkit::runModal(Dialog& dialog) {
    // A wrong "dialog N" line cancels before attach and onInitDialog, so the dialog's own code
    // never runs.
    if (!runner_->opening(dialog)) return DialogResult::Cancel;
    dialog.attach(*this);
    dialog.onInitDialog();
    while (!dialog.ended()) runner_->step(dialog, actions_);
    return dialog.result();
}

namespace {

// One scripted user action: its verb and the text after it.
struct ActionLine {
    // Both refer to the strings of a Line of the runner and are used only for the duration of one
    // perform call.
    const std::string& verb;
    const std::string& rest;
};

std::string findControl(Dialog& dialog, const std::string& idText, Control*& out) {
    int id = 0;
    // out is left untouched when the id is bad or unknown; callers read it only on an empty
    // result.
    if (!parseInt(idText, id)) return "bad control id \"" + idText + "\"";
    out = dialog.find(id);
    if (out == nullptr) return "no control " + idText + " in " + describe(dialog);
    return {};
}

// The user can act only on what is shown and enabled.
bool usableControl(ScriptActions& actions, Dialog& dialog, const Control& target, std::string& error) {
    // The state comes through actions, so a backend with widgets judges by what its widgets show,
    // not by the model alone.
    const ControlState seen = actions.state(dialog, target);
    if (!seen.visible) {
        error = "control " + std::to_string(target.id()) + " is hidden";
        return false;
    }
    if (!seen.enabled) {
        error = "control " + std::to_string(target.id()) + " is disabled";
        return false;
    }
    return true;
}

std::string performClickOrCheck(Dialog& dialog, ScriptActions& actions, const ActionLine& line) {
    const std::string& verb = line.verb;
    std::vector<std::string> words;
    std::string rest;
    const bool isCheck = verb == "check";
    // For click, splitting into 0 words always succeeds and the whole rest is the id; for "check 7
    // 1" words is {"7"} and rest is "1", while "check 7" has no second blank and gets the usage
    // text.
    if (!splitWords(line.rest, isCheck ? 1 : 0, words, rest) && isCheck) return "usage: check ID 0|1";
    const std::string idText = isCheck ? words[0] : line.rest;
    Control* target = nullptr;
    if (std::string error = findControl(dialog, idText, target); !error.empty()) return error;
    std::string error;
    if (!usableControl(actions, dialog, *target, error)) return "cannot " + verb + " " + idText + ": " + error;
    // state stays 1 for click, which lets click pass the radio-button test below.
    int state = 1;
    // The control is found and tested for usability before the 0|1 value is parsed, so an unknown
    // control is reported ahead of a bad value.
    if (isCheck && (!parseInt(rest, state) || (state != 0 && state != 1))) return "usage: check ID 0|1";
    switch (target->kind()) {
        case ControlKind::PushButton:
            if (isCheck) return "control " + idText + " (push button) cannot be checked";
            actions.click(dialog, *target);
            return {};
        case ControlKind::CheckBox:
            // "check 7 1" on a box already checked does nothing at all, not even a command; a
            // click always toggles.
            if (isCheck && actions.state(dialog, *target).checked == (state == 1)) return {};
            actions.click(dialog, *target);
            return {};
        case ControlKind::RadioButton:
            // Only "check ID 0" reaches this, since click leaves state at 1.
            if (state == 0) return "a radio button cannot be unchecked by the user";
            actions.click(dialog, *target);
            return {};
        default:
            return "cannot " + verb + " control " + idText + " (" + controlKindName(target->kind()) + ")";
    }
}

std::string performSelectOrType(Dialog& dialog, ScriptActions& actions, const ActionLine& line) {
    const std::string& verb = line.verb;
    std::vector<std::string> words;
    std::string rest;
    // The text after the id may hold blanks; "type 5 " sets an empty text, while "type 5" without
    // the blank is a usage error.
    if (!splitWords(line.rest, 1, words, rest)) return "usage: " + verb + " ID TEXT";
    Control* target = nullptr;
    if (std::string error = findControl(dialog, words[0], target); !error.empty()) return error;
    std::string error;
    if (!usableControl(actions, dialog, *target, error)) return "cannot " + verb + " in " + words[0] + ": " + error;
    if (verb == "select") {
        auto* items = dynamic_cast<ItemControl*>(target);
        if (items == nullptr) return "control " + words[0] + " (" + controlKindName(target->kind()) + ") is not a list";
        // Needs an exact entry match; no index can be named directly.
        const int index = items->findStringExact(rest);
        if (index < 0) return "control " + words[0] + " has no entry \"" + rest + "\"";
        actions.select(dialog, *items, index);
        return {};
    }
    auto* box = dynamic_cast<EditBox*>(target);
    if (box == nullptr) return "control " + words[0] + " (" + controlKindName(target->kind()) + ") is not an edit box";
    if (box->readOnly()) return "edit box " + words[0] + " is read-only";
    actions.type(dialog, *box, rest);
    return {};
}

std::string performMenuOrKey(Dialog& dialog, ScriptActions& actions, const ActionLine& line) {
    const std::string& verb = line.verb;
    int command = 0;
    std::string key;
    if (verb == "key") {
        // The accelerator's name is looked up in the dialog's table, and the name is passed on so
        // that a backend can press that key; "menu" passes an empty key.
        const auto it = dialog.accelerators().find(line.rest);
        if (it == dialog.accelerators().end()) return "no accelerator \"" + line.rest + "\" in " + describe(dialog);
        command = it->second;
        key = line.rest;
    } else if (!parseInt(line.rest, command)) {
        return "bad command id \"" + line.rest + "\"";
    } else if (!dialog.hasCommand(command)) {
        return "no menu or accelerator command " + line.rest + " in " + describe(dialog);
    }
    actions.command(dialog, command, key);
    return {};
}

std::string performFocusOrEdit(Dialog& dialog, ScriptActions& actions, const ActionLine& line) {
    const std::string& verb = line.verb;
    std::vector<std::string> words;
    std::string rest;
    const bool isEdit = verb == "edit";
    if (!splitWords(line.rest, isEdit ? 2 : 1, words, rest))
        return "usage: " + verb + (isEdit ? " ROW COL TEXT" : " ROW COL");
    // For "focus 2 3" the split yields words {"2"} and rest "3", which becomes the column, so both
    // verbs share the row and column parsing.
    if (!isEdit) words.push_back(rest);
    int row = 0;
    int column = 0;
    if (!parseInt(words[0], row) || !parseInt(words[1], column))
        return "bad cell \"" + words[0] + " " + words[1] + "\"";
    GridControl* grid = firstGrid(dialog);
    if (grid == nullptr) return describe(dialog) + " has no grid";
    std::string error;
    if (!usableControl(actions, dialog, *grid, error)) return "cannot use the grid: " + error;
    // Rows below fixedRowCount are header rows and cannot be focused or edited; "focus 0 1" fails
    // when the grid has one fixed row.
    if (!grid->validCell(row, column) || row < grid->fixedRowCount())
        return "no editable cell " + words[0] + " " + words[1] + " in the grid";
    if (isEdit && !grid->editable()) {
        // The focus still moves before the error, so the dialog sees the focused cell before it is
        // cancelled.
        actions.focusCell(dialog, *grid, row, column);
        return "the grid is read-only";
    }
    if (isEdit) {
        actions.editCell(dialog, *grid, row, column, rest);
    } else {
        actions.focusCell(dialog, *grid, row, column);
    }
    return {};
}

std::string performClose(Dialog& dialog, ScriptActions& actions, const ActionLine& /*line*/) {
    actions.close(dialog);
    return {};
}

std::string performExpect(Dialog& dialog, ScriptActions& actions, const ActionLine& line) {
    std::vector<std::string> words;
    std::string rest;
    // expect ID enabled|disabled|visible|hidden|checked|unchecked
    // expect ID text TEXT | selected TEXT | items A|B|C
    if (!splitWords(line.rest, 2, words, rest) && !splitWords(line.rest, 1, words, rest))
        return "usage: expect ID WHAT [TEXT]";
    // Moves a lone WHAT from rest into words so that later tests read words[1] in both forms.
    if (words.size() == 1) words.push_back(rest), rest.clear();
    Control* target = nullptr;
    if (std::string error = findControl(dialog, words[0], target); !error.empty()) return error;
    const ControlState seen = actions.state(dialog, *target);
    const std::string& what = words[1];
    auto mismatch = [&](const std::string& actual) {
        return "expectation failed: control " + words[0] + " " + what + (rest.empty() ? "" : " \"" + rest + "\"") +
               ", found " + actual;
    };
    if (what == "enabled" || what == "disabled") {
        return seen.enabled == (what == "enabled") ? std::string() : mismatch(seen.enabled ? "enabled" : "disabled");
    }
    if (what == "visible" || what == "hidden") {
        return seen.visible == (what == "visible") ? std::string() : mismatch(seen.visible ? "visible" : "hidden");
    }
    if (what == "checked" || what == "unchecked") {
        if (target->kind() != ControlKind::CheckBox && target->kind() != ControlKind::RadioButton)
            return "control " + words[0] + " cannot be checked";
        return seen.checked == (what == "checked") ? std::string() : mismatch(seen.checked ? "checked" : "unchecked");
    }
    if (what == "text") return seen.text == rest ? std::string() : mismatch("\"" + seen.text + "\"");
    // "selected" and "items" apply only to item controls; any other WHAT, or these two on a
    // non-list, ends as an unknown expectation.
    const bool isList = dynamic_cast<ItemControl*>(target) != nullptr;
    // A selection outside the items, such as -1, counts as none, and "selected" then always fails,
    // even with an empty TEXT.
    const bool hasSelection = seen.selection >= 0 && seen.selection < static_cast<int>(seen.items.size());
    if (isList && what == "selected") {
        const std::string selected =
            hasSelection ? seen.items[static_cast<std::size_t>(seen.selection)] : std::string();
        const std::string actual = hasSelection ? "\"" + selected + "\"" : "no selection";
        return (hasSelection && selected == rest) ? std::string() : mismatch(actual);
    }
    if (isList && what == "items") {
        std::string joined;
        // Items {"A","B"} join to "A|B", compared with TEXT as a whole.
        for (std::size_t i = 0; i < seen.items.size(); ++i) joined += (i ? "|" : "") + seen.items[i];
        return joined == rest ? std::string() : mismatch("\"" + joined + "\"");
    }
    return "unknown expectation \"" + what + "\" for control " + words[0];
}

std::string performExpectCell(Dialog& dialog, ScriptActions& actions, const ActionLine& line) {
    std::vector<std::string> words;
    std::string rest;
    // expect-cell ROW COL TEXT: the text the user sees in a grid cell
    if (!splitWords(line.rest, 2, words, rest)) return "usage: expect-cell ROW COL TEXT";
    int row = 0;
    int column = 0;
    if (!parseInt(words[0], row) || !parseInt(words[1], column))
        return "bad cell \"" + words[0] + " " + words[1] + "\"";
    GridControl* grid = firstGrid(dialog);
    // Unlike focus and edit, this neither requires the grid to be usable nor excludes fixed rows,
    // so header cells can be checked too.
    if (grid == nullptr || !grid->validCell(row, column)) return "no cell " + words[0] + " " + words[1];
    const std::string shown = actions.cellText(dialog, *grid, row, column);
    return shown == rest ? std::string()
                         : "expectation failed: cell " + words[0] + " " + words[1] + " shows \"" + shown +
                               "\", not \"" + rest + "\"";
}

// One table entry: a verb and the handler that parses the rest of its line and acts, returning an
// error text or empty on success.
struct Action {
    const char* verb;
    std::string (*perform)(Dialog&, ScriptActions&, const ActionLine&);
};

// Every verb a script may use while a dialog is open.
constexpr Action kActions[] = {
    {"click", performClickOrCheck}, {"check", performClickOrCheck},     {"select", performSelectOrType},
    {"type", performSelectOrType},  {"menu", performMenuOrKey},         {"key", performMenuOrKey},
    {"focus", performFocusOrEdit},  {"edit", performFocusOrEdit},       {"close", performClose},
    {"expect", performExpect},      {"expect-cell", performExpectCell},
};

}  // namespace

std::string ScriptRunner::perform(Dialog& dialog, ScriptActions& actions, const Line& line) {
    const std::string& verb = line.verb;
    for (const Action& action : kActions) {
        // The first entry whose verb matches wins; the table is searched in order on each action.
        if (verb == action.verb) return action.perform(dialog, actions, ActionLine{line.verb, line.rest});
    }
    // "dialog" and "file" are valid only when a dialog opens or a save-file dialog asks, so here
    // they get a message that names the mismatch.
    if (verb == "dialog") return "a new dialog was expected, but " + describe(dialog) + " is still open";
    if (verb == "file") return "no save-file dialog is open";
    return "unknown action \"" + verb + "\"";
}

void ModelActions::click(Dialog& dialog, Control& control) {
    // The box is toggled before onCommand, so the dialog's handler already sees the new state.
    if (auto* box = dynamic_cast<CheckBox*>(&control)) box->setChecked(!box->checked());
    // checkRadioInGroup gets every control of the dialog and the clicked button's id.
    if (control.kind() == ControlKind::RadioButton) checkRadioInGroup(dialog.controls(), control.id());
    dialog.onCommand(control.id());
}

void ModelActions::select(Dialog& dialog, ItemControl& control, int index) {
    // The selection is set before the notification so the handler reads the new index.
    control.setCurSel(index);
    dialog.onSelChange(control.id());
}

void ModelActions::type(Dialog& dialog, EditBox& box, const std::string& text) {
    // The whole text is replaced at once, with a single change notification rather than one per
    // character.
    box.setText(text);
    dialog.onEditChange(box.id());
}

void ModelActions::command(Dialog& dialog, int command, const std::string&) { dialog.onCommand(command); }

// Moves focus only; the dialog is not told.
void ModelActions::focusCell(Dialog&, GridControl& grid, int row, int column) { grid.setFocusCell(row, column); }

void ModelActions::editCell(Dialog& dialog, GridControl& grid, int row, int column, const std::string& text) {
    // Focus, new text, then the end-of-edit notification, in the order of a user who types into
    // the cell and leaves it.
    grid.setFocusCell(row, column);
    grid.setItemText(row, column, text);
    dialog.onGridEndEdit(grid.id(), row, column);
}

void ModelActions::close(Dialog& dialog) { dialog.onClose(); }

// The dialog argument is not needed here; the model objects are the only source.
ControlState ModelActions::state(const Dialog&, const Control& control) const { return modelState(control); }

std::string ModelActions::cellText(const Dialog&, const GridControl& grid, int row, int column) const {
    return grid.displayText(row, column);
}

// Printed only; a message box takes no script line.
void ScriptToolkit::messageBox(const std::string& text) { diagnostics_ << "message: " << text << "\n"; }

std::optional<std::string> ScriptRunner::fileAnswer() {
    const Line* line = take();
    if (line == nullptr) {
        fail(nullptr, "the script ended at a save-file dialog; it is cancelled");
        return std::nullopt;
    }
    // "file cancel" cancels without failing the script; any other verb or an empty path fails it.
    if (line->verb != "file" || line->rest.empty()) {
        fail(line, "a save-file dialog expects \"file PATH\" or \"file cancel\"; it is cancelled");
        return std::nullopt;
    }
    if (line->rest == "cancel") return std::nullopt;
    return line->rest;
}

std::optional<std::string> ScriptToolkit::saveFileDialog(const FileDialogOptions& options) {
    const std::optional<std::string> path = runner_->fileAnswer();
    if (!path) return std::nullopt;
    // A path with no extension gets the dialog's default one, as withDefaultExtension decides.
    return withDefaultExtension(*path, options.defaultExtension);
}

void ScriptRunner::finish() {
    if (next_ < lines_.size()) {
        // With 5 lines and next_ at 3 this reports "2 script line(s) were never used" at the first
        // unused line; moving next_ to the end keeps a second call silent.
        fail(&lines_[next_], std::to_string(lines_.size() - next_) + " script line(s) were never used");
        next_ = lines_.size();
    }
}

DialogResult NoUserToolkit::runModal(Dialog& dialog) {
    // Every dialog is cancelled at once and is never attached or initialised.
    diagnostics_ << "setcalc: " << describe(dialog) << " cancelled: no dialog script (--script) and no display\n";
    return DialogResult::Cancel;
}

void NoUserToolkit::messageBox(const std::string& text) { diagnostics_ << "message: " << text << "\n"; }

std::optional<std::string> NoUserToolkit::saveFileDialog(const FileDialogOptions&) {
    diagnostics_ << "setcalc: save-file dialog cancelled: no dialog script (--script) and no display\n";
    return std::nullopt;
}

}  // namespace setcalc::ui
