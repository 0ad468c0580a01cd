// Script-driven and user-less backends of the toolkit layer.
#include "ui/script_toolkit.h"

#include "core/input_file.h"

#include <charconv>
#include <sstream>

namespace setcalc::ui {

namespace {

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

bool usable(const Control& control, std::string& error) {
    if (!control.visible()) {
        error = "control " + std::to_string(control.id()) + " is hidden";
        return false;
    }
    if (!control.enabled()) {
        error = "control " + std::to_string(control.id()) + " is disabled";
        return false;
    }
    return true;
}

GridControl* firstGrid(Dialog& dialog) {
    for (const auto& control : dialog.controls()) {
        if (auto* grid = dynamic_cast<GridControl*>(control.get())) return grid;
    }
    return nullptr;
}

std::string describe(const Dialog& dialog) {
    return "dialog " + std::to_string(dialog.resourceId()) + " \"" + dialog.caption() + "\"";
}

// The control whose id is `idText`, or an error text.
std::string findControl(Dialog& dialog, const std::string& idText, Control*& out) {
    int id = 0;
    if (!parseInt(idText, id)) return "bad control id \"" + idText + "\"";
    out = dialog.find(id);
    if (out == nullptr) return "no control " + idText + " in " + describe(dialog);
    return {};
}

// Each action performs one script line on the open dialog and returns an
// error text, or "" when it succeeded. `rest` is the line after the verb.

// click ID | check ID 0|1
std::string clickOrCheck(Dialog& dialog, const std::string& verb, const std::string& line) {
    std::vector<std::string> words;
    std::string rest;
    const bool isCheck = verb == "check";
    if (!splitWords(line, isCheck ? 1 : 0, words, rest) && isCheck) return "usage: check ID 0|1";
    const std::string idText = isCheck ? words[0] : line;
    Control* target = nullptr;
    if (std::string error = findControl(dialog, idText, target); !error.empty()) return error;
    std::string error;
    if (!usable(*target, error)) return "cannot " + verb + " " + idText + ": " + error;
    int state = 1;
    if (isCheck && (!parseInt(rest, state) || (state != 0 && state != 1))) return "usage: check ID 0|1";
    switch (target->kind()) {
        case ControlKind::PushButton:
            if (isCheck) return "control " + idText + " (push button) cannot be checked";
            dialog.onCommand(target->id());
            return {};
        case ControlKind::CheckBox: {
            auto* box = static_cast<CheckBox*>(target);
            if (isCheck && box->checked() == (state == 1)) return {};
            box->setChecked(!box->checked());
            dialog.onCommand(target->id());
            return {};
        }
        case ControlKind::RadioButton:
            if (state == 0) return "a radio button cannot be unchecked by the user";
            checkRadioInGroup(dialog.controls(), target->id());
            dialog.onCommand(target->id());
            return {};
        default:
            return "cannot " + verb + " control " + idText + " (" + controlKindName(target->kind()) + ")";
    }
}

// select ID TEXT | type ID TEXT
std::string selectOrType(Dialog& dialog, const std::string& verb, const std::string& line) {
    std::vector<std::string> words;
    std::string rest;
    if (!splitWords(line, 1, words, rest)) return "usage: " + verb + " ID TEXT";
    Control* target = nullptr;
    if (std::string error = findControl(dialog, words[0], target); !error.empty()) return error;
    std::string error;
    if (!usable(*target, error)) return "cannot " + verb + " in " + words[0] + ": " + error;
    if (verb == "select") {
        auto* items = dynamic_cast<ItemControl*>(target);
        if (items == nullptr) return "control " + words[0] + " (" + controlKindName(target->kind()) + ") is not a list";
        const int index = items->findStringExact(rest);
        if (index < 0) return "control " + words[0] + " has no entry \"" + rest + "\"";
        items->setCurSel(index);
        dialog.onSelChange(target->id());
        return {};
    }
    auto* box = dynamic_cast<EditBox*>(target);
    if (box == nullptr) return "control " + words[0] + " (" + controlKindName(target->kind()) + ") is not an edit box";
    if (box->readOnly()) return "edit box " + words[0] + " is read-only";
    box->setText(rest);
    dialog.onEditChange(target->id());
    return {};
}

// menu CMD | key NAME
std::string menuOrKey(Dialog& dialog, const std::string& verb, const std::string& line) {
    int command = 0;
    if (verb == "key") {
        const auto it = dialog.accelerators().find(line);
        if (it == dialog.accelerators().end()) return "no accelerator \"" + line + "\" in " + describe(dialog);
        command = it->second;
    } else if (!parseInt(line, command)) {
        return "bad command id \"" + line + "\"";
    } else if (!dialog.hasCommand(command)) {
        return "no menu or accelerator command " + line + " in " + describe(dialog);
    }
    dialog.onCommand(command);
    return {};
}

// focus ROW COL | edit ROW COL TEXT
std::string focusOrEdit(Dialog& dialog, const std::string& verb, const std::string& line) {
    std::vector<std::string> words;
    std::string rest;
    const bool isEdit = verb == "edit";
    if (!splitWords(line, isEdit ? 2 : 1, words, rest)) return "usage: " + verb + (isEdit ? " ROW COL TEXT" : " ROW COL");
    if (!isEdit) words.push_back(rest);
    int row = 0;
    int column = 0;
    if (!parseInt(words[0], row) || !parseInt(words[1], column)) return "bad cell \"" + words[0] + " " + words[1] + "\"";
    GridControl* grid = firstGrid(dialog);
    if (grid == nullptr) return describe(dialog) + " has no grid";
    std::string error;
    if (!usable(*grid, error)) return "cannot use the grid: " + error;
    if (!grid->validCell(row, column) || row < grid->fixedRowCount())
        return "no editable cell " + words[0] + " " + words[1] + " in the grid";
    grid->setFocusCell(row, column);
    if (isEdit) {
        if (!grid->editable()) return "the grid is read-only";
        grid->setItemText(row, column, rest);
        dialog.onGridEndEdit(grid->id(), row, column);
    }
    return {};
}

// close
std::string closeBox(Dialog& dialog, const std::string&, const std::string&) {
    dialog.onClose();
    return {};
}

// expect ID enabled|disabled|visible|hidden|checked|unchecked
// expect ID text TEXT | selected TEXT | items A|B|C
std::string expectControl(Dialog& dialog, const std::string&, const std::string& line) {
    std::vector<std::string> words;
    std::string rest;
    if (!splitWords(line, 2, words, rest) && !splitWords(line, 1, words, rest)) return "usage: expect ID WHAT [TEXT]";
    if (words.size() == 1) words.push_back(rest), rest.clear();
    Control* target = nullptr;
    if (std::string error = findControl(dialog, words[0], target); !error.empty()) return error;
    const std::string& what = words[1];
    auto mismatch = [&](const std::string& actual) {
        return "expectation failed: control " + words[0] + " " + what + (rest.empty() ? "" : " \"" + rest + "\"") +
               ", found " + actual;
    };
    if (what == "enabled" || what == "disabled") {
        return target->enabled() == (what == "enabled") ? std::string() : mismatch(target->enabled() ? "enabled" : "disabled");
    }
    if (what == "visible" || what == "hidden") {
        return target->visible() == (what == "visible") ? std::string() : mismatch(target->visible() ? "visible" : "hidden");
    }
    if (what == "checked" || what == "unchecked") {
        bool checked = false;
        if (auto* box = dynamic_cast<CheckBox*>(target)) checked = box->checked();
        else if (auto* radio = dynamic_cast<RadioButton*>(target)) checked = radio->checked();
        else return "control " + words[0] + " cannot be checked";
        return checked == (what == "checked") ? std::string() : mismatch(checked ? "checked" : "unchecked");
    }
    if (what == "text") return target->text() == rest ? std::string() : mismatch("\"" + target->text() + "\"");
    auto* items = dynamic_cast<ItemControl*>(target);
    if (items != nullptr && what == "selected") {
        const std::string actual = items->hasSelection() ? "\"" + items->selectedText() + "\"" : "no selection";
        return (items->hasSelection() && items->selectedText() == rest) ? std::string() : mismatch(actual);
    }
    if (items != nullptr && what == "items") {
        std::string joined;
        for (int i = 0; i < items->count(); ++i) joined += (i ? "|" : "") + items->itemText(i);
        return joined == rest ? std::string() : mismatch("\"" + joined + "\"");
    }
    return "unknown expectation \"" + what + "\" for control " + words[0];
}

// expect-cell ROW COL TEXT: the text the user sees in a grid cell
std::string expectCell(Dialog& dialog, const std::string&, const std::string& line) {
    std::vector<std::string> words;
    std::string rest;
    if (!splitWords(line, 2, words, rest)) return "usage: expect-cell ROW COL TEXT";
    int row = 0;
    int column = 0;
    if (!parseInt(words[0], row) || !parseInt(words[1], column)) return "bad cell \"" + words[0] + " " + words[1] + "\"";
    GridControl* grid = firstGrid(dialog);
    if (grid == nullptr || !grid->validCell(row, column)) return "no cell " + words[0] + " " + words[1];
    const std::string shown = grid->displayText(row, column);
    return shown == rest ? std::string()
                         : "expectation failed: cell " + words[0] + " " + words[1] + " shows \"" + shown + "\", not \"" + rest + "\"";
}

// Lines that belong to no open dialog.
std::string newDialog(Dialog& dialog, const std::string&, const std::string&) {
    return "a new dialog was expected, but " + describe(dialog) + " is still open";
}
std::string fileAnswer(Dialog&, const std::string&, const std::string&) { return "no save-file dialog is open"; }

struct Action {
    const char* verb;
    std::string (*perform)(Dialog& dialog, const std::string& verb, const std::string& rest);
};

// Every verb a script line may start with while a dialog is open.
const Action kActions[] = {
    {"click", clickOrCheck},   {"check", clickOrCheck},        {"select", selectOrType},
    {"type", selectOrType},    {"menu", menuOrKey},            {"key", menuOrKey},
    {"focus", focusOrEdit},    {"edit", focusOrEdit},          {"close", closeBox},
    {"expect", expectControl}, {"expect-cell", expectCell},    {"dialog", newDialog},
    {"file", fileAnswer},
};

}  // namespace

std::string withDefaultExtension(const std::string& path, const std::string& extension) {
    if (extension.empty()) return path;
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.find('.') != std::string::npos) return path;
    return path + "." + extension;
}

