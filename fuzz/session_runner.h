// Shared by the session targets: a whole session of the command loop, with
// the classic interpreter behind it and dialogs answered by the headless
// script backend, run in a scratch folder so that the files it writes stay there.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/engine_app.h"
#include "scratch_folder.h"
#include "ui/script_toolkit.h"

namespace setcalc::fuzz {

// In a fuzz input, the line that ends the session and starts its dialog script.
inline constexpr std::string_view kScriptMarker = "=== script\n";

// The commands that write a file by the name they are given (the dialog
// script's save-file answer is "file NAME").
inline bool writesAFile(const std::string& keyword, bool script) {
    static const char* const kWriters[] = {"WRITE", "MFFOUT", "PLOT", "STATA", "JACAL"};
    if (script) return keyword == "FILE";
    for (const char* writer : kWriters)
        if (keyword == writer) return true;
    return false;
}

// Files are written only in the scratch folder: in a line that writes a file,
// every slash becomes an underscore, so that no name reaches another folder.
inline std::string confineFileNames(std::string text, bool script) {
    const auto separator = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == '='; };
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::size_t word = start;
        while (word < end && separator(text[word])) ++word;
        std::size_t wordEnd = word;
        std::string keyword;
        while (wordEnd < end && !separator(text[wordEnd]))
            keyword += static_cast<char>(std::toupper(static_cast<unsigned char>(text[wordEnd++])));
        if (writesAFile(keyword, script))
            std::replace(text.begin() + static_cast<std::ptrdiff_t>(wordEnd),
                         text.begin() + static_cast<std::ptrdiff_t>(end), '/', '_');
        start = end + 1;
    }
    return text;
}

// Runs `input` as standard input of one session; dialogs are answered by
// `script`. Files are written in the scratch folder only.
inline void runSession(const std::string& sessionInput, const std::string& scriptInput) {
    const std::string input = confineFileNames(sessionInput, false);
    const std::string script = confineFileNames(scriptInput, true);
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
