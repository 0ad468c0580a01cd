// Dialog 100 "About setcalc".
#include "analysis/about_dialog.h"

namespace setcalc {

// Static text takes id -1; only the OK button carries a control id.
AboutDialog::AboutDialog() : ui::Dialog(kResource, "About setcalc") {
    addControl<ui::StaticText>(-1, "setcalc Version 1.0");
    addControl<ui::PushButton>(ui::kIdOk, "OK");
}

}  // namespace setcalc
