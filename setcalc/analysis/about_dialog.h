// Dialog 100, the About box of the truth table editor's system menu.
#pragma once

#include "ui/dialog.h"

namespace setcalc {

class AboutDialog : public ui::Dialog {
public:
    static constexpr int kResource = 100;
    AboutDialog();
};

}  // namespace setcalc
