// Controls of the dialog toolkit layer.
#include "ui/controls.h"

#include <algorithm>

#include "core/text.h"

namespace setcalc::ui {

// A value outside the listed enumerators, such as one cast from an integer, falls back to
// "control".
const char* controlKindName(ControlKind kind) {
    switch (kind) {
        case ControlKind::PushButton:
            return "push button";
        case ControlKind::CheckBox:
            return "check box";
        case ControlKind::RadioButton:
            return "radio button";
        case ControlKind::EditBox:
            return "edit box";
        case ControlKind::StaticText:
            return "static text";
        case ControlKind::ListBox:
            return "list box";
        case ControlKind::ComboBox:
            return "combo box";
        case ControlKind::Grid:
            return "grid";
    }
    return "control";
}

int ItemControl::addString(const std::string& item) {
    std::size_t pos = items_.size();
    if (sorted_) {
        // Sorted lists order their items alphabetically without regard to letter case.
        auto less = [](const std::string& a, const std::string& b) { return lessIgnoringCase(a, b); };
        // upper_bound places the item after every item equal to it, so items that differ only in
        // case keep the order they were added. For example, adding "B" to {"a", "C"} gives
        // position 1.
        pos = static_cast<std::size_t>(std::upper_bound(items_.begin(), items_.end(), item, less) - items_.begin());
    }
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(pos), item);
    // The selection stays on its item: inserting at or before the selected index moves that index
    // up by one.
    if (selection_ >= static_cast<int>(pos)) ++selection_;
    return static_cast<int>(pos);
}

int ItemControl::deleteString(int index) {
    if (index < 0 || index >= count()) return -1;
    items_.erase(items_.begin() + index);
    // Deleting the selected item leaves no selection, so callers that want one must set it again.
    if (selection_ == index) {
        selection_ = -1;
    } else if (selection_ > index) {
        --selection_;
    }
    return count();
}

void ItemControl::resetContent() {
    items_.clear();
    selection_ = -1;
}

int ItemControl::findStringExact(const std::string& text) const {
    const auto it = std::find(items_.begin(), items_.end(), text);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// An out-of-range index clears the selection as well as being reported.
bool ItemControl::setCurSel(int index) {
    if (index < 0 || index >= count()) {
        selection_ = -1;
        return index == -1;
    }
    selection_ = index;
    return true;
}

std::string ItemControl::selectedText() const { return selection_ < 0 ? std::string() : itemText(selection_); }

}  // namespace setcalc::ui
