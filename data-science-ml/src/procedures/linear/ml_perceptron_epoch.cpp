#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/classification/exact_counts.h"
#include "kernels/float_rows.h"
#include "kernels/list_ops.h"
#include "procedures/linear.h"
#include "procedures/named_results.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

PyResult ml_perceptron_epoch(PyValue X, PyValue y, PyValue w, PyValue b, PyValue lr) {
    // 1-4. Samples, whole labels, one per row, all -1 or 1 with both present.
    const PyValue Xc = TRY(check_matrix("X", X, 1, 1));
    const PyValue labels = TRY(check_labels("y", y, 1));
    TRY(require(value_eq(TRY(py_len(labels)), TRY(py_len(Xc))), "y needs one label per row of X"));
    bool both = true, seen_plus = false, seen_minus = false;
    for (const PyValue& label : labels.list().items) {
        both = both && (value_eq(label, py_int(-1)) || value_eq(label, py_int(1)));
        (value_eq(label, py_int(1)) ? seen_plus : seen_minus) = true;
    }
    TRY(require(both && seen_plus && seen_minus, "labels must be -1 and +1, both present"));

    // 5-8. Weights, one per column; finite b and lr; a positive learning rate.
    const PyValue wc = TRY(check_vector("w", w, 1));
    TRY(require(value_eq(TRY(py_len(wc)), TRY(py_len(TRY(kernels::item(Xc, 0))))), "w needs one weight per column of X"));
    TRY(check_finite("b", new_tuple({b})));
    TRY(check_finite("lr", new_tuple({lr})));
    TRY(require(TRY(py_lt(py_int(0), lr)), "the learning rate must be positive"));

    // 9-10. One pass in exact rationals: a product y f of exactly 0 is a mistake too.
    std::vector<mpq_class> W;
    for (double v : kernels::float_values(wc)) W.push_back(mpq_class(v));
    mpq_class beta = TRY(to_fraction(b)).frac();
    const mpq_class eta = TRY(to_fraction(lr)).frac();
    const kernels::FloatRows rows = kernels::float_rows(Xc);
    std::int64_t updates = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::int64_t label = labels.list().items[i].int_value();
        TRY(kernels::take_steps(2 * W.size() + 2));
        mpq_class f = 0;
        for (std::size_t j = 0; j < W.size(); ++j) f += W[j] * mpq_class(rows[i][j]);
        f += beta;
        if (sgn(f) * label > 0) continue;
        TRY(kernels::take_steps(2 * W.size() + 3));
        const mpq_class step = eta * label;
        for (std::size_t j = 0; j < W.size(); ++j) W[j] += step * mpq_class(rows[i][j]);
        beta += step;
        ++updates;
    }

    ValueVec w_new;
    for (const mpq_class& v : W) w_new.push_back(new_fraction(v));
    return tidy_result(named_results(
        {{"w_new", new_list(std::move(w_new))}, {"b_new", new_fraction(beta)}, {"n_updates", py_int(updates)}}));
}

}  // namespace dsml
