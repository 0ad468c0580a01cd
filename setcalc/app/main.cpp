// setcalc: the analysis engine a front end drives over standard input/output.
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "engine/engine_app.h"
#include "ui/script_toolkit.h"

namespace {

const char* const kUsage =
    "usage: setcalc [--script FILE]\n"
    "\n"
    "Reads commands from standard input, one per line, and writes replies to\n"
    "standard output; diagnostics go to standard error.\n"
    "\n"
    "  --script FILE  answer every dialog from FILE, one user action per line\n"
    "  -h, --help     show this text\n"
    "  --version      show the version\n"
    "\n"
    "The protocol, the command language and the dialog script are described in\n"
    "setcalc(1) (\"man setcalc\"). To analyse a CSV file in one command, use\n"
    "setcalc-analyse(1).\n";

}  // namespace

int main(int argc, char** argv) {
    std::optional<std::string> scriptPath;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
            scriptPath = argv[++i];
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << kUsage;
            return 0;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::cout << "setcalc Version 1.0\n";
            return 0;
        } else {
            std::cerr << "setcalc: unknown argument \"" << argv[i] << "\"\n" << kUsage;
            return 2;
        }
    }

    std::ios::sync_with_stdio(false);
    std::unique_ptr<setcalc::ui::Toolkit> toolkit;
    setcalc::ui::ScriptToolkit* script = nullptr;
    if (scriptPath) {
        std::string error;
        const std::optional<std::string> text = setcalc::ui::ScriptToolkit::readScriptFile(*scriptPath, error);
        if (!text) {
            std::cerr << "setcalc: " << error << "\n";
            return 2;
        }
        auto scripted = std::make_unique<setcalc::ui::ScriptToolkit>(*text, std::cerr);
        script = scripted.get();
        toolkit = std::move(scripted);
    } else {
        toolkit = std::make_unique<setcalc::ui::NoUserToolkit>(std::cerr);
    }

    bool inputFailed = false;
    {
        setcalc::EngineApp app(std::cin, std::cout, std::cerr, *toolkit);
        app.run();
        inputFailed = app.inputFailed();
    }
    std::cout.flush();
    if (script != nullptr) {
        script->finish();
        if (script->failed()) return 1;
    }
    return std::cout.good() && !inputFailed ? 0 : 1;
}
