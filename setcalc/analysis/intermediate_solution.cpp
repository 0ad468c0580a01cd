// "intermediate": dialog 139 and the intermediate solution.
#include "analysis/intermediate_solution.h"

#include <algorithm>

#include "analysis/solution_terms.h"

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

TermList deriveIntermediateSolution(const TermList& complex, const TermList& parsimonious,
                                    const std::vector<std::int32_t>& expectations) {
    TermList result;
    for (const Term& cx : complex) {
        bool covered = false;
        for (const Term& p : parsimonious) {
            if (!covers(p, cx)) continue;
            covered = true;
            Term t;
            t.codes.resize(cx.codes.size());
            for (std::size_t i = 0; i < cx.codes.size(); ++i) {
                std::int32_t expected = i < expectations.size() ? expectations[i] : -1;
                if (i < p.codes.size() && p.codes[i] != -1) expected = p.codes[i];
                t.codes[i] = (expected == -1 || expected == cx.codes[i]) ? cx.codes[i] : -1;
            }
            result.push_back(std::move(t));
        }
        if (!covered) result.push_back(cx);
    }
    return result;
}

namespace {

// The terms of `list` coded for `conditions` conditions. A solution stored
// for another selection of conditions cannot be written as rows of this one.
TermList usableTerms(const TermList& list, std::size_t conditions, const char* name, std::ostream& diagnostics) {
    TermList usable;
    std::size_t skipped = 0;
    for (const Term& term : list) {
        if (term.codes.size() == conditions) {
            usable.push_back(term);
        } else {
            ++skipped;
        }
    }
    if (skipped > 0) {
        diagnostics << "setcalc: intermediate: " << skipped << " term(s) of the stored " << name
                    << " solution were coded for another selection of conditions and are left out\n";
    }
    return usable;
}

}  // namespace

void runIntermediateSolution(const DataSet* data, AnalysisState& state, ui::Toolkit& toolkit, std::ostream& out,
                             std::ostream& diagnostics) {
    if (data == nullptr || !state.conditionsChosen || data->selectedNames().empty()) {
        diagnostics << "setcalc: intermediate: no truth table analysis (\"elim crisp\" or \"elim fuzzy\") has "
                       "chosen the conditions\n";
        out << "CANCEL\n";
        return;
    }
    const std::vector<std::string>& names = data->selectedNames();
    IntermediateSolutionDialog dialog(names, state.outcomeLabel);
    const ui::CancelReplyScope cancelReply(toolkit, "CANCEL\n");
    if (dialog.doModal(toolkit) != ui::DialogResult::Ok) {
        out << "CANCEL\n";
        return;
    }

    const std::vector<std::int32_t>& expectations = dialog.expectations();
    bool directional = false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (expectations[i] == 1) {
            state.assumptions.push_back(names[i] + " (present)");
            directional = true;
        } else if (expectations[i] == 0) {
            state.assumptions.push_back("~" + names[i] + " (absent)");
            directional = true;
        }
    }

    const TermList complex = usableTerms(state.complexSolution, names.size(), "complex", diagnostics);
    state.intermediateSolution.clear();
    if (directional) {
        const TermList parsimonious =
            usableTerms(state.parsimoniousSolution, names.size(), "parsimonious", diagnostics);
        state.intermediateSolution = deriveIntermediateSolution(complex, parsimonious, expectations);
    }

    for (const std::string& name : names) out << name << ",";
    out << data->outcomeName() << "\n";
    for (const Term& term : state.intermediateSolution.empty() ? complex : state.intermediateSolution) {
        expand(term, out);
    }
    out << "ENDOFDATA\n";
}

}  // namespace setcalc
