// The "neccon" command.
#include "relations/necessary_conditions_command.h"

#include "relations/select_conditions_dialog.h"

namespace setcalc {

void runNecessaryConditionsCommand(DataSet& data, ui::Toolkit& toolkit, std::ostream& out) {
    SelectConditionsDialog dialog(data, out);
    const ui::CancelReplyScope cancelReply(toolkit, "CANCELED\n");
    // Run writes the report from inside the dialog's onOK, so only a result other than Ok writes
    // "CANCELED" here.
    if (dialog.doModal(toolkit) != ui::DialogResult::Ok) out << "CANCELED\n";
}

}  // namespace setcalc
