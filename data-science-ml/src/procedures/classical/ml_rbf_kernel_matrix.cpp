#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <span>
#include <vector>

#include "dsml/checks.h"
#include "dsml/statistics.h"
#include "dsml/tidy.h"
#include "kernels/dyadic.h"
#include "kernels/float_pair.h"
#include "kernels/range_scaling.h"
#include "kernels/refine.h"
#include "kernels/step_budget.h"
#include "procedures/classical.h"
#include "procedures/named_results.h"
#include "qn/libm/qn_libm.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// gamma |a - b|^2 from the halved differences scaled near 1: the product of a small gamma and
// a squared distance beyond the floats.
Result<double> gamma_times_squared_distance(double gamma, std::span<const double> a, std::span<const double> b) {
    std::vector<double> halves;
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) halves.push_back(a[k] / 2 - b[k] / 2);
    const kernels::ScaledSquares q = kernels::scaled_sum_of_squares(halves);
    return std::ldexp(gamma * q.s, 2 * q.e + 2);
}

// gamma |a - b|^2 as hi + lo, within error of its exact value.
struct FineArgument {
    double hi = 0.0, lo = 0.0, error = 0.0;
    bool formed = false;
};

// The argument to about 2^-88 of itself at 500 coordinates, where the float distance's 2^-51
// leaves an argument near 700 too few digits for 12 of its exponential. Each difference is
// split exactly (two-sum) and squared exactly (Dekker's product: the build fuses no
// multiply-add); the squares' high parts are summed with their exact errors carried, the low
// parts apart, in four lanes of coordinates at once. Not formed where a square passes 2^980
// (a split could overflow) or gamma 2^995.
// The lanes of fine_argument: each lane's high sum and low sum. Built twice, the wider vector
// unit's build taken where the processor has one: the same operations lane by lane, so the
// same sums.
__attribute__((target_clones("avx2", "default"))) void lane_sums(const double* a, const double* b, std::size_t d,
                                                                 double* hi_out, double* lo_out) {
    using Lanes = double __attribute__((vector_size(32)));
    Lanes hi = {}, lo = {};
    for (std::size_t k = 0; k < d; k += 4) {
        Lanes x = {}, y = {};
        if (k + 4 <= d) {
            std::memcpy(&x, a + k, sizeof x);
            std::memcpy(&y, b + k, sizeof y);
        } else {
            for (std::size_t i = 0; k + i < d; ++i) {
                x[i] = a[k + i];
                y[i] = b[k + i];
            }
        }
        y = -y;
        const Lanes dh = x + y, z = dh - x, dl = (x - (dh - z)) + (y - z);
        const Lanes c = 134217729.0 * dh, high = c - (c - dh), half = dh - high;
        const Lanes ph = dh * dh;
        const Lanes pl = ((high * high - ph) + 2.0 * high * half) + half * half;
        const Lanes low = pl + (2.0 * dh * dl + dl * dl);
        const Lanes sum = hi + ph, back = sum - hi, e = (hi - (sum - back)) + (ph - back);
        hi = sum;
        lo += e + low;
    }
    std::memcpy(hi_out, &hi, sizeof hi);
    std::memcpy(lo_out, &lo, sizeof lo);
}

FineArgument fine_argument(double gamma, std::span<const double> a, std::span<const double> b) {
    const qn::libm::NearestRounding nearest;
    const std::size_t d = std::min(a.size(), b.size());
    double hi[4], lo[4];
    lane_sums(a.data(), b.data(), d, hi, lo);
    double total = 0.0, rest = 0.0;
    for (int i = 0; i < 4; ++i) {
        const kernels::FloatPair s = kernels::two_sum(total, hi[i]);
        total = s.hi;
        rest += s.lo + lo[i];
    }
    if (!(total <= 0x1p980) || !(gamma < 0x1p995)) return {};
    // Each lane's low parts: a square's within 7.1 2^-106 dh^2, plus 7 2^-1074 where a product
    // falls below the normal floats; the running low sum of j coordinates below (j + 3) 2^-53 of
    // the distance, so its roundings within (j + 3) 2^-106 of it each: (d + 8)^2 2^-106 of it in
    // all, lanes and their joining included; twice that is stated.
    const double dd = double(d) + 8.0;
    const double distance_error = total * dd * dd * 0x1p-105 + double(d) * 0x1p-1071;
    const kernels::FloatPair p = kernels::split_product(gamma, total);
    const double g_lo = gamma * rest, tail = p.lo + g_lo;
    const kernels::FloatPair t = kernels::fast_two_sum(p.hi, tail);
    const double error = (gamma * distance_error + (std::fabs(g_lo) + std::fabs(tail)) * 0x1p-53) * (1 + 0x1p-50) + 0x1p-1070;
    return {t.hi, t.lo, error, true};
}

