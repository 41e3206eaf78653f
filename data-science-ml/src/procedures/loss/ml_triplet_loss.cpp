#include <gmpxx.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>

#include "dsml/checks.h"
#include "dsml/statistics.h"
#include "dsml/tidy.h"
#include "kernels/exact_distance.h"
#include "kernels/range_scaling.h"
#include "kernels/refine.h"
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
// where positive its value refined until its digits are proved. The two rounded distances of nearly equal length
// would keep few digits of a small gap.
struct Gap {
    kernels::Refined value;
    int sign;
};
// ap and an: the squared distances of anchor to positive and to negative, as squared_gap gives them.
Gap exact_gap(const kernels::ScaledRows& rows, const mpz_class& ap, const mpz_class& an, double margin) {
    // m = margin 2^-shift exactly (m >= 0). The sign of sqrt(ap) + m - sqrt(an) is that of
    // 2m sqrt(ap) - c with c = an - ap - m^2: positive where c < 0, else that of 4 m^2 ap - c^2.
    const mpq_class m = kernels::times_power_of_two(mpq_class(margin), -rows.shift);
    int sign = 0;
    if (sgn(m) == 0) {
        sign = cmp(ap, an);
    } else {
        const mpq_class c = mpq_class(an) - mpq_class(ap) - m * m;
        sign = sgn(c) < 0 ? 1 : cmp(4 * m * m * mpq_class(ap), c * c);
    }
    sign = sign > 0 ? 1 : sign < 0 ? -1 : 0;
    if (sign <= 0) return {{0.0, sign, kernels::Proof::Digits}, sign};
    // Each root, the difference and the sum a rounding of at most their terms' sizes; a gap far
    // below them takes the precision up.
    const kernels::Refined refined = kernels::refine([&](kernels::Working& w) {
        const mpfr_prec_t bits = w.precision();
        mpfr_t x, y, size;
        mpfr_inits2(bits, x, y, static_cast<mpfr_ptr>(nullptr));
        mpfr_init2(size, 64);
        mpfr_set_z(x, ap.get_mpz_t(), MPFR_RNDN);
        mpfr_sqrt(x, x, MPFR_RNDN);
        mpfr_set_z(y, an.get_mpz_t(), MPFR_RNDN);
        mpfr_sqrt(y, y, MPFR_RNDN);
        mpfr_add(size, x, y, MPFR_RNDU);
        mpfr_sub(x, x, y, MPFR_RNDN);
        mpfr_set_d(y, margin, MPFR_RNDN);
        mpfr_mul_2si(y, y, -rows.shift, MPFR_RNDN);
        mpfr_add(size, size, y, MPFR_RNDU);
        mpfr_add(x, x, y, MPFR_RNDN);
        // Back to the inputs' scale, the size with it.
        mpfr_mul_2si(w.value(), x, rows.shift, MPFR_RNDN);
        mpfr_mul_2si(size, size, rows.shift, MPFR_RNDU);
        w.set_size(size);
        mpfr_clears(x, y, size, static_cast<mpfr_ptr>(nullptr));
    });
    return {refined, sign};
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
    // A positive gap proved below the normal floats is shown as 0 beside a normal output; one
    // whose sign no precision settles is refused.
    const std::string_view loss_blamed =
        kernels::blamed_input({{"anchor", a}, {"positive", p}, {"negative", n}, {"margin", margin}});
    if (gap.value.proof == kernels::Proof::Nothing) return outside_range(loss_blamed);
    const double loss = gap.sign <= 0                                      ? 0.0
                        : gap.value.proof == kernels::Proof::BelowNormal ? kernels::marked_if_below(0.0, 1)
                                                                         : gap.value.value;
    return tidy_result(TRY(kernels::shown_or_refused(
        {{"loss", py_float(loss), loss_blamed},
         {"d_ap", py_float(shown_ap), kernels::blamed_input({{"anchor", a}, {"positive", p}})},
         {"d_an", py_float(shown_an), kernels::blamed_input({{"anchor", a}, {"negative", n}})}})),
                       // Each digit decided: the distances from their exact squares, the loss refined.
                       {{"loss", proved_floats()}, {"d_ap", proved_floats()}, {"d_an", proved_floats()}});
}

}  // namespace dsml
