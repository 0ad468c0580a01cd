// The truth table editor (dialog 102) with its grid cell that shows
// cumulative percentages, and the "Delete and Code" dialog 135 it opens.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "core/data_set.h"
#include "ui/dialog.h"
#include "ui/grid.h"
#include "ui/layout.h"

namespace setcalc {

// The number cell. While the grid is sorted by its column in descending
// order it shows its count followed by the cumulative percentage of the rows
// down to it; its stored text stays the count alone.
class CumulativePercentageCell : public ui::GridCell {
public:
    // `total` is the sum of the counts as filled; it must outlive the cell.
    explicit CumulativePercentageCell(const std::int64_t& total) : total_(&total) {}
    std::string displayText(const ui::GridControl& grid, int row, int column) const override;

private:
    const std::int64_t* total_;
};

// Dialog 135: delete the rows with fewer cases than a threshold and code the
// outcome of the others by their raw consistency.
class DeleteAndCodeDialog : public ui::Dialog {
public:
    static constexpr int kResource = 135;
    static constexpr int kNumber = 1013;
    static constexpr int kConsistency = 1014;
    static constexpr int kLabel = 1016;

    DeleteAndCodeDialog(std::string label, double numberThreshold, double consistencyThreshold);

    double numberThreshold() const { return number_; }
    double consistencyThreshold() const { return consistency_; }

    void onInitDialog() override;
    // Converts both boxes; a box that does not hold one decimal number keeps
    // the dialog open with a message.
    void onOK() override;

private:
    std::string label_;
    double number_;
    double consistency_;
};

// Dialog 102 "Edit Truth Table".
class TruthTableDialog : public ui::Dialog {
public:
    static constexpr int kResource = 102;
    static constexpr int kGrid = 1005;
    static constexpr int kSpecifyAnalysis = 1011;
    static constexpr int kStandardAnalyses = 1017;
    static constexpr int kSaveCsv = 32779;
    static constexpr int kResetData = 32781;
    static constexpr int kDeleteRow = 32773;
    static constexpr int kDeleteRowKey = 32782;
    static constexpr int kDeleteToLast = 32777;
    static constexpr int kDeleteFromFirst = 32778;
    static constexpr int kDeleteAndCode = 32780;
    static constexpr int kSortAscending = 32771;
    static constexpr int kSortDescending = 32772;
    static constexpr int kAbout = 16;

    // Shows the truth table of `data`, which must outlive the dialog.
    explicit TruthTableDialog(const DataSet& data);

    // Set when the dialog ends with OK.
    double frequencyCutoff() const { return frequencyCutoff_; }
    double consistencyCutoff() const { return consistencyCutoff_; }
    // True when it was left with "Standard Analyses".
    bool standardAnalyses() const { return standardAnalyses_; }

    const ui::GridControl& table() const;
    ui::GridControl& table();
    int numberColumn() const { return numberColumn_; }
    int outcomeColumn() const { return outcomeColumn_; }
    int rawColumn() const { return rawColumn_; }

    void onInitDialog() override;
    void onCommand(int id) override;
    void onSize(int cx, int cy) override;
    // Enter does not accept the table: only the two analysis buttons do.
    void onOK() override {}

private:
    void resetData();
    void writeHeader();
    void saveCsv();
    void deleteRows(int command);
    void sortFocusColumn(bool ascending);
    void deleteAndCode();
    void standardAnalysesChosen();
    // Why the table cannot be accepted: no rows, or the first cell (row by
    // row, the number column before the outcome) that is not a case count or
    // an outcome code; "" when it can.
    std::string refusal() const;
    // Ends the dialog with the cutoffs, unless refusal() shows a message.
    void accept(bool standard);
    // Redraws and moves the focus to data row 1 of `column`.
    void refocus(int column);

    const DataSet& data_;
    int conditions_;
    int numberColumn_;
    int outcomeColumn_;
    int rawColumn_;
    double frequencyCutoff_ = 0.0;
    double consistencyCutoff_ = 0.0;
    bool standardAnalyses_ = false;
    // Sum of the number column as last filled; the percentages refer to it.
    std::int64_t cumulativeTotal_ = 0;
    ui::LayoutHelper layout_;
};

}  // namespace setcalc
