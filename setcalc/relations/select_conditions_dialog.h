// Dialog 136 "Select Conditions": the outcome and the condition expressions
// (single terms or unions of up to four) for the necessary-conditions analysis.
#pragma once

#include <ostream>

#include "core/data_set.h"
#include "ui/dialog.h"

namespace setcalc {

class SelectConditionsDialog : public ui::Dialog {
public:
    static constexpr int kResource = 136;
    static constexpr int kRun = 1;
    static constexpr int kCancel = 2;
    static constexpr int kReset = 1011;
    static constexpr int kOutcome = 1019;
    static constexpr int kConditions = 1020;
    static constexpr int kTerm1 = 1021;
    static constexpr int kTerm2 = 1022;
    static constexpr int kTerm3 = 1024;
    static constexpr int kTerm4 = 1023;
    static constexpr int kPlus2 = 1025;
    static constexpr int kPlus3 = 1026;
    static constexpr int kPlus4 = 1027;
    static constexpr int kAdd = 1028;

    // "Run" writes the report to `out`; the dialog works on `data`, which must outlive it.
    SelectConditionsDialog(DataSet& data, std::ostream& out);

    void onInitDialog() override;
    void onCommand(int id) override;
    void onSelChange(int id) override;
    void onOK() override;

private:
    void addExpression();
    void reset();
    // Clears and hides the second to fourth terms as after an addition.
    void clearTerms();

    DataSet& data_;
    std::ostream& out_;
};

}  // namespace setcalc