ScriptToolkit::ScriptToolkit(const std::string& text, std::ostream& diagnostics) : diagnostics_(diagnostics) {
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (raw.empty() || raw.front() == '#') continue;
        Line line;
        line.number = number;
        line.text = raw;
        const std::size_t blank = raw.find(' ');
        line.verb = raw.substr(0, blank);
        line.rest = blank == std::string::npos ? std::string() : raw.substr(blank + 1);
        lines_.push_back(std::move(line));
    }
}

std::optional<std::string> ScriptToolkit::readScriptFile(const std::string& path, std::string& error) {
    // Only a regular file: a folder or a device would read as an empty or endless script.
    std::string reason;
    std::optional<std::string> content = readWholeFile(path, reason);
    if (!content) error = "cannot read script file " + path + ": " + reason;
    return content;
}

const ScriptToolkit::Line* ScriptToolkit::peek() const { return next_ < lines_.size() ? &lines_[next_] : nullptr; }

const ScriptToolkit::Line* ScriptToolkit::take() { return next_ < lines_.size() ? &lines_[next_++] : nullptr; }

void ScriptToolkit::fail(const Line* line, const std::string& message) {
    failed_ = true;
    diagnostics_ << "setcalc: script";
    if (line != nullptr) diagnostics_ << " line " << line->number;
    diagnostics_ << ": " << message << "\n";
}

