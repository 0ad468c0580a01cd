// The reply each command registers for its open dialogs: what a backend that
// loses its display writes in the command's place. It must be the marker the
// command writes when that dialog is cancelled.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine_app.h"
#include "ui/script_toolkit.h"

namespace setcalc {
namespace {

// Notes the cancel reply in force whenever a dialog opens, nested ones included.
class RecordingToolkit : public ui::ScriptToolkit {
public:
    using ui::ScriptToolkit::ScriptToolkit;
    ui::DialogResult runModal(ui::Dialog& dialog) override {
        opened.emplace_back(dialog.resourceId(), cancelReply());
        return ui::ScriptToolkit::runModal(dialog);
    }
    std::vector<std::pair<int, std::string>> opened;
};

TEST(CancelReply, EveryDialogCarriesItsCommandsCancelMarker) {
    std::istringstream in(
        "elim crisp\ndata\nA,Y\n1,1\n0,0\nENDOFDATA\nlabels\nENDOFDATA\n"
        "intermediate\n"
        "subsuper\ndata\nA,Y\n1,1\n0,0\nENDOFDATA\n"
        "setcoincidence\ndata\nA,B\n1,1\n0,0\nENDOFDATA\nFile name.csv\n"
        "neccon\ndata\nA,Y\n1,1\n0,0\nENDOFDATA\n"
        "quit\n");
    const std::string script =
        "dialog 140\nclick 1010\nclick 1009\nclick 1\n"
        "dialog 102\nkey Ctrl+D\ndialog 135\nclick 1\nclick 1011\n"
        "dialog 139\nclick 2\n"
        "dialog 132\nclick 1010\nclick 1009\nclick 1\ndialog 141\nclick 2\n"
        "dialog 142\nclick 1010\nclick 1\n"
        "dialog 136\nclick 2\n";
    std::ostringstream out;
    std::ostringstream diagnostics;
    RecordingToolkit toolkit(script, diagnostics);
    EngineApp app(in, out, diagnostics, toolkit);
    app.run();
    toolkit.finish();
    ASSERT_FALSE(toolkit.failed()) << diagnostics.str();

    // "elim": CANCELED for the selection, the editor and what the editor
    // opens; "intermediate": CANCEL; "subsuper": CANCELED for the selection,
    // DONE for the table, which ends with DONE however it closes;
    // "setcoincidence" and "neccon": CANCELED.
    const std::vector<std::pair<int, std::string>> expected = {
        {140, "CANCELED\n"}, {102, "CANCELED\n"}, {135, "CANCELED\n"}, {139, "CANCEL\n"},
        {132, "CANCELED\n"}, {141, "DONE\n"},     {142, "CANCELED\n"}, {136, "CANCELED\n"},
    };
    EXPECT_EQ(toolkit.opened, expected);
    // Outside a command nothing is registered.
    EXPECT_EQ(toolkit.cancelReply(), "");
    // The cancelled dialogs did write those markers.
    const std::string replies = out.str();
    EXPECT_NE(replies.find("ENDOFDATA\nCONTINUE\nCANCEL\n"), std::string::npos) << replies;
    EXPECT_EQ(replies.substr(replies.size() - 14), "DONE\nCANCELED\n") << replies;
}

}  // namespace
}  // namespace setcalc
