// Layouts of the selection dialogs and "Delete and Code": the list of all
// variables on the left, the move buttons between it and the lists they fill,
// "Run", "Reset" and "Cancel" along the bottom.
#include "ui/qt/dialog_templates.h"

namespace setcalc::ui {

namespace {

const std::vector<DialogTemplate>& templates() {
    static const std::vector<DialogTemplate> all = {
        // "Select Variables" of "subsuper"
        {132, {{1006}, {1009, 1012, 1010, 1013}, {1007, 1008}}, {}, {1, 1011, 2}},
        // "Select Variables" of "elim crisp"/"elim fuzzy"
        {140, {{1006}, {1009, 1012, 1010}, {1007, 1008}}, {1030, 1031}, {1, 1011, 2}},
        // "Select Variables" of "setcoincidence"
        {142, {{1006}, {1010, 1013}, {1008}}, {}, {1, 1011, 2}},
        // "Select Conditions": the terms of an expression, "--->", outcome and list
        {136, {{1021, 1025, 1022, 1026, 1024, 1027, 1023}, {1028}, {1019, 1020}}, {}, {1, 1011, 2}},
        // "Delete and Code"
        {135, {{1013, 1014}}, {}, {1, 2}},
    };
    return all;
}

}  // namespace

const DialogTemplate* findDialogTemplate(int resourceId) {
    for (const DialogTemplate& entry : templates()) {
        if (entry.resourceId == resourceId) return &entry;
    }
    return nullptr;
}

}  // namespace setcalc::ui
