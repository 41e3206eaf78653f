#include "dsml/statistics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "kernels/exact_entropy.h"
#include "kernels/list_ops.h"
#include "kernels/step_budget.h"
#include "list_ops.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"
#include "qn/py/power.h"

namespace dsml {

using namespace qn;

PyResult entropy_of_counts(const PyValue& counts, std::optional<unsigned long> base) {
    // Whole counts give exact shares, each logarithm taken from its exact argument: a share
    // near 1 rounded to a float first keeps few digits of its small logarithm.
    const ValueVec items = TRY(iterate(counts));
    std::vector<mpz_class> whole;
    whole.reserve(items.size());
    for (const PyValue& c : items) {
        std::optional<mpz_class> z = to_bigint(c);
        if (!z) break;
        whole.push_back(std::move(*z));
    }
    if (whole.size() == items.size() && std::all_of(whole.begin(), whole.end(), [](const mpz_class& c) { return sgn(c) >= 0; }) &&
        std::any_of(whole.begin(), whole.end(), [](const mpz_class& c) { return sgn(c) > 0; })) {
        TRY(kernels::take_steps(kEntropyStepsPerCount * whole.size()));
        return py_float(kernels::entropy_of_count_shares(whole, base));
    }
    // Other numbers: the correctly rounded quotient of every positive count.
    const PyValue total = TRY(py_sum(counts));
    ValueVec probabilities;
    for (const PyValue& c : items)
        if (TRY(py_lt(py_int(0), c))) probabilities.push_back(TRY(py_truediv(c, total)));
    const PyValue nats = TRY(entropy_of_probabilities(new_list(std::move(probabilities))));
    if (!base) return nats;
    return py_truediv(nats, TRY(math_function("log", py_float(double(*base)))));
}

PyResult entropy_of_probabilities(const PyValue& probabilities) {
    // 0 ln 0 counts as 0; a NaN fails the comparison and is skipped too.
    ValueVec terms;
    for (const PyValue& p : TRY(iterate(probabilities)))
        if (TRY(py_lt(py_int(0), p))) terms.push_back(TRY(py_mul(p, TRY(math_function("log", p)))));
    return py_neg(TRY(py_fsum(new_list(std::move(terms)))));
}

std::optional<std::vector<double>> float_coordinates(const PyValue& row) {
    if (!row.is(Kind::List)) return std::nullopt;
    std::vector<double> out;
    out.reserve(row.list().items.size());
    for (const PyValue& v : row.list().items) {
        if (!v.is(Kind::Float)) return std::nullopt;
        out.push_back(v.float_value());
    }
    return out;
}

PyResult squared_distance_of(std::span<const double> a, std::span<const double> b) {
    // The same differences, squares and correctly rounded sum as the runtime's operations,
    // each subtraction counted.
    const std::size_t n = std::min(a.size(), b.size());
    TRY(kernels::take_steps(n));
    thread_local std::vector<double> squares;
    squares.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double d = a[i] - b[i];
        const double sq = d * d;
        if (std::isfinite(d) && std::isinf(sq)) return overflow_error();
        squares[i] = sq;
    }
    return py_float(fsum_of(squares));
}

PyResult squared_distance(const PyValue& a, const PyValue& b) {
    // Checked rows of floats, the common case, in machine doubles.
    if (auto xs = float_coordinates(a))
        if (auto ys = float_coordinates(b)) return squared_distance_of(*xs, *ys);
    const std::array<PyValue, 2> points{a, b};
    const PyValue pairs = TRY(py_zip(points));
    ValueVec terms;
    for (const PyValue& pair : pairs.list().items) {
        terms.push_back(TRY(py_pow(TRY(py_sub(kernels::first_of(pair), kernels::second_of(pair))), py_int(2))));
    }
    return py_fsum(new_list(std::move(terms)));
}

PyValue range_list(std::int64_t start, std::int64_t stop, std::int64_t step) {
    ValueVec out;
    // A zero step counts nowhere: empty rather than endless.
    for (std::int64_t i = start; step > 0 ? i < stop : step < 0 && i > stop;) {
        out.push_back(py_int(i));
        if (__builtin_add_overflow(i, step, &i)) break;
    }
    return new_list(std::move(out));
}

}  // namespace dsml
