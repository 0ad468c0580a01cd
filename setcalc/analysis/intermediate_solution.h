// "intermediate": the user's directional expectations (dialog 139) and the
// intermediate solution derived from the stored complex and parsimonious
// solutions, written as truth table rows for the classic engine to minimise.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/analysis_state.h"
#include "core/data_set.h"
#include "ui/dialog.h"
#include "ui/toolkit.h"

namespace setcalc {

// Dialog 139 "Intermediate Solution": one row of three radio buttons per
// condition (present, absent, present or absent), created at initialisation.
class IntermediateSolutionDialog : public ui::Dialog {
public:
    static constexpr int kResource = 139;
    static constexpr int kFirstRadio = 2000;

    // The control id of the `choice`-th button (0 present, 1 absent, 2 either) of condition `row`.
    static constexpr int radioId(std::size_t row, int choice) { return kFirstRadio + 3 * static_cast<int>(row) + choice; }

    // `conditionNames` must outlive the dialog.
    IntermediateSolutionDialog(const std::vector<std::string>& conditionNames, std::string outcomeLabel);

    void onInitDialog() override;
    void onSize(int cx, int cy) override;
    void onOK() override;

    // One code per condition after OK: 1 present, 0 absent, -1 present or absent.
    const std::vector<std::int32_t>& expectations() const { return expectations_; }

private:
    const std::vector<std::string>& conditionNames_;
    std::string outcomeLabel_;
    std::vector<std::int32_t> expectations_;
};

// For each complex term and each parsimonious term that covers it, the
// complex term without the literals whose sign contradicts the expectation
// (or the parsimonious term's own literal where it has one); a complex term no
// parsimonious term covers is passed on unchanged. The derived terms carry
// codes only.
TermList deriveIntermediateSolution(const TermList& complex, const TermList& parsimonious,
                                    const std::vector<std::int32_t>& expectations);

// Runs "intermediate" on `data`: dialog 139 through `toolkit`, then the
// assumptions, the intermediate solution, and the header, configuration lines
// and "ENDOFDATA" on `out`; "CANCEL" when the dialog is cancelled. Without a
// data set whose conditions were selected it writes "CANCEL" and a diagnostic.
void runIntermediateSolution(const DataSet* data, AnalysisState& state, ui::Toolkit& toolkit, std::ostream& out,
                             std::ostream& diagnostics);

}  // namespace setcalc