// exp(-t) for the fine argument t at 128 bits: t's error moves it by e^error - 1, its rounding
// to the precision and the exponential's by 2^-128 each.
void entry_from(kernels::Working& w, const FineArgument& t) {
    mpfr_set_d(w.value(), -t.hi, MPFR_RNDN);
    mpfr_sub_d(w.value(), w.value(), t.lo, MPFR_RNDN);
    w.slack = 8.0 + 1.02 * (std::fabs(t.hi) + 2.0 + std::ldexp(t.error, int(w.precision())));
    mpfr_exp(w.value(), w.value(), MPFR_RNDN);
    w.set_size(w.value());
}

// exp(-gamma |a - b|^2) at the working precision from the exact squared distance: the product
// rounds once, so the argument t is within 2^-p of itself and the entry within (t + 2) 2^-p.
void entry_exactly(kernels::Working& w, double gamma, std::span<const double> a, std::span<const double> b) {
    kernels::Dyadic squares, gap, square;
    mpz_class scratch;
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) {
        kernels::sum_of(gap, kernels::dyadic_of(a[k]), kernels::dyadic_of(b[k]), -1, scratch);
        kernels::product_of(square, gap, gap);
        kernels::add_to(squares, square, 1, scratch);
    }
    mpfr_t t;
    mpfr_init2(t, 64);
    kernels::set_exact(t, squares);
    mpfr_mul_d(w.value(), t, -gamma, MPFR_RNDN);
    w.slack = 8.0 + std::fabs(mpfr_get_d(w.value(), MPFR_RNDU));
    mpfr_exp(w.value(), w.value(), MPFR_RNDN);
    w.set_size(w.value());
    mpfr_clear(t);
}

// exp(-t) and its error: exp within an ulp, the product by 1 - lo and the difference within
// half an ulp each, the series' rest lo^2, and t's error e moving it by e^e - 1 < 1.01 e.
std::pair<double, double> float_entry(const FineArgument& t) {
    const qn::libm::NearestRounding nearest;
    const double k0 = qn::libm::exp(-t.hi), k = k0 - k0 * t.lo;
    const double relative = t.error < 0.01 ? 0x1p-51 + t.lo * t.lo + 1.01 * t.error : kInfinity;
    return {k, k * relative * 1.02 + 0x1p-1070};
}

}  // namespace

