// The three "Select Variables" dialogs: the user moves variables out of the
// list of all variables into the outcome box or the list of conditions, plain
// or negated. 132 serves "subsuper", 140 "elim crisp"/"elim fuzzy", 142
// "setcoincidence".
#pragma once

#include <string>
#include <vector>

#include "core/data_set.h"
#include "ui/dialog.h"

namespace setcalc {

// The rules the three dialogs share; a variant only says which move buttons
// and whether an outcome box it has.
class VariablesDialog : public ui::Dialog {
public:
    static constexpr int kRun = 1;
    static constexpr int kCancel = 2;
    static constexpr int kVariables = 1006;
    static constexpr int kOutcome = 1007;
    static constexpr int kConditions = 1008;
    static constexpr int kSet = 1009;
    static constexpr int kAdd = 1010;
    static constexpr int kReset = 1011;
    static constexpr int kSetNegated = 1012;
    static constexpr int kAddNegated = 1013;

    // Results of "Run": the outcome text ("" without an outcome box) and the
    // condition texts in list order; each is a name or "~" and a name.
    const std::string& outcome() const { return outcome_; }
    const std::vector<std::string>& conditions() const { return conditions_; }

    void onInitDialog() override;
    void onCommand(int id) override;
    void onSelChange(int id) override;
    void onOK() override;

protected:
    struct Variant {
        bool outcomeBox = false;
        bool set = false;
        bool setNegated = false;
        bool addNegated = false;
    };
    // `data` must outlive the dialog.
    VariablesDialog(int resourceId, const DataSet& data, Variant variant);

private:
    void reset();
    // Moves the selected variable of list 1006 with button `id`.
    void move(int id);
    // Enables the move buttons the dialog has while list 1006 has a selection.
    void updateMoveButtons();
    std::vector<int> moveButtons() const;

    const DataSet& data_;
    Variant variant_;
    std::string outcome_;
    std::vector<std::string> conditions_;
};

// Dialog 132: outcome and conditions for the subset/superset analysis.
class SubsetVariablesDialog : public VariablesDialog {
public:
    static constexpr int kResource = 132;
    explicit SubsetVariablesDialog(const DataSet& data);
};

// Dialog 142: the conditions whose coincidence is measured; no outcome.
class CoincidenceVariablesDialog : public VariablesDialog {
public:
    static constexpr int kResource = 142;
    explicit CoincidenceVariablesDialog(const DataSet& data);
};

// Dialog 140: outcome and conditions of a truth table, whether solution cases
// are shown, and the label column that names the cases. Conditions cannot be
// negated here; only the outcome can.
class TableVariablesDialog : public VariablesDialog {
public:
    static constexpr int kResource = 140;
    static constexpr int kShowCases = 1030;
    static constexpr int kLabelColumn = 1031;

    // `labelNames` are the label table's names; both must outlive the dialog.
    TableVariablesDialog(const DataSet& data, const std::vector<std::string>& labelNames);

    // Results of "Run".
    bool showCases() const { return showCases_; }
    // Index into the label names of the name selected in the combo, or -1.
    int labelColumn() const { return labelColumn_; }

    void onInitDialog() override;
    void onOK() override;

private:
    const std::vector<std::string>& labelNames_;
    bool showCases_ = false;
    int labelColumn_ = -1;
};

}  // namespace setcalc
