// Dialog 139 "Intermediate Solution": the user's directional expectations,
// one per condition.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/dialog.h"
#include "ui/layout.h"

namespace setcalc {

// Dialog 139 "Intermediate Solution": one row of three radio buttons per
// condition (present, absent, present or absent), created at initialisation.
class IntermediateSolutionDialog : public ui::Dialog {
public:
    static constexpr int kResource = 139;
    static constexpr int kFirstRadio = 2000;

    // The control id of the `choice`-th button (0 present, 1 absent, 2 either) of condition `row`.
    static constexpr int radioId(std::size_t row, int choice) {
        return kFirstRadio + 3 * static_cast<int>(row) + choice;
    }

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
    ui::LayoutHelper layout_;
};

}  // namespace setcalc
