// The argument helpers and checks of the classic engine's handlers.
#include "classic/command_context.h"

#include "classic/words.h"

namespace setcalc::classic {

std::string CommandContext::nextWord() { return takeWord(rest); }

std::string CommandContext::nextUpperWord() { return upperCase(takeWord(rest)); }

// Any status other than Ok gives nullopt. The word is taken from the rest either way, so a word
// that fails to parse is not offered again to a later call.
std::optional<std::uint32_t> CommandContext::nextWholeNumber() {
    std::uint32_t value = 0;
    if (parseWholeNumber(takeWord(rest), value) != NumberStatus::Ok) return std::nullopt;
    return value;
}

std::optional<double> CommandContext::nextReal() {
    double value = 0.0;
    if (!parseReal(takeWord(rest), value)) return std::nullopt;
    return value;
}

// Stores the upper-cased text back into rest, so any word taken after this call comes out
// upper-cased too.
const std::string& CommandContext::upperRest() {
    rest = upperCase(rest);
    return rest;
}

ClassicTable* CommandContext::requireTable() {
    ClassicTable* table = state.currentTable();
    if (table == nullptr) diagnose("ignored: no table yet (TTABLE or FUZZY makes one)");
    return table;
}

MinResult* CommandContext::requireResult() {
    MinResult* result = state.currentResult();
    if (result == nullptr) diagnose("ignored: no result yet (MINIMIZE makes one)");
    return result;
}

// requireTable and requireResult report through here, so their messages also carry the command
// word.
void CommandContext::diagnose(std::string_view message) {
    diagnostics << "setcalc: " << keyword << ": " << message << "\n";
}

}  // namespace setcalc::classic