DialogResult ScriptToolkit::runModal(Dialog& dialog) {
    // An optional "dialog N" line asserts which dialog this is.
    if (const Line* line = peek(); line != nullptr && line->verb == "dialog") {
        take();
        int expected = 0;
        if (!parseInt(line->rest, expected)) {
            fail(line, "bad dialog number \"" + line->rest + "\"; " + describe(dialog) + " cancelled");
            return DialogResult::Cancel;
        }
        if (expected != dialog.resourceId()) {
            fail(line, "expected dialog " + line->rest + " but " + describe(dialog) + " opened; it is cancelled");
            return DialogResult::Cancel;
        }
    }
    dialog.attach(*this);
    dialog.onInitDialog();
    while (!dialog.ended()) {
        const Line* line = take();
        if (line == nullptr) {
            fail(nullptr, "the script ended while " + describe(dialog) + " was open; it is cancelled");
            dialog.endDialog(DialogResult::Cancel);
            break;
        }
        const std::string error = perform(dialog, *line);
        if (!error.empty()) {
            fail(line, error + "; " + describe(dialog) + " cancelled");
            dialog.endDialog(DialogResult::Cancel);
        }
    }
    return dialog.result();
}

std::string ScriptToolkit::perform(Dialog& dialog, const Line& line) {
    for (const Action& action : kActions) {
        if (line.verb == action.verb) return action.perform(dialog, line.verb, line.rest);
    }
    return "unknown action \"" + line.verb + "\"";
}

void ScriptToolkit::messageBox(const std::string& text) { diagnostics_ << "message: " << text << "\n"; }

std::optional<std::string> ScriptToolkit::saveFileDialog(const FileDialogOptions& options) {
    const Line* line = take();
    if (line == nullptr) {
        fail(nullptr, "the script ended at a save-file dialog; it is cancelled");
        return std::nullopt;
    }
    if (line->verb != "file" || line->rest.empty()) {
        fail(line, "a save-file dialog expects \"file PATH\" or \"file cancel\"; it is cancelled");
        return std::nullopt;
    }
    if (line->rest == "cancel") return std::nullopt;
    return withDefaultExtension(line->rest, options.defaultExtension);
}

void ScriptToolkit::finish() {
    if (next_ < lines_.size()) {
        fail(&lines_[next_], std::to_string(lines_.size() - next_) + " script line(s) were never used");
        next_ = lines_.size();
    }
}

DialogResult NoUserToolkit::runModal(Dialog& dialog) {
    diagnostics_ << "setcalc: " << describe(dialog) << " cancelled: no dialog script (--script) and no display\n";
    return DialogResult::Cancel;
}

void NoUserToolkit::messageBox(const std::string& text) { diagnostics_ << "message: " << text << "\n"; }

std::optional<std::string> NoUserToolkit::saveFileDialog(const FileDialogOptions&) {
    diagnostics_ << "setcalc: save-file dialog cancelled: no dialog script (--script) and no display\n";
    return std::nullopt;
}

}  // namespace setcalc::ui
