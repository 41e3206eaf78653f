#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "dsml/checks.h"
#include "dsml/statistics.h"
#include "dsml/tidy.h"
#include "kernels/exact_distance.h"
#include "kernels/list_ops.h"
#include "kernels/step_budget.h"
#include "kernels/range_scaling.h"
#include "kernels/refine.h"
#include "procedures/classical.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;
using kernels::first_of;
using kernels::second_of;

namespace {

constexpr const char* kZeroVector = "cosine similarity needs two non-zero vectors";

// The exact sums of one pair of vectors, entries scaled to whole numbers by one power of two.
struct ExactSums {
    kernels::ScaledRows rows;
    mpz_class ab = 0, aa = 0, bb = 0;
};

ExactSums exact_sums(const PyValue& a, const PyValue& b) {
    ExactSums s{kernels::scaled_rows(new_list({a, b}))};
    const auto& M = s.rows.M;
    for (std::size_t i = 0; i < M[0].size(); ++i) {
        s.ab += M[0][i] * M[1][i];
        s.aa += M[0][i] * M[0][i];
        s.bb += M[1][i] * M[1][i];
    }
    return s;
}

// Parallel exactly when dot^2 = |a|^2 |b|^2 for the floats as fractions (the power of two
// cancels from both sides): the cosine is then exactly +1 or -1.
std::optional<double> parallel_cosine(const ExactSums& s) {
    if (s.ab * s.ab == s.aa * s.bb) return sgn(s.ab) < 0 ? -1.0 : 1.0;
    return std::nullopt;
}

// Rounding can push a cosine a hair past either bound.
double clamped(double cos) { return std::clamp(cos, -1.0, 1.0); }

// 1 - cosine at w's precision from the exact sums. It is never formed as 1 minus a cosine: with
// P = |a|^2 |b|^2 and D = P - (a.b)^2, the sum over i < j of (a_i b_j - a_j b_i)^2, exact in whole
// numbers and never cancelling, it is D / (sqrt(P) (sqrt(P) + a.b)) for a.b >= 0 and
// 1 + |a.b| / sqrt(P) otherwise: every step adds positive values, so six roundings at most, each
// relative to the value. The scale cancels.
void distance_at(kernels::Working& w, const ExactSums& s) {
    mpfr_t num, den, root;
    const mpz_class product = s.aa * s.bb;
    mpfr_inits2(w.precision(), num, den, root, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_z(root, product.get_mpz_t(), MPFR_RNDN);
    mpfr_sqrt(root, root, MPFR_RNDN);
    mpfr_set_z(num, s.ab.get_mpz_t(), MPFR_RNDN);
    if (sgn(s.ab) >= 0) {
        mpfr_add(den, root, num, MPFR_RNDN);
        mpfr_mul(den, den, root, MPFR_RNDN);
        mpfr_set_z(num, mpz_class(product - s.ab * s.ab).get_mpz_t(), MPFR_RNDN);
        mpfr_div(w.value(), num, den, MPFR_RNDN);
    } else {
        mpfr_div(den, num, root, MPFR_RNDN);
        mpfr_ui_sub(w.value(), 1, den, MPFR_RNDN);
    }
    w.set_size(w.value());
    mpfr_clears(num, den, root, static_cast<mpfr_ptr>(nullptr));
}

// The cosine (rounded once, for the float path's zero and range cases) and the distance as the
// writer shows it. With P a perfect square the distance is rational and decided exactly; else it
// is irrational, so no 12-digit midpoint is ever hit and the refinement decides its digit. The
// distance lies in [0, 2]: one below the normal floats shows 0.0.
Result<std::pair<double, double>> cosine_and_distance(const ExactSums& s) {
    if (const std::optional<double> exact = parallel_cosine(s)) return std::pair{*exact, 1.0 - *exact};
    const mpz_class product = s.aa * s.bb;
    mpfr_t cos, root;
    mpfr_inits2(256, cos, root, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_z(root, product.get_mpz_t(), MPFR_RNDN);
    mpfr_sqrt(root, root, MPFR_RNDN);
    mpfr_set_z(cos, s.ab.get_mpz_t(), MPFR_RNDN);
    mpfr_div(cos, cos, root, MPFR_RNDN);
    const double cosine = clamped(mpfr_get_d(cos, MPFR_RNDN));
    mpfr_clears(cos, root, static_cast<mpfr_ptr>(nullptr));
    double distance = 0.0;
    if (mpz_class whole; mpz_root(whole.get_mpz_t(), product.get_mpz_t(), 2) != 0) {
        mpq_class exact(s.ab, whole);
        exact.canonicalize();
        exact = 1 - exact;
        distance = twelve_digit_of(exact).value_or(mpq_get_d(exact.get_mpq_t()));
    } else {
        // At 128 bits the value is within 2^-120 of itself: its nearest float within 2^-52, and
        // only near a 12-digit midpoint is it refined further.
        kernels::Working first(128);
        distance_at(first, s);
        const double x = mpfr_get_d(first.value(), MPFR_RNDN);
        const kernels::Refined r = kernels::proven_or_refined(x, std::ldexp(std::fabs(x), -52),
                                                              [&](kernels::Working& w) { distance_at(w, s); });
        if (r.proof == kernels::Proof::Nothing) return outside_range("x");
        if (r.proof == kernels::Proof::Digits) distance = r.value;
    }
    distance = std::clamp(distance, 0.0, 2.0);
    if (distance < DBL_MIN) distance = 0.0;
    return std::pair{cosine, distance};
}

// The Euclidean distance as shown, from its exact square |a|^2 - 2 a.b + |b|^2.
double shown_euclidean(const ExactSums& s) { return kernels::shown_sqrt(s.aa - 2 * s.ab + s.bb, 2 * s.rows.shift); }

// The cosine as shown: +-sqrt((a.b)^2 / (|a|^2 |b|^2)), its 12 digits decided from that exact
// square (the scale cancels); cos is the float, kept for 0 and beyond the normal floats.
double shown_cosine(const ExactSums& s, double cos) {
    if (sgn(s.ab) == 0 || parallel_cosine(s)) return cos;
    return twelve_digit_root(mpq_class(s.ab * s.ab, s.aa * s.bb), sgn(s.ab) < 0).value_or(cos);
}

// The sum and the largest of the gaps' sizes, exactly: M's entries are whole numbers.
std::pair<mpz_class, mpz_class> exact_gap_sizes(const kernels::ScaledRows& rows) {
    mpz_class manhattan = 0, chebyshev = 0, gap;
    for (std::size_t i = 0; i < rows.M[0].size(); ++i) {
        gap = abs(rows.M[0][i] - rows.M[1][i]);
        manhattan += gap;
        if (chebyshev < gap) chebyshev = gap;
    }
    return {manhattan, chebyshev};
}

// sqrt(fsum(v * v)).
PyResult norm_of(const PyValue& v) {
    ValueVec squares;
    for (const PyValue& a : v.list().items) squares.push_back(TRY(py_mul(a, a)));
    return math_function("sqrt", TRY(py_fsum(new_list(std::move(squares)))));
}

// Every output is decided from the exact sums: the floats handed on are proved.
const FloatBounds kDecided = {{"euclidean", proved_floats()},
                              {"manhattan", proved_floats()},
                              {"chebyshev", proved_floats()},
                              {"cosine_similarity", proved_floats()},
                              {"cosine_distance", proved_floats()}};

// Entries whose squares leave the float range: every result from the exact values, each
// rounded once.
PyResult exact_metrics(const PyValue& a, const PyValue& b) {
    TRY(kernels::take_steps(8 * a.list().items.size()));
    const ExactSums s = exact_sums(a, b);
    TRY(require(s.aa != 0 && s.bb != 0, kZeroVector));
    const auto [manhattan, chebyshev] = exact_gap_sizes(s.rows);
    const auto [cos, distance] = TRY(cosine_and_distance(s));
    // The distances scale with the vectors, each rounded once from its exact value: below the
    // normal floats beside the cosine's normal values each is shown as 0. So is a cosine below
    // them (nearly orthogonal vectors of far-apart scales), proven so by its exact value.
    const int apart = sgn(manhattan);
    const std::string_view blamed = kernels::blamed_input({{"x", a}, {"z", b}});
    return tidy_result(TRY(kernels::shown_or_refused(
        {{"euclidean", py_float(kernels::marked_if_below(shown_euclidean(s), apart)), blamed},
         {"manhattan", py_float(kernels::marked_if_below(kernels::shown_sum(manhattan, s.rows.shift), apart)), blamed},
         {"chebyshev", py_float(kernels::marked_if_below(kernels::shown_sum(chebyshev, s.rows.shift), apart)), blamed},
         {"cosine_similarity", py_float(kernels::marked_if_below(shown_cosine(s, cos), sgn(s.ab))), blamed},
         {"cosine_distance", py_float(distance), blamed}})),
                       kDecided);
}

}  // namespace

PyResult ml_distance_metrics(PyValue x, PyValue z) {
    // Two vectors of one length.
    const PyValue a = TRY(check_vector("x", x, 1));
    const PyValue b = TRY(check_vector("z", z, 1));
    TRY(check_same_length(a, b, "x", "z"));
    if (!kernels::within_float_range({a, b})) return exact_metrics(a, b);
    // The cosine needs both norms.
    const PyValue norm_a = TRY(norm_of(a));
    const PyValue norm_b = TRY(norm_of(b));
    const bool nonzero = TRY(py_lt(py_int(0), norm_a)) && TRY(py_lt(py_int(0), norm_b));
    TRY(require(nonzero, kZeroVector));
    const ValueVec pairs = TRY(kernels::zip_pairs(a, b));
    ValueVec products, gaps;
    for (const PyValue& pair : pairs) {
        products.push_back(TRY(py_mul(first_of(pair), second_of(pair))));
        gaps.push_back(TRY(py_abs(TRY(py_sub(first_of(pair), second_of(pair))))));
    }
    const PyValue dot = TRY(py_fsum(new_list(std::move(products))));
    const ExactSums sums = exact_sums(a, b);
    const std::optional<double> exact = parallel_cosine(sums);
    const PyValue cos = exact ? py_float(*exact)
                              : py_float(clamped(TRY(to_f64(TRY(py_truediv(dot, TRY(py_mul(norm_a, norm_b))))))));
    // Charged as the subtraction 1 - cos.
    TRY(kernels::take_steps(1));
    const double cosine_distance = TRY(cosine_and_distance(sums)).second;
    // The float root is charged and checked as before; the shown digits come from the exact square.
    (void)TRY(math_function("sqrt", TRY(squared_distance(a, b))));
    const PyValue euclidean = py_float(shown_euclidean(sums));
    const PyValue gap_list = new_list(gaps);
    PyValue manhattan = TRY(py_fsum(gap_list));
    PyValue chebyshev = TRY(py_min_max(std::span<const PyValue>(&gap_list, 1), true));
    // Exact values: the floats are at most 2 units of 2^-53 off, so only near a 12-digit midpoint
    // does the shown digit need them.
    if (near_twelve_digit_tie(manhattan.float_value(), kFewRoundingsReach) ||
        near_twelve_digit_tie(chebyshev.float_value(), kFewRoundingsReach)) {
        const auto [exact_manhattan, exact_chebyshev] = exact_gap_sizes(sums.rows);
        manhattan = py_float(kernels::shown_sum(exact_manhattan, sums.rows.shift));
        chebyshev = py_float(kernels::shown_sum(exact_chebyshev, sums.rows.shift));
    }
    return tidy_result(named_results({{"euclidean", euclidean},
                                      {"manhattan", manhattan},
                                      {"chebyshev", chebyshev},
                                      {"cosine_similarity", py_float(shown_cosine(sums, cos.float_value()))},
                                      {"cosine_distance", py_float(cosine_distance)}}),
                       kDecided);
}

}  // namespace dsml
