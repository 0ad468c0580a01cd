// "QMMODELS"; see model_commands.h.
#include "classic/model_commands.h"

#include <chrono>
#include <limits>
#include <string>
#include <vector>

#include "classic/minimal_models.h"
#include "classic/minimiser.h"
#include "classic/solution_report.h"
#include "classic/words.h"

namespace setcalc::classic {

namespace {

constexpr const char* kModelsHeading = "*** MINIMAL MODELS ***";
constexpr const char* kNothingToCover = "No minimal model: the 1 Matrix is empty.";

void printModelsBlock(std::ostream& out, const MinResult& result, const MinimalModels& models) {
    out << kModelsHeading << "\n\n";
    if (models.status == ModelsStatus::NothingToCover) {
        out << kNothingToCover << "\n\n";
        return;
    }
    std::size_t number = 0;
    for (const std::vector<std::uint32_t>& model : models.models) {
        out << 'M' << ++number << ':';
        const char* joiner = " ";
        for (std::uint32_t position : model) {
            const TermMasks& term = result.allPrimes[position];
            out << joiner << termText(term.ones, term.zeros, *result.table);
            joiner = " + ";
        }
        out << '\n';
    }
    out << '\n';
}

}  // namespace

void commandQMModels(CommandContext& context) {
    MinResult* result = context.requireResult();
    if (result == nullptr) return;
    std::size_t limit = kDefaultModelLimit;
    const std::string limitWord = context.nextWord();
    if (!limitWord.empty()) {
        std::uint32_t value = 0;
        if (parseWholeNumber(limitWord, value) != NumberStatus::Ok) {
            context.diagnose("ignored: the limit \"" + limitWord + "\" is not a whole number");
            return;
        }
        // 0 lifts the limit, as for the row limit of "PRINT".
        limit = value == 0 ? std::numeric_limits<std::size_t>::max() : value;
    }

    // The chart's columns: the table rows of the 1 matrix classes.
    std::vector<TermMasks> columns;
    for (const ConfigRow& row : result->table->crispRows) {
        if (((result->oneMatrixClasses >> row.codeClass) & 1u) != 0) columns.push_back({row.ones, row.zeros});
    }
    MinimalModels models;
    if (columns.empty()) {
        models.status = ModelsStatus::NothingToCover;
    } else if (!result->allPrimesKnown && !result->allPrimesInput) {
        context.diagnose("ignored: no prime implicants (QM on the current result finds them)");
        return;
    } else {
        if (!result->allPrimesKnown) {
            MemoryBudget budget = MemoryBudget::forThisMachine();
            Progress primesProgress(&context.diagnostics, "QMMODELS");
            if (!findAllPrimes(*result, budget, &primesProgress)) {
                context.diagnose("ignored: the prime implicants of the last QM do not fit in memory");
                return;
            }
        }
        const ImplicantClasses chart = classesOfTerms(result->allPrimes, columns);
        // Quiet for the first two seconds, then a line a second at most.
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        Clock::time_point lastLine = start;
        const auto progress = [&](const ModelsProgress& at) {
            const Clock::time_point now = Clock::now();
            if (now - start < std::chrono::seconds(2) || now - lastLine < std::chrono::seconds(1)) return;
            lastLine = now;
            context.diagnose("searching covers of " + std::to_string(at.sizeTried) + " implicant classes: " +
                             std::to_string(at.nodes) + " nodes, " + std::to_string(at.coversFound) +
                             " covers so far");
        };
        models = findMinimalModels(chart, limit, progress);
        if (models.status == ModelsStatus::NoCover) {
            context.diagnose("ignored: a row of the 1 matrix is covered by no prime implicant of the last QM");
            return;
        }
        if (models.total > models.models.size()) {
            context.diagnose("showing the first " + std::to_string(models.models.size()) + " of " +
                             std::to_string(models.total) + " minimal models (the limit; 0 lifts it)");
        }
    }
    std::ostream& out = context.out;
    const bool frontEnd = context.state.frontEndMode;
    if (frontEnd) out << "!MinimalModels\n";
    printModelsBlock(out, *result, models);
    if (frontEnd) out << "@MinimalModels\n^showResults\n";
}

}  // namespace setcalc::classic
