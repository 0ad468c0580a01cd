// The classic command engine's entry point.
#include "classic/classic_engine.h"

namespace setcalc::classic {

ClassicEngine::ClassicEngine(LineReader& input, std::ostream& out, std::ostream& diagnostics)
    : input_(input), out_(out), diagnostics_(diagnostics) {}

void ClassicEngine::executeClassicCommand(const std::string& line) {
    // The keyword interpreter is not built yet: every line is dropped without
    // output, as the engine does with any command it does not know.
    (void)line;
    (void)input_;
    (void)out_;
    (void)diagnostics_;
}

}  // namespace setcalc::classic
