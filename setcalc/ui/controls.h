// Controls of the dialog toolkit layer. Dialog classes own their rules; these
// classes only hold state the way the platform's controls would.
#pragma once

#include <string>
#include <vector>

namespace setcalc::ui {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

enum class ControlKind { PushButton, CheckBox, RadioButton, EditBox, StaticText, ListBox, ComboBox, Grid };

const char* controlKindName(ControlKind kind);

class Control {
public:
    Control(int id, ControlKind kind, std::string text) : id_(id), kind_(kind), text_(std::move(text)) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    int id() const { return id_; }
    ControlKind kind() const { return kind_; }

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }

    bool enabled() const { return enabled_; }
    void enable(bool on = true) { enabled_ = on; }
    bool visible() const { return visible_; }
    void show(bool on = true) { visible_ = on; }

    const Rect& rect() const { return rect_; }
    void setRect(const Rect& rect) { rect_ = rect; }

private:
    int id_;
    ControlKind kind_;
    std::string text_;
    bool enabled_ = true;
    bool visible_ = true;
    Rect rect_;
};

class PushButton : public Control {
public:
    PushButton(int id, std::string text) : Control(id, ControlKind::PushButton, std::move(text)) {}
};

class StaticText : public Control {
public:
    StaticText(int id, std::string text) : Control(id, ControlKind::StaticText, std::move(text)) {}
};

class EditBox : public Control {
public:
    explicit EditBox(int id) : Control(id, ControlKind::EditBox, {}) {}
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool on) { readOnly_ = on; }

private:
    bool readOnly_ = false;
};

class CheckBox : public Control {
public:
    CheckBox(int id, std::string text) : Control(id, ControlKind::CheckBox, std::move(text)) {}
    bool checked() const { return checked_; }
    void setChecked(bool on) { checked_ = on; }

private:
    bool checked_ = false;
};

// An automatic radio button: checking it unchecks the others of its group
// (the buttons from a group start up to the next group start, in creation order).
class RadioButton : public Control {
public:
    RadioButton(int id, std::string text, bool groupStart)
        : Control(id, ControlKind::RadioButton, std::move(text)), groupStart_(groupStart) {}
    bool checked() const { return checked_; }
    void setChecked(bool on) { checked_ = on; }
    bool groupStart() const { return groupStart_; }

private:
    bool checked_ = false;
    bool groupStart_;
};

// Shared by list boxes and combo boxes: an item list with one optional selection.
class ItemControl : public Control {
public:
    ItemControl(int id, ControlKind kind, bool sorted) : Control(id, kind, {}), sorted_(sorted) {}

    // Adds an item (in byte order among the others when the control sorts);
    // returns its index.
    int addString(const std::string& item);
    // Removes the item at `index`; returns the remaining count, or -1 for a bad index.
    int deleteString(int index);
    void resetContent();
    int count() const { return static_cast<int>(items_.size()); }
    const std::string& itemText(int index) const { return items_.at(static_cast<std::size_t>(index)); }
    const std::vector<std::string>& items() const { return items_; }
    // Index of the item whose text equals `text` exactly, or -1.
    int findStringExact(const std::string& text) const;

    int curSel() const { return selection_; }
    // Selects `index`; -1 (or any invalid index) clears the selection. Returns
    // false when the index was invalid and not -1.
    bool setCurSel(int index);
    bool hasSelection() const { return selection_ >= 0; }
    // Text of the selected item, or "" without a selection.
    std::string selectedText() const;
    bool sorted() const { return sorted_; }

private:
    std::vector<std::string> items_;
    int selection_ = -1;
    bool sorted_;
};

class ListBox : public ItemControl {
public:
    explicit ListBox(int id, bool sorted = false) : ItemControl(id, ControlKind::ListBox, sorted) {}
};

// A drop-down list: the user can only pick one of its items.
class ComboBox : public ItemControl {
public:
    explicit ComboBox(int id, bool sorted = false) : ItemControl(id, ControlKind::ComboBox, sorted) {}
};

}  // namespace setcalc::ui
