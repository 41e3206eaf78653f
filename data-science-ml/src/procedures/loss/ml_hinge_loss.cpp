#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/dyadic.h"
#include "kernels/range_scaling.h"
#include "kernels/step_budget.h"
#include "procedures/loss.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;
using kernels::Dyadic;

PyResult ml_hinge_loss(PyValue y_true, PyValue scores) {
    // Labels -1/+1 (tested before the scores), equal lengths, both classes present.
    const PyValue labels = TRY(check_labels("y_true", y_true, 1));
    const PyValue signs = new_tuple({py_int(-1), py_int(1)});
    for (const PyValue& y : labels.list().items) TRY(require(TRY(py_contains(signs, y)), "labels must be -1 or +1"));
    const PyValue s = TRY(check_vector("scores", scores, 1));
    TRY(check_same_length(labels, s, "y_true", "scores"));
    TRY(require(value_eq(TRY(py_len(TRY(py_set(labels)))), py_int(2)), "both classes (-1 and +1) must occur"));

    // Exact losses max(0, 1 - y s) with the zero first: y s = 1 exactly is no violation.
    const ValueVec& ys = labels.list().items;
    const ValueVec& ss = s.list().items;
    const Dyadic one{1, 0};
    Dyadic margin, score, square, losses, squares;
    mpz_class scratch;
    std::int64_t violations = 0;
    for (std::size_t i = 0; i < ys.size(); ++i) {
        kernels::set_dyadic(score, ss[i].float_value());
        kernels::sum_of(margin, one, score, ys[i].int_value() > 0 ? -1 : 1, scratch);
        if (sgn(margin.m) <= 0) continue;
        ++violations;
        kernels::add_to(losses, margin, 1, scratch);
        kernels::product_of(square, margin, margin);
        kernels::add_to(squares, square, 1, scratch);
    }
    // A product, a difference, the max's comparison, a square and a comparison per pair, an
    // addition per violation, the two sums' additions and the two means.
    const std::size_t n = ys.size();
    TRY(kernels::take_steps(5 * n + std::uint64_t(violations) + 2 * n + 2));
    // Scores far past the margin put the squared loss past the floats.
    const PyValue hinge = TRY(kernels::normal_or_refused(new_fraction(kernels::to_rational(losses) / n), "scores"));
    const PyValue squared = TRY(kernels::normal_or_refused(new_fraction(kernels::to_rational(squares) / n), "scores"));
    return tidy_result(named_results({{"hinge", hinge}, {"squared_hinge", squared}, {"n_violations", py_int(violations)}}));
}

}  // namespace dsml
