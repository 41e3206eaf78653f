#include "dsml/kernels/logistic_objective.h"

#include "dsml/kernels/activations.h"
#include "list_ops.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;

using kernels::first_of;
using kernels::second_of;
using kernels::zip_pairs;

PyResult logistic_objective(const PyValue& X, const PyValue& y, const PyValue& w, const PyValue& b,
                            const PyValue& C) {
    // Margins z_i: the exact sum of x * v, then plus b.
    ValueVec margins;
    for (const PyValue& row : TRY(iterate(X))) {
        ValueVec products;
        for (const PyValue& xv : TRY(zip_pairs(row, w)))
            products.push_back(TRY(py_mul(first_of(xv), second_of(xv))));
        margins.push_back(TRY(py_add(TRY(py_fsum(new_list(std::move(products)))), b)));
    }

    // Penalty 0.5 * sum v^2; the intercept is not penalised.
    ValueVec squares;
    for (const PyValue& v : TRY(iterate(w))) squares.push_back(TRY(py_mul(v, v)));
    PyValue reg = TRY(py_mul(py_float(0.5), TRY(py_fsum(new_list(std::move(squares))))));

    // Terms max(z, 0) - z y + log1p(exp(-|z|)): exp never sees a positive argument.
    ValueVec terms;
    for (const PyValue& zy : TRY(zip_pairs(new_list(std::move(margins)), y)))
        terms.push_back(TRY(logistic_loss_term(first_of(zy), second_of(zy))));

    // reg + C * sum of the terms.
    return py_add(reg, TRY(py_mul(C, TRY(py_fsum(new_list(std::move(terms)))))));
}

}  // namespace dsml
