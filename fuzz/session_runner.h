// Shared by the session targets: a whole session of the command loop, with
// the classic interpreter behind it and dialogs answered by the headless
// script backend, run in a scratch folder so that the files it writes stay there.
#pragma once

#include <sstream>
#include <string>
#include <string_view>

#include "engine/engine_app.h"
#include "scratch_folder.h"
#include "ui/script_toolkit.h"

namespace setcalc::fuzz {

// In a fuzz input, the line that ends the session and starts its dialog script.
inline constexpr std::string_view kScriptMarker = "=== script\n";

// Runs `input` as standard input of one session; dialogs are answered by `script`.
inline void runSession(const std::string& input, const std::string& script) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream diagnostics;
    ui::ScriptToolkit toolkit(script, diagnostics);
    {
        EngineApp app(in, out, diagnostics, toolkit);
        app.run();
    }
    toolkit.finish();
    clearScratchFolder();
}

// Splits a fuzz input at the script marker: the session, then the script.
inline void runSessionInput(std::string_view data) {
    const std::size_t marker = data.find(kScriptMarker);
    if (marker == std::string_view::npos) {
        runSession(std::string(data), "");
        return;
    }
    runSession(std::string(data.substr(0, marker)), std::string(data.substr(marker + kScriptMarker.size())));
}

}  // namespace setcalc::fuzz
