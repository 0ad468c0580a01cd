// Handlers of the table intersection and union; see table_set_commands.h.
#include "classic/table_set_commands.h"

#include <string>
#include <vector>

#include "classic/table_sets.h"
#include "classic/words.h"

namespace setcalc::classic {

namespace {

// True when the rest, past its separators, starts with "/": the operands end
// there. Looking past the separators keeps a doubled blank before the "/"
// from letting the class words be read as table numbers.
bool atSlash(const std::string& rest) {
    for (char c : rest) {
        if (!isSeparator(c)) return c == '/';
    }
    return false;
}

// Fills the operand list from the words of the rest: numbers of earlier
// tables (the current one is never an operand). Other words are skipped with
// a diagnostic. False, after a diagnostic, when more than the list holds
// were named.
bool readOperands(CommandContext& context, bool stopAtSlash) {
    ClassicState& state = context.state;
    state.operands.clear();
    while (!context.rest.empty() && !(stopAtSlash && atSlash(context.rest))) {
        const std::string word = context.nextWord();
        if (word.empty()) continue;
        std::uint32_t number = 0;
        if (parseWholeNumber(word, number) != NumberStatus::Ok || number < 1 || number >= state.tables.size()) {
            context.diagnose("skipped \"" + word + "\": not the number of an earlier table");
            continue;
        }
        if (state.operands.size() == kListCapacity) {
            context.diagnose("ignored: more than 64 tables named");
            return false;
        }
        state.operands.push_back(state.tables[number - 1].get());
    }
    return true;
}

// The target and operands, checked: a crisp current table, at least
// `needed` operands, all crisp and of one number of conditions, which the
// target's own rows (if any) share. Empty, after a diagnostic, otherwise.
std::vector<const ClassicTable*> checkedOperands(CommandContext& context, ClassicTable& target, std::size_t needed) {
    const std::vector<ClassicTable*>& operands = context.state.operands;
    auto numberOf = [&](const ClassicTable* table) {
        for (std::size_t i = 0; i < context.state.tables.size(); ++i) {
            if (context.state.tables[i].get() == table) return std::to_string(i + 1);
        }
        return std::string("?");
    };
    if (target.fuzzy) {
        context.diagnose("ignored: the current table is fuzzy (TTABLE makes a crisp one)");
        return {};
    }
    if (operands.size() < needed) {
        context.diagnose(std::string("ignored: needs ") + (needed == 1 ? "a table" : "two tables") +
                         " named by number, other than the current one");
        return {};
    }
    for (const ClassicTable* operand : operands) {
        if (operand->fuzzy) {
            context.diagnose("ignored: table " + numberOf(operand) + " is fuzzy");
            return {};
        }
        if (operand->conditions != operands.front()->conditions) {
            context.diagnose("ignored: tables " + numberOf(operands.front()) + " and " + numberOf(operand) +
                             " differ in their number of conditions (" + std::to_string(operands.front()->conditions) +
                             " and " + std::to_string(operand->conditions) + ")");
            return {};
        }
    }
    if (!target.crispRows.empty() && target.conditions != operands.front()->conditions) {
        context.diagnose("ignored: the current table's rows and table " + numberOf(operands.front()) +
                         " differ in their number of conditions (" + std::to_string(target.conditions) + " and " +
                         std::to_string(operands.front()->conditions) + ")");
        return {};
    }
    return {operands.begin(), operands.end()};
}

}  // namespace

void commandIntersect(CommandContext& context) {
    ClassicTable* target = context.requireTable();
    if (target == nullptr) return;
    ClassicState& state = context.state;
    for (std::string& word : state.classWords) word.clear();
    if (!readOperands(context, true)) return;
    context.upperRest();
    for (std::string word = context.nextWord(); !word.empty(); word = context.nextWord()) {
        if (word == "0MAT")
            state.classWords[0] = context.nextWord();
        else if (word == "1MAT")
            state.classWords[1] = context.nextWord();
        else if (word == "-MAT")
            state.classWords[2] = context.nextWord();
    }
    const std::vector<const ClassicTable*> operands = checkedOperands(context, *target, 2);
    if (operands.empty()) return;
    if (state.classWords[0].empty()) {
        context.diagnose("ignored: no class letters after 0MAT");
        return;
    }
    if (!intersectTables(*target, operands, state.classWords[0], state.classWords[1], state.classWords[2]))
        context.diagnose("label cut to 80 characters");
}

void commandUnion(CommandContext& context) {
    ClassicTable* target = context.requireTable();
    if (target == nullptr) return;
    if (!readOperands(context, false)) return;
    const std::vector<const ClassicTable*> operands = checkedOperands(context, *target, 1);
    if (operands.empty()) return;
    if (!uniteTables(*target, operands)) context.diagnose("label cut to 80 characters");
}

}  // namespace setcalc::classic
