#include <gmpxx.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>

#include "dsml/checks.h"
#include "dsml/statistics.h"
#include "dsml/tidy.h"
#include "kernels/exact_distance.h"
#include "kernels/range_scaling.h"
#include "procedures/loss.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;

namespace {

// d_ap - d_an + margin (the rows' entries are whole numbers times 2^shift): its sign exactly, and
// its value from roots taken 256 bits beyond the distances' own, rounded once. The two rounded
// distances of nearly equal length would keep few digits of a small gap.
struct Gap {
    double value;
    int sign;
};
// ap and an: the squared distances of anchor to positive and to negative, as squared_gap gives them.
Gap exact_gap(const kernels::ScaledRows& rows, const mpz_class& ap, const mpz_class& an, double margin) {
    // m = margin 2^-shift exactly; the gap is 0 only where sqrt(ap) + m = sqrt(an), that is
    // where r = (an - ap - m^2) / 2m is at least 0 and r^2 = ap (or ap = an for m = 0).
    const mpq_class m = kernels::times_power_of_two(mpq_class(margin), -rows.shift);
    bool zero = false;
    if (sgn(m) == 0) {
        zero = ap == an;
    } else {
        const mpq_class r = (mpq_class(an) - mpq_class(ap) - m * m) / (2 * m);
        zero = sgn(r) >= 0 && r * r == mpq_class(ap);
    }
    if (zero) return {0.0, 0};
    const mpfr_prec_t bits = mpfr_prec_t(std::max(mpz_sizeinbase(ap.get_mpz_t(), 2), mpz_sizeinbase(an.get_mpz_t(), 2))) + 320;
    mpfr_t x, y;
    mpfr_inits2(bits, x, y, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_z(x, ap.get_mpz_t(), MPFR_RNDN);
    mpfr_sqrt(x, x, MPFR_RNDN);
    mpfr_set_z(y, an.get_mpz_t(), MPFR_RNDN);
    mpfr_sqrt(y, y, MPFR_RNDN);
    mpfr_sub(x, x, y, MPFR_RNDN);
    mpfr_set_d(y, margin, MPFR_RNDN);
    mpfr_mul_2si(y, y, -rows.shift, MPFR_RNDN);
    mpfr_add(x, x, y, MPFR_RNDN);
    mpfr_mul_2si(x, x, rows.shift, MPFR_RNDN);
    const Gap out{mpfr_get_d(x, MPFR_RNDN), mpfr_sgn(x)};
    mpfr_clears(x, y, static_cast<mpfr_ptr>(nullptr));
    return out;
}

}  // namespace

PyResult ml_triplet_loss(PyValue anchor, PyValue positive, PyValue negative, PyValue margin) {
    // The three embeddings, their one length, then the margin.
    const PyValue a = TRY(check_vector("anchor", anchor, 1));
    const PyValue p = TRY(check_vector("positive", positive, 1));
    const PyValue n = TRY(check_vector("negative", negative, 1));
    const bool lengths = a.list().items.size() == p.list().items.size() && p.list().items.size() == n.list().items.size();
    TRY(require(lengths, "anchor, positive and negative must have the same length"));
    TRY(check_finite("margin", new_tuple({margin})));
    TRY(require(TRY(py_le(py_int(0), margin)), "the margin must be >= 0"));

    // Euclidean distances from correctly rounded sums of squares; the hinge with the float
    // zero first, so a value at or below zero gives 0.0.
    // Entries whose squares leave the floats (near 1e300 or 1e-300): each distance from the
    // exact values, rounded once, instead of an overflow or a silent 0.0.
    PyValue d_ap, d_an;
    if (kernels::within_float_range({a, p, n})) {
        d_ap = TRY(math_function("sqrt", TRY(squared_distance(a, p))));
        d_an = TRY(math_function("sqrt", TRY(squared_distance(a, n))));
    } else {
        const double ap = kernels::exact_euclidean(kernels::scaled_rows(new_list({a, p})), 0, 1);
        const double an = kernels::exact_euclidean(kernels::scaled_rows(new_list({a, n})), 0, 1);
        if (!std::isfinite(ap)) return value_error("anchor and positive are outside the range this computation handles");
        if (!std::isfinite(an)) return value_error("anchor and negative are outside the range this computation handles");
        d_ap = py_float(ap);
        d_an = py_float(an);
    }
    // The hinge of the exact gap. Each output scales with the inputs: one below the normal floats
    // is shown as 0 beside a normal one, each distance naming only the inputs it is taken from.
    const kernels::ScaledRows rows = kernels::scaled_rows(new_list({a, p, n}));
    const mpz_class ap = kernels::squared_gap(rows, 0, 1), an = kernels::squared_gap(rows, 0, 2);
    const Gap gap = exact_gap(rows, ap, an, TRY(to_f64(margin)));
    // Each distance's shown digits from its exact square, not from the rounded root.
    const double shown_ap = kernels::marked_if_below(kernels::shown_sqrt(ap, 2 * rows.shift), sgn(ap));
    const double shown_an = kernels::marked_if_below(kernels::shown_sqrt(an, 2 * rows.shift), sgn(an));
    const double loss = gap.sign > 0 ? kernels::marked_if_below(gap.value, 1) : 0.0;
    return tidy_result(TRY(kernels::shown_or_refused(
        {{"loss", py_float(loss), kernels::blamed_input({{"anchor", a}, {"positive", p}, {"negative", n}, {"margin", margin}})},
         {"d_ap", py_float(shown_ap), kernels::blamed_input({{"anchor", a}, {"positive", p}})},
         {"d_an", py_float(shown_an), kernels::blamed_input({{"anchor", a}, {"negative", n}})}})));
}

}  // namespace dsml