PyResult ml_rbf_kernel_matrix(PyValue X, PyValue gamma) {
    // At least two points; a positive width.
    const PyValue rows = TRY(check_matrix("X", X, 2, 1));
    TRY(check_finite("gamma", new_tuple({gamma})));
    TRY(require(TRY(py_lt(py_int(0), gamma)), "gamma must be positive"));
    // Every ordered pair, the diagonal too. a - b and b - a square alike, so a pair below the
    // diagonal reuses its mirror's entry; it still takes its steps, so the budget runs exactly as
    // for a fresh one.
    const PyValue minus_gamma = TRY(py_neg(gamma));
    const ValueVec& points = rows.list().items;
    // Float rows are read into doubles once, not once for each of their 2n pairs.
    std::vector<std::vector<double>> coordinates;
    for (const PyValue& p : points)
        if (auto c = float_coordinates(p)) coordinates.push_back(std::move(*c));
    const bool all_floats = coordinates.size() == points.size();
    const std::size_t n = points.size();
    ValueVec K;
    std::vector<double> errors(all_floats ? n * n : 0);  // each entry's, for the mean's bound
    // The pairs i < j, row by row: i (2n - i - 1) / 2 + j - i - 1.
    std::vector<FineArgument> arguments(all_floats ? n * (n - 1) / 2 : 0);
    const auto pair_at = [n](std::size_t i, std::size_t j) { return i * (2 * n - i - 1) / 2 + j - i - 1; };
    const double gamma_f = TRY(to_f64(gamma));
    const double width = all_floats ? double(coordinates[0].size()) : 0.0;
    // Refined from the fine argument at 128 bits, from the exact distance above.
    const auto entry_at = [&](kernels::Working& w, std::size_t i, std::size_t j) {
        const FineArgument& t = arguments[pair_at(i, j)];
        if (t.formed && w.precision() <= 128) entry_from(w, t);
        else entry_exactly(w, gamma_f, coordinates[i], coordinates[j]);
    };
    // The entry k of rows i < j as shown: proved within its error, else refined; below the
    // normal floats, its refined float.
    const auto decided = [&](double k, double error, std::size_t i, std::size_t j) -> Result<double> {
        errors[i * n + j] = error;
        const kernels::Refined r = kernels::proven_or_refined(k, error, [&](kernels::Working& w) { entry_at(w, i, j); });
        if (r.proof == kernels::Proof::Nothing) return outside_range("X");
        if (r.value != k) errors[i * n + j] = std::ldexp(std::fabs(r.value), -52);
        return r.value;
    };
    // The float path's error where the fine argument is not formed: the squared distance within
    // 2^-51 of itself and gamma times it a rounding more, so t within 2^-50 t, and exp adds under
    // a unit of the last place. A square below the normal floats may have lost all its digits:
    // each of the d squares then moves t by gamma 2^-1074 at most.
    const auto float_error = [&](double k, double t) {
        return k * (std::fabs(t) * 0x1p-49 + gamma_f * width * 0x1p-1073 + 0x1p-51);
    };
    for (std::size_t i = 0; i < n; ++i) {
        ValueVec row;
        row.reserve(n);
        for (std::size_t j = 0; j < n; ++j) {
            if (all_floats && j != i) {
                // Each ordered pair takes a step per coordinate, as the runtime's distance would.
                const std::size_t steps = std::min(coordinates[i].size(), coordinates[j].size());
                if (j < i) {
                    TRY(kernels::take_steps(steps));
                    row.push_back(K[j].list().items[i]);
                    errors[i * n + j] = errors[j * n + i];
                    continue;
                }
                FineArgument& t = arguments[pair_at(i, j)];
                t = fine_argument(gamma_f, coordinates[i], coordinates[j]);
                if (t.formed) {
                    TRY(kernels::take_steps(steps));
                    const auto [k, error] = float_entry(t);
                    row.push_back(py_float(k != 0.0 ? TRY(decided(k, error, i, j)) : k));
                    continue;
                }
            }
            PyValue s;
            if (!all_floats) {
                s = TRY(squared_distance(points[i], points[j]));
            } else {
                PyResult d = squared_distance_of(coordinates[i], coordinates[j]);
                if (!d && d.error().kind == ErrorKind::Overflow) d = py_float(kInfinity);
                s = TRY(std::move(d));
            }
            if (all_floats && std::isinf(s.float_value())) {
                // A squared distance past the floats: gamma times it may still be one.
                const double gs = TRY(gamma_times_squared_distance(gamma_f, coordinates[i], coordinates[j]));
                const double k = qn::libm::exp(-gs);
                row.push_back(py_float(k != 0.0 ? TRY(decided(k, float_error(k, gs), i, j)) : k));
                continue;
            }
            const PyValue t = TRY(py_mul(minus_gamma, s));
            PyValue entry = TRY(math_function("exp", t));
            if (all_floats && j != i && entry.float_value() != 0.0) {
                const double k = entry.float_value();
                entry = py_float(TRY(decided(k, float_error(k, t.float_value()), i, j)));
            }
            row.push_back(std::move(entry));
        }
        K.push_back(new_list(std::move(row)));
    }
    // The mean of the n(n - 1) entries off the diagonal, in row-major order; entries are floats,
    // summed as the runtime's fsum sums them.
    std::vector<double> off_diagonal;
    off_diagonal.reserve(n * (n - 1));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            if (i != j) off_diagonal.push_back(TRY(to_f64(K[i].list().items[j])));
    const PyValue count = py_int(std::int64_t(off_diagonal.size()));
    PyValue mean = TRY(py_truediv(py_float(qn::fsum_of(off_diagonal)), count));
    if (all_floats && mean.float_value() != 0.0) {
        const double entries = double(n * (n - 1)), m = mean.float_value();
        const kernels::Refined r = kernels::proven_or_refined(
            m, qn::fsum_of(errors) / entries + std::ldexp(m, -51), [&](kernels::Working& w) {
                // Each pair twice; each entry within (t + 2) 2^-p of itself.
                double slack = 8.0;
                for (std::size_t i = 0; i < n; ++i)
                    for (std::size_t j = i + 1; j < n; ++j) {
                        kernels::Working entry(w.precision());
                        entry_at(entry, i, j);
                        mpfr_mul_2ui(entry.value(), entry.value(), 1, MPFR_RNDN);
                        mpfr_add(w.value(), w.value(), entry.value(), MPFR_RNDN);
                        w.add_size(entry.value());
                        slack = std::max(slack, entry.slack);
                    }
                mpfr_div_d(w.value(), w.value(), entries, MPFR_RNDN);
                w.slack = slack + entries;
            });
        if (r.proof == kernels::Proof::Nothing) return outside_range("X");
        mean = py_float(r.value);
    }
    // Rows of floats (as the checks make them): every entry and the mean were proved or refined
    // above, and the diagonal is exactly 1.
    FloatBounds bounds;
    if (all_floats) bounds = {{"K", proved_floats()}, {"mean_offdiagonal", proved_floats()}};
    return tidy_result(named_results({{"K", new_list(std::move(K))}, {"mean_offdiagonal", mean}}), bounds);
}

}  // namespace dsml
