// Handlers of minimisation; see minimise_commands.h.
#include "classic/minimise_commands.h"

#include <memory>

#include "classic/minimiser.h"
#include "classic/solution_report.h"

namespace setcalc::classic {

namespace {

constexpr std::size_t kMatrixLettersCapacity = 80;

// Sets one matrix of the current result from the class letters of the rest of
// the line; an empty rest leaves the matrix as it was.
void setMatrix(CommandContext& context, std::string MinResult::*letters, std::uint32_t MinResult::*classes) {
    MinResult* result = context.requireResult();
    if (result == nullptr || context.rest.empty()) return;
    std::string chosen;
    std::uint32_t set = 0;
    for (char c : context.rest) {
        char letter = 0;
        std::uint32_t codeClass = 0;
        switch (c) {
            case '-':
            case '2':
                letter = '-', codeClass = kClassDontCare;
                break;
            case '0':
                letter = '0', codeClass = kClass0;
                break;
            case '1':
                letter = '1', codeClass = kClass1;
                break;
            case '3':
            case 'C':
            case 'c':
                letter = 'C', codeClass = kClassContradiction;
                break;
            case '4':
            case 'L':
            case 'l':
                letter = 'L', codeClass = kClassRemainder;
                break;
            default:
                continue;
        }
        set |= 1u << codeClass;
        if (chosen.size() < kMatrixLettersCapacity) chosen += letter;
    }
    result->*letters = chosen;
    result->*classes = set;
}

}  // namespace

void commandMinimize(CommandContext& context) {
    ClassicTable* table = context.requireTable();
    if (table == nullptr) return;
    ClassicState& state = context.state;
    if (state.results.size() >= kListCapacity) {
        context.diagnose("ignored: the result list is full (64 results; CLEARALL empties it)");
        return;
    }
    state.results.push_back(std::make_unique<MinResult>(table));
}

void commandZeroMatrix(CommandContext& context) {
    setMatrix(context, &MinResult::zeroMatrixLetters, &MinResult::zeroMatrixClasses);
}

void commandOneMatrix(CommandContext& context) {
    setMatrix(context, &MinResult::oneMatrixLetters, &MinResult::oneMatrixClasses);
}

void commandDontCareMatrix(CommandContext& context) {
    setMatrix(context, &MinResult::dontCareMatrixLetters, &MinResult::dontCareMatrixClasses);
}

void commandQM(CommandContext& context) {
    MinResult* result = context.requireResult();
    if (result == nullptr) return;
    ClassicState& state = context.state;
    std::ostream& out = context.out;
    result->truthTableMode = state.truthTableMode;
    state.stopped = false;
    MemoryBudget budget = MemoryBudget::forThisMachine();
    Progress progress(&context.diagnostics, "QM");
    std::optional<PiChart> chart;
    result->allPrimes.clear();
    result->allPrimesKnown = false;
    if (std::optional<MinimiserOutput> found =
            findResultPrimes(*result, out, context.diagnostics, budget, &progress, true)) {
        chart = buildChart(*result, std::move(*found), budget, &progress);
        if (!chart) reportStop(out, *result, kTooLargeMessage);
    }
    if (!chart) {
        state.stopped = true;
        context.diagnose("stopped without a solution");
        if (state.frontEndMode) out << "^showResults\n";
        return;
    }
    // The chart's rows are every prime implicant, in the minimiser's order,
    // or the minimiser left some out and "QMMODELS" finds them when asked;
    // it reads them once the chart is done with them.
    const auto keepPrimes = [&] {
        if (!chart->everyPrime) return;
        result->allPrimes = std::move(chart->implicants);
        result->allPrimesKnown = true;
    };
    // Only the front end can answer a chart; elsewhere "PICHART" is not even read.
    if (state.frontEndMode && context.nextUpperWord() == "PICHART") {
        const bool asked = writeChartForFrontEnd(*chart, out, &progress);
        keepPrimes();
        if (asked) return;
    } else {
        selectImplicants(*chart, &progress);
        keepPrimes();
    }
    chart.reset();
    printCrispSolution(out, *result);
}

void commandPrintCrispSol(CommandContext& context) {
    if (MinResult* result = context.requireResult()) printCrispSolution(context.out, *result);
}

void commandAddPrime(CommandContext& context) {
    MinResult* result = context.requireResult();
    if (result == nullptr) return;
    PrimeImplicant implicant;
    implicant.selectionMark = kMarkEssential;
    implicant.literals = 0;
    const std::string& pattern = context.rest;
    // Characters beyond the number of conditions are ignored.
    for (std::uint32_t i = 0; i < result->table->conditions && i < pattern.size(); ++i) {
        if (pattern[i] == '1') implicant.ones |= CondSet{1} << i;
        if (pattern[i] == '0') implicant.zeros |= CondSet{1} << i;
    }
    result->addImplicant(implicant);
}

}  // namespace setcalc::classic
