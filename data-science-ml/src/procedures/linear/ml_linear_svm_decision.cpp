#include <cfloat>
#include <cmath>

#include "dsml/checks.h"
#include "dsml/kernels/linear_model.h"
#include "dsml/tidy.h"
#include "kernels/float_rows.h"
#include "kernels/list_ops.h"
#include "kernels/range_scaling.h"
#include "kernels/scaled_rows.h"
#include "kernels/step_budget.h"
#include "procedures/linear.h"
#include "procedures/linear/model_inputs.h"
#include "procedures/named_results.h"
#include "qn/base/rational_double.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

PyResult ml_linear_svm_decision(PyValue w, PyValue b, PyValue X) {
    // w, b, X in declared order, then one weight per column.
    const auto [Xc, wc] = TRY(linear::check_model_and_samples(w, b, X));

    // The float norm, one square root, of w scaled by 2^-e: squares that would underflow or
    // overflow stay normal, and only the zero vector has no norm.
    const std::vector<double> weights = kernels::float_values(wc);
    const kernels::ScaledSquares q = kernels::scaled_sum_of_squares(weights);
    const double scaled_norm = std::sqrt(q.s);
    TRY(require(0.0 < scaled_norm, "w must not be the zero vector"));

    // The exact |w|^2 = norm2 4^shift: the shown digits of the margin and distances come from
    // the exact squares they are roots of, not from the float norm.
    const kernels::ScaledRows w_rows = kernels::scaled_rows(new_list({wc}));
    mpz_class norm2 = 0;
    for (const mpz_class& x : w_rows.M[0]) norm2 += x * x;
    const long inverse_shift = -2 * w_rows.shift;

    // Decision values at the exact binary values of the inputs (the residuals of the
    // linear model against zero targets); class +1 only above 0.
    const std::size_t n = Xc.list().items.size();
    const ExactLinearModel m = TRY(exact_linear_model(Xc, new_list(ValueVec(n, py_float(0.0))), wc, b));
    TRY(kernels::take_steps(weights.size() + n * (2 * weights.size() + 5) + 1));
    // A decision or distance past the floats is refused, naming the input off the others' scale;
    // one below the normal floats beside a normal one is shown as 0.
    const PyValue bias = py_float(TRY(to_f64(b)));
    const std::string_view blamed = kernels::blamed_input({{"w", wc}, {"b", bias}, {"X", Xc}});
    ValueVec decisions, classes, distances;
    for (const mpq_class& f : exact_residuals(m, m.w, m.b)) {
        // The distance divides the decision, scaled by 2^-e and rounded to a float, by the scaled norm.
        mpq_class scaled = abs(f);
        if (q.e >= 0)
            mpq_div_2exp(scaled.get_mpq_t(), scaled.get_mpq_t(), mp_bitcnt_t(q.e));
        else
            mpq_mul_2exp(scaled.get_mpq_t(), scaled.get_mpq_t(), mp_bitcnt_t(-q.e));
        const double numerator = rational_to_double(scaled.get_num(), scaled.get_den());
        const double distance = numerator / scaled_norm;
        // The roundings move the distance by a few of its ulps and 2^-1074 at most: one at or
        // below 2^-1023 has its exact value below the normal floats; just above it, unknown.
        const bool below = sgn(f) != 0 && distance <= 0x1p-1023;
        // The float is at most 3 units of 2^-53 off, unless the scaled decision fell below the
        // normal floats: otherwise only near a 12-digit midpoint does its digit need the exact square.
        const bool bounded = std::fabs(numerator) >= DBL_MIN;
        if (below) {
            distances.push_back(py_float(DBL_TRUE_MIN));
        } else if (sgn(f) != 0 && (!bounded || near_twelve_digit_tie(distance, kFewRoundingsReach))) {
            const mpq_class square = kernels::times_power_of_two(f * f / norm2, inverse_shift);
            distances.push_back(py_float(twelve_digit_root(square, false).value_or(distance)));
        } else {
            distances.push_back(py_float(distance));
        }
        classes.push_back(py_int(sgn(f) > 0 ? 1 : -1));
        decisions.push_back(new_fraction(f));
    }
    // The margin, as a distance, at or below 2^-1023 has its exact value below the normal floats.
    // It and every distance are decided from their exact squares: proved floats for the writer.
    double margin = std::ldexp(2.0 / scaled_norm, -q.e);
    if (margin <= 0x1p-1023) margin = DBL_TRUE_MIN;
    else margin = TRY(kernels::normal_or_refused(margin, true, "w"));
    const mpq_class margin_square = kernels::times_power_of_two(mpq_class(4, norm2), inverse_shift);
    if (margin != DBL_TRUE_MIN) margin = twelve_digit_root(margin_square, false).value_or(margin);
    return tidy_result(TRY(kernels::shown_or_refused({{"decision", new_list(std::move(decisions)), blamed},
                                                      {"classes", new_list(std::move(classes)), blamed},
                                                      {"margin_width", py_float(margin), "w"},
                                                      {"distances", new_list(std::move(distances)), blamed}})),
                       {{"margin_width", proved_floats()}, {"distances", proved_floats()}});
}

}  // namespace dsml
