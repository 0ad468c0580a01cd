// Test parameters and the shared tail test; see test_parameters.h.
#include "classic/test_parameters.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "classic/classic_stats.h"
#include "classic/words.h"

namespace setcalc::classic {

namespace {

// A proportion outside [0, 1] (NCPOPP -1 is stored as given) is no
// probability; the tails treat it as the nearest one.
double probability(double proportion) { return std::clamp(proportion, 0.0, 1.0); }

// Tests a count against the proportion with the normal approximation and a continuity correction
// of 1/(2m). For example, count 60 of 100 trials at proportion 0.5 gives w = 0.6, numerator 0.6 −
// 0.5 − 0.005 = 0.095, standard deviation 0.05 and z = 1.9. The z used is written back through
// `z`.
double normalTailP(std::uint32_t count, std::uint32_t trials, double proportion, double& z) {
    const double m = static_cast<double>(trials);
    const double w = static_cast<double>(count) / m;
    const double P = probability(proportion);
    // A share below the proportion is not pushed to a far negative z: it gets the tail at z = 0.
    if (w < P) {
        z = 0.0;
    } else {
        const double numerator = w - P - 1.0 / (2.0 * m);
        const double variance = P * (1.0 - P) / m;
        if (variance > 0.0) {
            z = numerator / std::sqrt(variance);
        } else {
            // No spread: the division gives a signed infinity, and Q of it
            // is the exact tail (1 for w = P = 1, 0 for any case at P = 0).
            z = numerator > 0.0 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
        }
    }
    return normalUpperTail(z);
}

// A null result makes every setter below return with nothing changed.
MinResult* resultFor(CommandContext& context) { return context.requireResult(); }

// Sets a real parameter from the next word, or says why it stays.
void setReal(CommandContext& context, double MinResult::*field, bool capAtOne) {
    MinResult* result = resultFor(context);
    if (result == nullptr) return;
    const std::string word = context.nextWord();
    double value = 0.0;
    if (!parseReal(word, value)) {
        context.diagnose(word.empty() ? "ignored: a number is missing" : "ignored: \"" + word + "\" is not a number");
        return;
    }
    // The cap affects only values of 1 or more. A negative value is kept as given, and the tails
    // clamp it later.
    result->*field = capAtOne && value >= 1.0 ? 1.0 : value;
}

void setWhole(CommandContext& context, std::uint32_t MinResult::*field) {
    MinResult* result = resultFor(context);
    if (result == nullptr) return;
    const std::string word = context.nextWord();
    std::uint32_t value = 0;
    // Each status ends the call. On any failure the field keeps its old value.
    switch (parseWholeNumber(word, value)) {
        case NumberStatus::Ok:
            result->*field = value;
            return;
        case NumberStatus::Empty:
            context.diagnose("ignored: a number is missing");
            return;
        case NumberStatus::Overflow:
            context.diagnose("ignored: \"" + word + "\" is too large");
            return;
        case NumberStatus::NotADigit:
            context.diagnose("ignored: \"" + word + "\" is not a whole number");
            return;
    }
}

void setKind(CommandContext& context, TestKind MinResult::*field) {
    MinResult* result = resultFor(context);
    if (result == nullptr) return;
    const std::string word = context.nextUpperWord();
    // Any other word, an empty one included, selects Probabilistic.
    result->*field = word == "STRICT" ? TestKind::Veristic : word == "BOTH" ? TestKind::Both : TestKind::Probabilistic;
}

}  // namespace

// Up to kBinomialLimit trials the exact binomial tail is used, and `normal` and `z` keep their
// defaults. Past that limit the normal tail is used, and the z behind it is recorded.
TailTest tailTest(std::uint32_t count, std::uint32_t trials, double proportion) {
    TailTest test;
    if (trials <= kBinomialLimit) {
        test.p = binomialUpperTail(probability(proportion), count, trials);
        return test;
    }
    test.normal = true;
    test.p = normalTailP(count, trials, proportion, test.z);
    return test;
}

// Fills one row per trial count from 0 to kBinomialLimit, with counts from 0 to m + 1. The extra
// column serves every count above the trial count.
TailTable::TailTable(double proportion) : proportion_(proportion) {
    const double P = probability(proportion);
    for (std::uint32_t m = 0; m <= kBinomialLimit; ++m)
        for (std::uint32_t k = 0; k <= m + 1; ++k) binomial_[m][k] = binomialUpperTail(P, k, m);
}

double TailTable::p(std::uint32_t count, std::uint32_t trials) const {
    // Clamping the count to trials + 1 keeps the index inside the row filled for that trial count.
    if (trials <= kBinomialLimit) return binomial_[trials][std::min(count, trials + 1)];
    double z = 0.0;
    return normalTailP(count, trials, proportion_, z);
}

// Only the population proportions are capped. The alpha levels are stored exactly as given.
void commandNCAlpha(CommandContext& context) { setReal(context, &MinResult::necessityLevel, false); }
void commandSCAlpha(CommandContext& context) { setReal(context, &MinResult::sufficiencyLevel, false); }
void commandNCPopP(CommandContext& context) { setReal(context, &MinResult::necessityProportion, true); }
void commandSCPopP(CommandContext& context) { setReal(context, &MinResult::sufficiencyProportion, true); }
void commandNCStrictN(CommandContext& context) { setWhole(context, &MinResult::necessityMinimum); }
void commandSCStrictN(CommandContext& context) { setWhole(context, &MinResult::sufficiencyMinimum); }
void commandNCTest(CommandContext& context) { setKind(context, &MinResult::necessityKind); }
void commandSCTest(CommandContext& context) { setKind(context, &MinResult::sufficiencyKind); }

// Each word names a condition, with a leading "~" for its absence. The first condition of that
// name gets its bit in excludedAbsent or excludedPresent. Words that name no condition are skipped
// without a diagnostic.
void commandNCExclude(CommandContext& context) {
    MinResult* result = resultFor(context);
    if (result == nullptr) return;
    const ClassicTable& table = *result->table;
    for (std::string word = context.nextWord(); !word.empty(); word = context.nextWord()) {
        // The loop stops on an empty word, so word[0] always exists here.
        const bool negated = word[0] == '~';
        const std::string name = negated ? word.substr(1) : word;
        for (std::uint32_t i = 0; i < table.conditions; ++i) {
            if (table.conditionName(i) != name) continue;
            (negated ? result->excludedAbsent : result->excludedPresent) |= CondSet{1} << i;
            break;
        }
    }
}

// Reads one token per condition, in order, separated by blanks or "*". Only a leading "~" matters:
// it sets the condition's bit in zeros, and any other token sets it in ones. Names are never
// compared. For example, "A ~B*C" with three conditions gives ones {0, 2} and zeros {1}. Once the
// text runs out, the remaining conditions count as present.
Configuration parseExcludedConfiguration(const std::string& text, std::uint32_t conditions) {
    Configuration configuration;
    std::size_t at = 0;
    auto separator = [](char c) { return c == ' ' || c == '*'; };
    for (std::uint32_t i = 0; i < conditions; ++i) {
        while (at < text.size() && separator(text[at])) ++at;
        const bool negated = at < text.size() && text[at] == '~';
        while (at < text.size() && !separator(text[at])) ++at;
        (negated ? configuration.zeros : configuration.ones) |= std::uint32_t{1} << i;
    }
    return configuration;
}

void commandSAExclude(CommandContext& context) {
    MinResult* result = resultFor(context);
    if (result == nullptr) return;
    const Configuration configuration = parseExcludedConfiguration(context.rest, result->table->conditions);
    PrimeImplicant excluded;
    excluded.ones = configuration.ones;
    excluded.zeros = configuration.zeros;
    // `literals` is the table's number of conditions, so the excluded implicant fixes every
    // condition.
    excluded.literals = result->table->conditions;
    result->excludedAssumptions.push_back(excluded);
}

}  // namespace setcalc::classic
