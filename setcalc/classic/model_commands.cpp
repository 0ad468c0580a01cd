// "QMMODELS"; see model_commands.h.
#include "classic/model_commands.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>
#include <vector>

#include "minimise/minimal_models.h"
#include "classic/minimiser.h"
#include "minimise/progress.h"
#include "classic/solution_report.h"
#include "classic/words.h"

namespace setcalc::classic {

namespace {

// The texts of the block that printModelsBlock prints.
constexpr const char* kModelsHeading = "*** MINIMAL MODELS ***";
constexpr const char* kNothingToCover = "No minimal model: the 1 Matrix is empty.";
constexpr const char* kTooLarge = "Not searched: the chart does not fit in the memory limit.";

// The size is rounded up to whole mebibytes: 1 byte gives "1 MiB", 1048577 bytes give "2 MiB" and
// 0 gives "0 MiB".
std::string mebibytes(std::size_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB"; }

// The block; a search that did not run to its end adds a paragraph saying
// how far it came.
void printModelsBlock(std::ostream& out, const MinResult& result, const MinimalModels& models,
                      const std::string& seconds) {
    out << kModelsHeading << "\n\n";
    // A chart with nothing to cover, or one too large to search, gets only one line under the
    // heading and no model list.
    if (models.status == ModelsStatus::NothingToCover) {
        out << kNothingToCover << "\n\n";
        return;
    }
    if (models.status == ModelsStatus::TooLarge) {
        out << kTooLarge << "\n\n";
        return;
    }
    std::size_t number = 0;
    for (const std::vector<std::uint32_t>& model : models.models) {
        // Models are numbered from M1. Each model is its primes' texts joined by " + ", with
        // positions indexing result.allPrimes; a model {0, 3} prints the first and fourth primes.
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
    if (models.stopped) out << "Search stopped at the time limit (" << seconds << " s).\n";
    // The size paragraph appears only when the search stopped or the size is not proven. An
    // unproven size gives the size found and the lower bound.
    if (models.stopped || !models.sizeProven) {
        if (models.sizeProven) {
            out << "Minimum size: " << models.size << " terms, proven.\n";
        } else {
            out << "Minimum size: not proven; these models have " << models.size
                << " terms, and no cover has fewer than " << models.lowerBound << ".\n";
        }
    }
    if (!models.countComplete) out << "Models: at least " << models.total << ".\n";
    // The closing blank line follows only when one of the paragraphs above was printed.
    if (models.stopped || !models.sizeProven || !models.countComplete) out << '\n';
}

// What the search is doing, as a progress line says it.
std::string modelsProgressLine(const ModelsProgress& at) {
    std::string line;
    // In Proving, sizeTried 0 means no cover has been found yet; any other value is the best cover
    // size so far.
    switch (at.step) {
        case ModelsProgress::Step::Searching:
            line = "searching for covers of size " + std::to_string(at.sizeTried);
            break;
        case ModelsProgress::Step::Counting:
            line = "counting the covers of size " + std::to_string(at.sizeTried);
            break;
        case ModelsProgress::Step::Proving:
            line = "proving the smallest cover size (" +
                   (at.sizeTried > 0 ? "best cover " + std::to_string(at.sizeTried) : std::string("no cover yet")) +
                   ", none below " + std::to_string(at.lowerBound) + ")";
            break;
    }
    // The part is named only when the search runs in more than one part. The cover count is left
    // out while proving.
    if (at.parts > 1) line += " in part " + std::to_string(at.part) + " of " + std::to_string(at.parts);
    line += ": " + progressCount(at.nodes) + " nodes";
    if (at.step != ModelsProgress::Step::Proving) line += ", " + progressCount(at.coversFound) + " covers so far";
    return line;
}

}  // namespace

void commandQMModels(CommandContext& context) {
    MinResult* result = context.requireResult();
    if (result == nullptr) return;
    // With no limit word, kDefaultModelLimit applies. A word that is not a whole number ends the
    // command with only a diagnostic.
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
    double seconds = 0.0;
    const std::string secondsWord = context.nextWord();
    // The time limit must parse as a real number, be non-negative and be at most 1e9 seconds;
    // !(seconds >= 0.0) also rejects a NaN.
    if (!secondsWord.empty() && (!parseReal(secondsWord, seconds) || !(seconds >= 0.0) || seconds > 1e9)) {
        context.diagnose("ignored: the time limit \"" + secondsWord + "\" is not a number of seconds");
        return;
    }
    MemoryBudget budget = MemoryBudget::forThisMachine();
    // The word is passed on only when its value is above 0, so 0 or no word means no time limit;
    // runQMModels parses the word again.
    runQMModels(context, *result, limit, seconds > 0.0 ? secondsWord : std::string(), budget);
}

void runQMModels(CommandContext& context, MinResult& result, std::size_t limit, const std::string& secondsWord,
                 const MemoryBudget& budget) {
    // The time limit counts from here: finding the chart is part of the work.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Progress progress(&context.diagnostics, context.keyword);
    double seconds = 0.0;
    // commandQMModels has already checked the word; a word that does not parse here counts as no
    // limit.
    if (!secondsWord.empty() && !parseReal(secondsWord, seconds)) seconds = 0.0;
    // The chart's columns: the table rows of the 1 matrix classes.
    std::vector<TermMasks> columns;
    for (const ConfigRow& row : result.table->crispRows) {
        if (((result.oneMatrixClasses >> row.codeClass) & 1u) != 0) columns.push_back({row.ones, row.zeros});
    }
    MinimalModels models;
    // An empty 1 matrix still prints the block with its one line. Missing primes, by contrast, end
    // the command with only a diagnostic.
    if (columns.empty()) {
        models.status = ModelsStatus::NothingToCover;
    } else if (!result.allPrimesKnown && !result.allPrimesInput) {
        context.diagnose("ignored: no prime implicants (QM on the current result finds them)");
        return;
    } else {
        if (!result.allPrimesKnown) {
            // findAllPrimes needs a budget it can change, and the one passed in is const, so it
            // gets a copy.
            MemoryBudget primesBudget = budget;
            if (!findAllPrimes(result, primesBudget, &progress)) {
                context.diagnose("ignored: the prime implicants of the last QM do not fit in memory");
                return;
            }
        }
        // The chart pairs every prime with the 1 matrix rows, so model positions index
        // result.allPrimes, as printModelsBlock reads them.
        const ImplicantClasses chart = classesOfTerms(result.allPrimes, columns);
        ModelsOptions options;
        options.limit = limit;
        options.budget = &budget;
        // The deadline counts from start, so time spent finding primes and building the chart
        // comes out of the limit. For example, a 10 s limit with 3 s spent leaves secondsLeft at
        // 7.
        if (seconds > 0.0) {
            const Clock::time_point deadline =
                start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
            options.stopNow = [deadline] { return Clock::now() >= deadline; };
            options.secondsLeft = seconds;
        }
        // The line is built inside a lambda, so report can skip building the text when it does not
        // print.
        options.progress = [&progress](const ModelsProgress& at) {
            progress.report([&at] { return modelsProgressLine(at); });
        };
        // The program's own clock gets what is left.
        if (seconds > 0.0)
            options.secondsLeft = std::max(0.0, seconds - std::chrono::duration<double>(Clock::now() - start).count());
        models = findMinimalModels(chart, options);
        // A chart with no cover ends the command with only a diagnostic. Otherwise at most one
        // message explains a chart too large to search, a stop at the time limit, an unfinished
        // count or a list cut by the limit, and the block is still printed.
        if (models.status == ModelsStatus::NoCover) {
            context.diagnose("ignored: a row of the 1 matrix is covered by no prime implicant of the last QM");
            return;
        }
        if (models.status == ModelsStatus::TooLarge) {
            context.diagnose("not searched: the chart of " + std::to_string(chart.columns) + " rows and " +
                             std::to_string(chart.count()) + " implicant classes needs " +
                             mebibytes(models.bytesNeeded) + ", more than the memory limit of " +
                             mebibytes(budget.limit()));
        } else if (models.stopped) {
            context.diagnose("stopped at the time limit of " + secondsWord + " s: " +
                             (models.sizeProven ? "the minimum size " + std::to_string(models.size) + " is proven, "
                                                : std::string("no proof yet that no cover has fewer than ") +
                                                      std::to_string(models.size) + " terms, ") +
                             "showing " + std::to_string(models.models.size()) + " of the covers found");
        } else if (!models.countComplete) {
            context.diagnose("showing " + std::to_string(models.models.size()) + " of at least " +
                             std::to_string(models.total) + " minimal models: counting stopped at its limit");
        } else if (models.total > models.models.size()) {
            context.diagnose("showing the first " + std::to_string(models.models.size()) + " of " +
                             std::to_string(models.total) + " minimal models (" +
                             (models.limitByMemory ? "the memory limit" : "the limit; 0 lifts it") + ")");
        }
    }
    std::ostream& out = context.out;
    const bool frontEnd = context.state.frontEndMode;
    // In front end mode, markers frame the block, and a request to show the results follows it.
    if (frontEnd) out << "!MinimalModels\n";
    printModelsBlock(out, result, models, secondsWord);
    if (frontEnd) out << "@MinimalModels\n^showResults\n";
}

}  // namespace setcalc::classic
