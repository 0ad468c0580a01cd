// The classic command engine's entry point.
#include "classic/classic_engine.h"

#include "classic/classic_commands.h"
#include "classic/words.h"

namespace setcalc::classic {

ClassicEngine::ClassicEngine(LineReader& input, std::ostream& out, std::ostream& diagnostics)
    : input_(input), out_(out), diagnostics_(diagnostics) {}

void ClassicEngine::executeClassicCommand(const std::string& line) {
    std::string rest = line;
    // takeWord removes the first word from `rest`; what remains is the argument text the handler
    // gets.
    const std::string keyword = upperCase(takeWord(rest));
    const CommandHandler handler = findCommand(keyword);
    // An empty line or an unknown word does nothing and writes nothing.
    if (handler == nullptr) return;
    CommandContext context(state_, keyword, std::move(rest), input_, out_, diagnostics_);
    handler(context);
}

}  // namespace setcalc::classic
