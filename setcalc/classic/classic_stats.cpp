// Binomial and normal upper tails; see classic_stats.h.
#include "classic/classic_stats.h"

#include <cmath>

namespace setcalc::classic {

namespace {

// x^e with 0^0 = 1 (as pow defines it).
double power(double x, std::uint32_t e) { return std::pow(x, static_cast<double>(e)); }

// Upper tail of |z|, the tail P(a) of a >= 0.
double tailOfMagnitude(double a) {
    // Above 37 the tail is taken as 0 without evaluating the exponential.
    if (a > 37.0) return 0.0;
    const double exponential = std::exp(-a * a / 2.0);
    // Below 7.071 the tail is the exponential times a ratio of a degree-6 and a degree-7
    // polynomial in `a`; from 7.071 up the continued fraction after it is used.
    if (a < 7.071) {
        const double numerator =
            ((((((0.0352624965998911 * a + 0.700383064443688) * a + 6.37396220353165) * a + 33.912866078383) * a +
               112.079291497871) *
                  a +
              221.213596169931) *
                 a +
             220.206867912376);
        const double denominator =
            (((((((0.0883883476483184 * a + 1.75566716318264) * a + 16.064177579207) * a + 86.7807322029461) * a +
                296.564248779674) *
                   a +
               637.333633378831) *
                  a +
              793.826512519948) *
                 a +
             440.413735824752);
        return exponential * numerator / denominator;
    }
    return exponential / (a + 1.0 / (a + 2.0 / (a + 3.0 / (a + 4.0 / (a + 0.65))))) / 2.506628274631;
}

}  // namespace

// C(m, j) is built in doubles as C(m, j-1)·(m-j+1)/j; terms below k are skipped but the
// coefficient still advances. k > m gives 0; for p = 0.5, k = 2, m = 2 only j = 2 adds 1·0.25·1 =
// 0.25.
double binomialUpperTail(double p, std::uint32_t k, std::uint32_t m) {
    double tail = 0.0;
    double choose = 1.0;  // C(m, j), built up from C(m, 0)
    for (std::uint32_t j = 0; j <= m; ++j) {
        if (j > 0) choose = choose * static_cast<double>(m - j + 1) / static_cast<double>(j);
        if (j >= k) tail += choose * power(p, j) * power(1.0 - p, m - j);
    }
    return tail;
}

double normalUpperTail(double z) {
    // NaN comes back unchanged.
    if (std::isnan(z)) return z;
    if (z >= 0.0) return tailOfMagnitude(z);
    // Negative z uses the symmetry Q(z) = 1 − Q(−z).
    return 1.0 - tailOfMagnitude(-z);
}

}  // namespace setcalc::classic
