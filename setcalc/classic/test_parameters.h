// Parameters of the necessity and sufficiency tests: their commands, and the
// tail test both tests share (binomial for few cases, normal beyond).
#pragma once

#include <cstdint>

#include "classic/command_context.h"

namespace setcalc::classic {

// Cases up to which the exact binomial tail is used; beyond, the normal one.
inline constexpr std::uint32_t kBinomialLimit = 30;

// The test statistic of `count` successes among `trials` against the test
// proportion: p is binom(proportion; count of trials) for up to 30 trials,
// otherwise Q(z) with z = (w - P - 1/(2m)) / sqrt(P(1 - P)/m), and z = 0 when
// w < P. A proportion of 0 or 1 (or beyond) has no spread: z is then the
// signed infinity the division gives, and p = Q(z) is 0 or 1, the exact tail.
struct TailTest {
    double z = 0.0;
    double p = 0.0;
    bool normal = false;  // z and p come from the normal approximation
};
TailTest tailTest(std::uint32_t count, std::uint32_t trials, double proportion);

// The binomial p values of one test proportion for up to 30 trials, worked
// out once, since the sufficiency analysis asks for them millions of times.
class TailTable {
public:
    explicit TailTable(double proportion);
    // The same as tailTest(count, trials, proportion).p.
    double p(std::uint32_t count, std::uint32_t trials) const;

private:
    double proportion_;
    double binomial_[kBinomialLimit + 1][kBinomialLimit + 2];
};

// "NCALPHA", "SCALPHA", "NCPOPP", "SCPOPP", "NCSTRICTN", "SCSTRICTN",
// "NCTEST", "SCTEST": set one parameter of the current result. A missing or
// malformed number changes nothing and is reported on the diagnostics stream.
void commandNCAlpha(CommandContext& context);
void commandSCAlpha(CommandContext& context);
void commandNCPopP(CommandContext& context);
void commandSCPopP(CommandContext& context);
void commandNCStrictN(CommandContext& context);
void commandSCStrictN(CommandContext& context);
void commandNCTest(CommandContext& context);
void commandSCTest(CommandContext& context);

// "NCEXCLUDE": adds the named conditions ("~" + name for the negated sign) to
// the excluded sets of the current result.
void commandNCExclude(CommandContext& context);

// "SAEXCLUDE": appends one configuration, given word by word in condition
// order (separated by blanks or "*"), to the excluded-assumption list.
void commandSAExclude(CommandContext& context);

// The configuration "SAEXCLUDE" reads from `text` for a table of `conditions`
// conditions: condition i is absent when the i-th word begins with "~",
// otherwise (a missing word included) present.
struct Configuration {
    std::uint32_t ones = 0;
    std::uint32_t zeros = 0;
};
Configuration parseExcludedConfiguration(const std::string& text, std::uint32_t conditions);

}  // namespace setcalc::classic
