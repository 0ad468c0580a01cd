// Dialog 139 "Intermediate Solution".
#include "analysis/intermediate_solution_dialog.h"

#include <algorithm>

#include "ui/toolkit.h"

namespace setcalc {

namespace {

// Static texts have no id of their own.
constexpr int kStaticId = -1;

}  // namespace

IntermediateSolutionDialog::IntermediateSolutionDialog(const std::vector<std::string>& conditionNames,
                                                       std::string outcomeLabel)
    : ui::Dialog(kResource, "Intermediate Solution"),
      conditionNames_(conditionNames),
      outcomeLabel_(std::move(outcomeLabel)) {
    auto& ok = addControl<ui::PushButton>(ui::kIdOk, "OK");
    auto& cancel = addControl<ui::PushButton>(ui::kIdCancel, "Cancel");
    // No controls of its own: it keeps OK and Cancel centred along the bottom edge.
    layout_.setButtons(&ok, &cancel, nullptr);
}

void IntermediateSolutionDialog::onInitDialog() {
    destroyControlsAfter(2);  // only OK and Cancel come from the resource
    ui::Toolkit& tk = toolkit();
    auto place = [](ui::Control& control, int x, int y, int width, int height) {
        control.setRect({x, y, width, height});
    };
    auto text = [&](const std::string& caption, int x, int y) -> ui::Size {
        const ui::Size size = tk.textExtent(caption);
        place(addControl<ui::StaticText>(kStaticId, caption), x, y, size.width, size.height);
        return size;
    };

    // The radio columns start right of the heading and of every condition name.
    int w = text("Causal Conditions:", 10, 30).width;
    for (const std::string& name : conditionNames_) w = std::max(w, tk.textExtent(name).width);
    const int question = text("Should contribute to " + outcomeLabel_ + " when cause is: ", w + 30, 10).width;
    text("Present", w + 30, 30);
    text("Absent", w + 130, 30);
    const int eitherHead = text("Present or Absent", w + 200, 30).width;

    for (std::size_t i = 0; i < conditionNames_.size(); ++i) {
        const int y = 50 + 20 * static_cast<int>(i);
        text(conditionNames_[i], 10, y);
        for (int choice = 0; choice < 3; ++choice) {
            auto& radio = addControl<ui::RadioButton>(radioId(i, choice), "", choice == 0);
            place(radio, w + 40 + 100 * choice, y, 20, 14);
            radio.setChecked(choice == 2);
        }
    }

    // Wide enough for the question and the third column, both of which start
    // right of the condition names, plus a margin.
    const int width = w + 40 + std::max(question, eitherHead + 200);
    const int height = 20 * static_cast<int>(conditionNames_.size()) + 130;
    const ui::Rect& window = windowRect();
    setWindowRect({window.x, window.y, width, height});
    onSize(width, height);
    setTopmost(true);  // the engine has no main window to bring it forward
}

void IntermediateSolutionDialog::onSize(int cx, int cy) { layout_.layout(cx, cy, toolkit()); }

void IntermediateSolutionDialog::onOK() {
    expectations_.clear();
    for (std::size_t i = 0; i < conditionNames_.size(); ++i) {
        std::int32_t code = -1;
        if (radio(radioId(i, 0)).checked()) {
            code = 1;
        } else if (radio(radioId(i, 1)).checked()) {
            code = 0;
        }
        expectations_.push_back(code);
    }
    endDialog(ui::DialogResult::Ok);
}

}  // namespace setcalc
