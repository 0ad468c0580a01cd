// Handlers of the necessity and sufficiency analyses; see pelmo_commands.h.
#include "classic/pelmo_commands.h"

#include <cstdint>
#include <string>

#include "classic/necessity_test.h"
#include "classic/sufficiency.h"

namespace setcalc::classic {

namespace {

// The necessity test on the current result; false, with the stopped flag
// set, when it found no case to test.
bool necessityTest(CommandContext& context, MinResult& result) {
    context.state.stopped = !runNecessityTest(result, context.out);
    if (context.state.stopped) context.diagnose("stopped: no case to test");
    return !context.state.stopped;
}

// The option words "ASSUME", "VERBOSE" and "YHAT", in any order; other words
// are passed over.
SufficiencyOptions readOptions(CommandContext& context, bool yhatAllowed) {
    SufficiencyOptions options;
    for (std::string word = context.nextUpperWord(); !word.empty(); word = context.nextUpperWord()) {
        if (word == "ASSUME") options.assume = true;
        if (word == "VERBOSE") options.verbose = true;
        if (word == "YHAT" && yhatAllowed) options.yhat = true;
    }
    return options;
}

// The analysis visits 3^n - 1 candidate terms: 43 million at this limit,
// 69 trillion at the table's limit of 29 conditions.
constexpr std::uint32_t kSufficiencyConditionLimit = 16;

// The sufficiency analysis on the current result; false, with the stopped
// flag set, when its terms do not fit in memory or are too many to visit.
bool sufficiencyAnalysis(CommandContext& context, MinResult& result, const SufficiencyOptions& options) {
    if (result.table->conditions > kSufficiencyConditionLimit) {
        context.state.stopped = true;
        context.diagnose("stopped: " + std::to_string(result.table->conditions) +
                         " conditions; the sufficiency analysis takes at most " +
                         std::to_string(kSufficiencyConditionLimit) + " (3^n - 1 candidate terms)");
        if (context.state.frontEndMode) context.out << "^showResults\n";
        return false;
    }
    MemoryBudget budget = MemoryBudget::forThisMachine();
    Progress progress(&context.diagnostics, context.keyword);
    if (runSufficiencyAnalysis(result, options, budget, &progress)) return true;
    context.state.stopped = true;
    context.out << kPelmoTooLargeMessage << "\n\n";
    context.diagnose("stopped: the candidate terms do not fit in memory");
    if (context.state.frontEndMode) context.out << "^showResults\n";
    return false;
}

}  // namespace

void commandPelmo(CommandContext& context) {
    MinResult* result = context.requireResult();
    if (result == nullptr) return;
    const SufficiencyOptions options = readOptions(context, true);
    if (!necessityTest(context, *result)) {
        if (context.state.frontEndMode) context.out << "^showResults\n";
        return;
    }
    printNecessityReport(context.out, *result);
    if (sufficiencyAnalysis(context, *result, options)) printSufficiencyReport(context.out, *result, options);
}

void commandPelmoSC(CommandContext& context) {
    MinResult* result = context.requireResult();
    if (result == nullptr) return;
    const SufficiencyOptions options = readOptions(context, true);
    context.state.stopped = false;
    if (sufficiencyAnalysis(context, *result, options)) printSufficiencyReport(context.out, *result, options);
}

void commandPelmoSCB(CommandContext& context) {
    MinResult* result = context.requireResult();
    if (result == nullptr) return;
    const SufficiencyOptions options = readOptions(context, true);
    printSufficiencyReport(context.out, *result, options);
}

void commandPelmoSelSATK(CommandContext& context) {
    MinResult* result = context.requireResult();
    if (result == nullptr) return;
    const SufficiencyOptions options = readOptions(context, false);
    if (result->casesTested == 0 && !result->table->fuzzy) return;
    context.state.stopped = false;
    if (sufficiencyAnalysis(context, *result, options)) printSolutionBlock(context.out, *result);
}

void commandPelmoNC(CommandContext& context) {
    MinResult* result = context.requireResult();
    if (result == nullptr) return;
    if (!necessityTest(context, *result) && context.state.frontEndMode) context.out << "^showResults\n";
}

void commandPelmoNCB(CommandContext& context) {
    if (MinResult* result = context.requireResult()) printNecessityReport(context.out, *result);
}

void commandPelmoSelNCTK(CommandContext& context) {
    MinResult* result = context.requireResult();
    if (result == nullptr) return;
    if (necessityTest(context, *result)) {
        printNecessaryConditionBlock(context.out, *result);
    } else {
        context.out << "^showResults\n";
    }
}

}  // namespace setcalc::classic
