// Modal dialogs of the toolkit layer.
#include "ui/dialog.h"

#include <cstdio>
#include <cstdlib>

#include "ui/toolkit.h"

namespace setcalc::ui {

Size Toolkit::textExtent(const std::string& text) const {
    // A fixed-pitch estimate of the dialog font for backends that draw nothing.
    return {static_cast<int>(text.size()) * 7, 16};
}

Dialog::Dialog(int resourceId, std::string caption) : resourceId_(resourceId), caption_(std::move(caption)) {}

Dialog::~Dialog() = default;

DialogResult Dialog::doModal(Toolkit& toolkit) { return toolkit.runModal(*this); }

Control* Dialog::find(int id) {
    for (auto& control : controls_) {
        if (control->id() == id) return control.get();
    }
    return nullptr;
}

const Control* Dialog::find(int id) const {
    for (const auto& control : controls_) {
        if (control->id() == id) return control.get();
    }
    return nullptr;
}

bool Dialog::hasCommand(int command) const {
    for (const MenuItem& item : menu_) {
        if (!item.text.empty() && item.command == command) return true;
    }
    for (const auto& [key, cmd] : accelerators_) {
        if (cmd == command) return true;
    }
    return false;
}

void Dialog::onCommand(int id) {
    if (id == kIdOk) {
        onOK();
    } else if (id == kIdCancel) {
        onCancel();
    }
}

void Dialog::endDialog(DialogResult result) {
    ended_ = true;
    result_ = result;
}

void Dialog::attach(Toolkit& toolkit) {
    toolkit_ = &toolkit;
    ended_ = false;
    result_ = DialogResult::Cancel;
}

Toolkit& Dialog::toolkit() {
    if (toolkit_ == nullptr) {
        std::fprintf(stderr, "setcalc: internal error: dialog %d used before it was attached\n", resourceId_);
        std::abort();
    }
    return *toolkit_;
}

void Dialog::destroyControlsAfter(std::size_t keep) {
    if (controls_.size() > keep) controls_.resize(keep);
}

void controlLookupFailed(int resourceId, int id) {
    // A dialog class asked for a control its own constructor did not create.
    std::fprintf(stderr, "setcalc: internal error: dialog %d has no control %d of the expected kind\n", resourceId, id);
    std::abort();
}

void checkRadioInGroup(const std::vector<std::unique_ptr<Control>>& controls, int id) {
    std::size_t target = controls.size();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i]->id() == id && controls[i]->kind() == ControlKind::RadioButton) target = i;
    }
    if (target == controls.size()) return;
    // The group runs from the nearest group start at or before the button to
    // the next group start (or a control that is not a radio button).
    std::size_t first = target;
    while (first > 0) {
        const auto* radio = dynamic_cast<const RadioButton*>(controls[first].get());
        if (radio != nullptr && radio->groupStart()) break;
        const auto* previous = dynamic_cast<const RadioButton*>(controls[first - 1].get());
        if (previous == nullptr) break;
        --first;
    }
    for (std::size_t i = first; i < controls.size(); ++i) {
        auto* radio = dynamic_cast<RadioButton*>(controls[i].get());
        if (radio == nullptr || (i > first && radio->groupStart())) break;
        radio->setChecked(i == target);
    }
}

}  // namespace setcalc::ui
