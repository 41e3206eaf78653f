#include "procedures/ranking.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/float_math.h"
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
    return tidy_result(named_results({{"dcg", py_float(dcg)}, {"idcg", py_float(idcg)}, {"ndcg", py_float(dcg / idcg)}}));
}

}  // namespace dsml
