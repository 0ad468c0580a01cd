// Handlers of the necessity and sufficiency analyses; see pelmo_commands.h.
#include "classic/pelmo_commands.h"

#include "classic/necessity_test.h"

namespace setcalc::classic {

namespace {

// The necessity test on the current result; false, with the stopped flag
// set, when it found no case to test.
bool necessityTest(CommandContext& context, MinResult& result) {
    context.state.stopped = !runNecessityTest(result, context.out);
    if (context.state.stopped) context.diagnose("stopped: no case to test");
    return !context.state.stopped;
}

}  // namespace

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
