#include "procedures/ranking.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/float_math.h"
#include "kernels/log_sum.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"
#include "qn/libm/qn_libm.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

namespace {

// The fsum of gain_i / log2(i + 2) over the first k gains.
Result<double> discounted_sum(const std::vector<double>& gains, const std::vector<double>& discounts, std::size_t k) {
    ValueVec terms;
    terms.reserve(k);
    for (std::size_t i = 0; i < k; ++i) terms.push_back(py_float(gains[i] * discounts[i]));
    return to_f64(TRY(py_fsum(new_list(std::move(terms)))));
}

// 2^g - 1: below a grade of 1 a power rounded near 1 keeps few digits of the gain, so
// expm1(g ln 2) forms it there.
Result<double> exponential_gain(double grade) {
    if (grade < 1) return qn::libm::expm1(grade * std::numbers::ln2);
    return TRY(kernels::float_power(2.0, grade)) - 1;
}

// sum over the first k grades of gain(g) ln 2 / ln(i + 2), gain(g) = g or 2^g - 1 (as
// expm1(g ln 2), which keeps a small grade's digits), enclosed at prec bits.
kernels::Interval enclosed_dcg(const std::vector<double>& grades, std::size_t k, bool exponential, mpfr_prec_t prec) {
    kernels::release_mpfr_caches_at_thread_exit();
    kernels::Interval out(prec), ln2(prec), gain(prec);
    mpfr_set_zero(out.lo(), 1);
    mpfr_set_zero(out.hi(), 1);
    mpfr_const_log2(ln2.lo(), MPFR_RNDD);
    mpfr_const_log2(ln2.hi(), MPFR_RNDU);
    for (std::size_t i = 0; i < k; ++i) {
        // Every factor is >= 0: the low ends multiply to the low end.
        mpfr_set_d(gain.lo(), grades[i], MPFR_RNDD);
        mpfr_set_d(gain.hi(), grades[i], MPFR_RNDU);
        if (exponential) {
            mpfr_mul(gain.lo(), gain.lo(), ln2.lo(), MPFR_RNDD);
            mpfr_mul(gain.hi(), gain.hi(), ln2.hi(), MPFR_RNDU);
            mpfr_expm1(gain.lo(), gain.lo(), MPFR_RNDD);
            mpfr_expm1(gain.hi(), gain.hi(), MPFR_RNDU);
        }
        const kernels::Interval discount = kernels::enclosed_log(static_cast<unsigned long>(i + 2), prec);
        mpfr_mul(gain.lo(), gain.lo(), ln2.lo(), MPFR_RNDD);
        mpfr_mul(gain.hi(), gain.hi(), ln2.hi(), MPFR_RNDU);
        mpfr_div(gain.lo(), gain.lo(), discount.hi(), MPFR_RNDD);
        mpfr_div(gain.hi(), gain.hi(), discount.lo(), MPFR_RNDU);
        mpfr_add(out.lo(), out.lo(), gain.lo(), MPFR_RNDD);
        mpfr_add(out.hi(), out.hi(), gain.hi(), MPFR_RNDU);
    }
    return out;
}

}  // namespace

PyResult ml_ndcg_at_k(PyValue rel, PyValue k, PyValue gain) {
    // Finite grades of at least 0, all compared.
    const PyValue grades = TRY(check_vector("rel", rel, 1));
    const ValueVec& items = grades.list().items;
    bool graded = true;
    for (const PyValue& g : items) graded = graded && 0.0 <= g.float_value();
    TRY(kernels::take_steps(items.size()));
    TRY(require(graded, "relevance grades must be >= 0"));
    // A cut-off inside the list, judged before any gain.
    const std::size_t n = items.size();
    const bool integer = k.is(Kind::Int) || k.is(Kind::Bool) || k.is(Kind::BigInt);
    const bool k_ok = integer && TRY(py_le(py_int(1), k)) && TRY(py_le(k, py_int(std::int64_t(n))));
    TRY(require(k_ok, "k must be between 1 and the length of the list"));
    const std::size_t top = std::size_t(TRY(to_i64(k)));
    // Gains: 2^grade - 1 for "exponential" (a grade of 1024 overflows), else the grade.
    const bool exponential = gain.is(Kind::Str) && gain.text() == "exponential";
    std::vector<double> gains;
    gains.reserve(n);
    for (const PyValue& g : items)
        gains.push_back(exponential ? TRY(exponential_gain(g.float_value())) : g.float_value());
    // A discount for every position, whatever k is.
    std::vector<double> discounts;
    discounts.reserve(n);
    for (std::size_t i = 0; i < n; ++i) discounts.push_back(1 / TRY(kernels::math_of("log2", double(i + 2))));
    // DCG of the list and of its ideal order: all gains sorted, not only the first k.
    const double dcg = TRY(discounted_sum(gains, discounts, top));
    std::vector<double> ideal = gains;
    std::sort(ideal.begin(), ideal.end(), std::greater<>());
    const double idcg = TRY(discounted_sum(ideal, discounts, top));
    TRY(kernels::take_steps((exponential ? n : 0) + 2 * n + 2 * top + 2));  // gains, discounts, products, the test and the ratio
    // Without a relevant item there is nothing to normalise by.
    TRY(require(0 < idcg, "NDCG is undefined: no relevant item"));
    // Each term >= 0 is within 4.5 units of its last place (the gain's power or expm1 within 2.5,
    // the discount's logarithm and quotient, the product), a subnormal one within the least
    // subnormal; the sum adds half a unit, the ratio another. Near a midpoint the exact grades,
    // and their order for the ideal list, decide.
    const double subnormal = 2 * DBL_TRUE_MIN * double(top);
    // The grades as given or in the ideal order, read when a digit is asked for.
    const auto dcg_of = [&items, top, exponential](bool ideal) {
        return [&items, top, exponential, ideal]() -> kernels::Enclosure {
            std::vector<double> grades;
            for (const PyValue& g : items) grades.push_back(g.float_value());
            if (ideal) std::sort(grades.begin(), grades.end(), std::greater<>());
            return [grades, top, exponential](mpfr_prec_t prec) { return enclosed_dcg(grades, top, exponential, prec); };
        };
    };
    const auto ndcg_of = [dcg_of]() -> kernels::Enclosure {
        return [dcg = dcg_of(false)(), idcg = dcg_of(true)()](mpfr_prec_t prec) { return kernels::quotient(dcg(prec), idcg(prec)); };
    };
    const FloatBounds bounds{
        {"dcg", kernels::decided_bound(5 * 0x1p-53, subnormal, dcg_of(false))},
        {"idcg", kernels::decided_bound(5 * 0x1p-53, subnormal, dcg_of(true))},
        {"ndcg", kernels::decided_bound(11 * 0x1p-53, subnormal / idcg * 1.01 + subnormal * dcg / (idcg * idcg) * 1.01, ndcg_of)},
    };
    return tidy_result(named_results({{"dcg", py_float(dcg)}, {"idcg", py_float(idcg)}, {"ndcg", py_float(dcg / idcg)}}),
                       bounds);
}

}  // namespace dsml
