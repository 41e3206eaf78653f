#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/list_ops.h"
#include "procedures/loss.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;
using kernels::first_of;
using kernels::second_of;

PyResult ml_hinge_loss(PyValue y_true, PyValue scores) {
    // 1-5. Labels -1/+1 (tested before the scores), equal lengths, both classes present.
    const PyValue labels = TRY(check_labels("y_true", y_true, 1));
    const PyValue signs = new_tuple({py_int(-1), py_int(1)});
    for (const PyValue& y : labels.list().items) TRY(require(TRY(py_contains(signs, y)), "labels must be -1 or +1"));
    const PyValue s = TRY(check_vector("scores", scores, 1));
    TRY(check_same_length(labels, s, "y_true", "scores"));
    TRY(require(value_eq(TRY(py_len(TRY(py_set(labels)))), py_int(2)), "both classes (-1 and +1) must occur"));

    // 6-9. Exact losses max(0, 1 - y s) with the zero first: y s = 1 exactly is no violation.
    const PyValue zero = new_fraction(mpq_class(0));
    ValueVec losses, squares;
    PyValue violations = py_int(0);
    for (const PyValue& ys : TRY(kernels::zip_pairs(labels, s))) {
        const PyValue margin = TRY(py_sub(py_int(1), TRY(py_mul(first_of(ys), TRY(to_fraction(second_of(ys)))))));
        const PyValue both[] = {zero, margin};
        const PyValue loss = TRY(py_min_max(both, true));
        losses.push_back(loss);
        squares.push_back(TRY(py_mul(loss, loss)));
        if (TRY(py_lt(zero, loss))) violations = TRY(py_add(violations, py_int(1)));
    }
    const PyValue n = py_int(std::int64_t(losses.size()));
    const PyValue hinge = TRY(py_truediv(TRY(py_sum(new_list(std::move(losses)))), n));
    const PyValue squared = TRY(py_truediv(TRY(py_sum(new_list(std::move(squares)))), n));
    return tidy_result(named_results({{"hinge", hinge}, {"squared_hinge", squared}, {"n_violations", violations}}));
}

}  // namespace dsml
