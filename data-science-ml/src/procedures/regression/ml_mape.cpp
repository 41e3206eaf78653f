#include "procedures/regression.h"

#include <vector>

#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/range_scaling.h"
#include "kernels/regression/exact_values.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"

namespace dsml {

using namespace qn;
using kernels::Dyadic;

namespace {

struct Ratio {
    mpz_class num, den;  // den > 0, not necessarily reduced
};

// The exact sum of ratios [begin, end) as one unreduced ratio, halves added first: the
// denominators' product grows once per level instead of a gcd per addition.
Ratio sum_of_ratios(std::vector<Ratio>& terms, std::size_t begin, std::size_t end) {
    if (end - begin == 1) return std::move(terms[begin]);
    const std::size_t mid = begin + (end - begin) / 2;
    Ratio left = sum_of_ratios(terms, begin, mid);
    Ratio right = sum_of_ratios(terms, mid, end);
    left.num *= right.den;
    mpz_addmul(left.num.get_mpz_t(), right.num.get_mpz_t(), left.den.get_mpz_t());
    left.den *= right.den;
    return left;
}

}  // namespace

PyResult ml_mape(PyValue y_true, PyValue y_pred) {
    // Two vectors of finite values, of one length.
    const auto [t_floats, q_floats] = TRY(check_pair(y_true, y_pred, 1));
    const std::vector<Dyadic> t = exact_values(t_floats);
    const std::vector<Dyadic> q = exact_values(q_floats);
    // A relative error needs a true value to divide by; predictions of 0 are fine.
    bool nonzero = true;
    for (const Dyadic& y : t) nonzero = nonzero && y.m != 0;
    TRY(require(nonzero, "MAPE is undefined when a true value is 0"));
    // Relative errors |t - q| / |t| summed exactly: each a whole number over |t|'s
    // mantissa, the powers of two gathered into one.
    const std::vector<Dyadic> e = exact_errors(t, q);
    std::vector<Ratio> terms(t.size());
    long lowest = 0;  // the exponent of the sum: that of the smallest term
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (e[i].m == 0) continue;
        lowest = std::min(lowest, e[i].e - t[i].e);
    }
    for (std::size_t i = 0; i < t.size(); ++i) {
        Ratio& r = terms[i];
        mpz_abs(r.den.get_mpz_t(), t[i].m.get_mpz_t());
        if (e[i].m == 0) continue;
        mpz_abs(r.num.get_mpz_t(), e[i].m.get_mpz_t());
        mpz_mul_2exp(r.num.get_mpz_t(), r.num.get_mpz_t(), mp_bitcnt_t(e[i].e - t[i].e - lowest));
    }
    TRY(kernels::take_steps(3 * t.size() + 2));  // a difference, a division and an addition each
    // mape = total / n; the tidied results are its float and its per cent's, rounded once.
    Ratio total = sum_of_ratios(terms, 0, terms.size());
    total.den *= t.size();
    mpz_class num = total.num, den = total.den;
    if (lowest < 0) mpz_mul_2exp(den.get_mpz_t(), den.get_mpz_t(), mp_bitcnt_t(-lowest));
    else mpz_mul_2exp(num.get_mpz_t(), num.get_mpz_t(), mp_bitcnt_t(lowest));
    // Errors far above a true value put the mean past the floats: refused, naming the input off scale.
    const std::string_view blamed = kernels::blamed_input({{"y_true", t_floats}, {"y_pred", q_floats}});
    const double mape = TRY(kernels::normal_or_refused(rational_to_double(num, den), sgn(num) != 0, blamed));
    const mpz_class hundreds = num * 100;
    const double percent = TRY(kernels::normal_or_refused(rational_to_double(hundreds, den), sgn(num) != 0, blamed));
    // Per cent from the exact mean, not from its display; near a 12-digit midpoint either digit
    // comes from the exact quotient.
    const auto exact = [&](const mpz_class& above) {
        return rounded_once([&above, &den](std::size_t) {
            mpq_class q(above, den);
            q.canonicalize();
            return q;
        });
    };
    return tidy_result(named_results({{"mape", py_float(mape)}, {"mape_percent", py_float(percent)}}),
                       {{"mape", exact(num)}, {"mape_percent", exact(hundreds)}});
}

}  // namespace dsml
