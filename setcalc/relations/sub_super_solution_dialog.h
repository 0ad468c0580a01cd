// Dialog 141 "Sub/Super Solution": the subset/superset table in a grid that
// the user sorts, trims, saves as CSV and sends to the output as a report.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "relations/subset_superset.h"
#include "ui/dialog.h"
#include "ui/grid.h"
#include "ui/layout.h"

namespace setcalc {

class SubSuperSolutionDialog : public ui::Dialog {
public:
    static constexpr int kResource = 141;
    static constexpr int kGrid = 1005;
    static constexpr int kSendToOutput = 1011;
    // Menu 134.
    static constexpr int kSaveCsv = 32779;
    static constexpr int kResetData = 32781;
    static constexpr int kDeleteRow = 32773;
    static constexpr int kDeleteToLast = 32777;
    static constexpr int kDeleteFromFirst = 32778;
    static constexpr int kSortAscending = 32771;
    static constexpr int kSortDescending = 32772;

    // `rows` must outlive the dialog. The report goes to `out`; a CSV file
    // that cannot be written is reported on `diagnostics`.
    SubSuperSolutionDialog(const std::vector<SubSuperRow>& rows, std::string outcome, std::ostream& out,
                           std::ostream& diagnostics);

    const ui::GridControl& table() const;
    ui::GridControl& table();

    void onInitDialog() override;
    void onCommand(int id) override;
    void onSize(int cx, int cy) override;
    // "Send to Output": writes the report of what the grid holds and closes.
    void onOK() override;

private:
    // Fills the grid from the rows in their order, restoring deleted ones.
    void resetData();
    void saveCsv();
    void deleteRows(int command);
    void sortFocusColumn(bool ascending);

    const std::vector<SubSuperRow>& rows_;
    std::string outcome_;
    std::ostream& out_;
    std::ostream& diagnostics_;
    ui::LayoutHelper layout_;
};

}  // namespace setcalc
