// Where the graphical backend puts the controls of dialogs that carry no
// geometry of their own: columns side by side, rows below them, and the row
// of buttons along the bottom. Controls a template leaves out follow below.
#pragma once

#include <vector>

namespace setcalc::ui {

struct DialogTemplate {
    int resourceId = 0;
    // Control ids, top to bottom; a column of push buttons only is centred.
    std::vector<std::vector<int>> columns;
    std::vector<int> below;
    std::vector<int> buttons;
};

// The template of a dialog resource, or null.
const DialogTemplate* findDialogTemplate(int resourceId);

}  // namespace setcalc::ui
