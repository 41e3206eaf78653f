#include "dsml/checks.h"
#include "dsml/kernels/probability.h"
#include "dsml/statistics.h"
#include "dsml/tidy.h"
#include "kernels/list_ops.h"
#include "procedures/information.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;

PyResult ml_joint_conditional_entropy(PyValue P, PyValue unit) {
    // 1-3. A rectangular table of non-negative cells (judged before the sum) summing to 1.
    const PyValue table = TRY(check_matrix("P", P, 1, 1));
    ValueVec cells;
    for (const PyValue& row : TRY(iterate(table)))
        for (const PyValue& x : TRY(iterate(row))) cells.push_back(x);
    const PyValue all_cells = new_list(std::move(cells));
    TRY(require(TRY(all_non_negative(all_cells, false)), "joint probabilities must be >= 0"));
    TRY(require(TRY(sums_to_one(all_cells)), "the joint probabilities must sum to 1"));
    // 4-5. The marginals of X (rows) and Y (columns), each an exact float sum.
    const std::int64_t r = TRY(kernels::length(table));
    const std::int64_t c = TRY(kernels::length(TRY(kernels::item(table, 0))));
    ValueVec px, py;
    for (const PyValue& row : TRY(iterate(table))) px.push_back(TRY(py_fsum(row)));
    for (std::int64_t j = 0; j < c; ++j) {
        ValueVec column;
        for (std::int64_t i = 0; i < r; ++i) column.push_back(TRY(kernels::item(table, i, j)));
        py.push_back(TRY(py_fsum(new_list(std::move(column)))));
    }
    const PyValue px_list = new_list(px);
    const PyValue py_list = new_list(py);
    // 6-8. The entropies in nats.
    const PyValue u = TRY(nats_per_unit(unit));
    const PyValue h_xy = TRY(entropy_of_probabilities(all_cells));
    const PyValue h_x = TRY(entropy_of_probabilities(px_list));
    const PyValue h_y = TRY(entropy_of_probabilities(py_list));
    // 9. The mutual information by its own sum over the positive cells. A product of
    // marginals can underflow to 0.0 below the float range: the runtime's ZeroDivision.
    ValueVec terms;
    for (std::int64_t i = 0; i < r; ++i) {
        for (std::int64_t j = 0; j < c; ++j) {
            const PyValue cell = TRY(kernels::item(table, i, j));
            if (!TRY(py_lt(py_int(0), cell))) continue;
            const PyValue independent = TRY(py_mul(px[std::size_t(i)], py[std::size_t(j)]));
            const PyValue log_ratio = TRY(math_function("log", TRY(py_truediv(cell, independent))));
            terms.push_back(TRY(py_mul(cell, log_ratio)));
        }
    }
    const PyValue mi = TRY(py_fsum(new_list(std::move(terms))));
    // 10-11. Conditional entropies as differences in nats, divided once.
    return tidy_result(named_results({
        {"H_XY", TRY(py_truediv(h_xy, u))},
        {"H_X", TRY(py_truediv(h_x, u))},
        {"H_Y", TRY(py_truediv(h_y, u))},
        {"H_Y_given_X", TRY(py_truediv(TRY(py_sub(h_xy, h_x)), u))},
        {"H_X_given_Y", TRY(py_truediv(TRY(py_sub(h_xy, h_y)), u))},
        {"mutual_information", TRY(py_truediv(mi, u))},
    }));
}

}  // namespace dsml
