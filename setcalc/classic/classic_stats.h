// Tail probabilities of the classic engine's probabilistic tests and recoding.
#pragma once

#include <cstdint>

namespace setcalc::classic {

// P(X >= k) for X binomial with m trials and success probability p, summed
// exactly term by term, with 0^0 = 1 (so p = 0 and p = 1 give defined tails).
double binomialUpperTail(double p, std::uint32_t k, std::uint32_t m);

// Q(z), the upper-tail probability of the standard normal distribution, by
// Hart's double-precision rational approximation and its continued fraction.
double normalUpperTail(double z);

}  // namespace setcalc::classic
