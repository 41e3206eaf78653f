#include "dsml/kernels/linear_model.h"

#include "dsml/checks.h"
#include "list_ops.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;
using kernels::item;

Result<LinearModelInputs> check_linear_model(const PyValue& X, const PyValue& y, const PyValue& w, const PyValue& b) {
    PyValue Xc = TRY(check_matrix("X", X, 1, 1));
    PyValue yc = TRY(check_vector("y", y, 1));
    PyValue wc = TRY(check_vector("w", w, 1));
    TRY(require(value_eq(TRY(py_len(yc)), TRY(py_len(Xc))), "y needs one value per row of X"));
    TRY(require(value_eq(TRY(py_len(wc)), TRY(py_len(TRY(item(Xc, 0))))), "w needs one weight per column of X"));
    TRY(check_finite("b", new_tuple({b})));
    return LinearModelInputs{Xc, yc, wc};
}

namespace {

// (2 * s) / n, the scaling shared by both gradients.
PyResult twice_mean(const PyValue& s, const PyValue& n) { return py_truediv(TRY(py_mul(py_int(2), s)), n); }

}  // namespace

PyResult fraction_list(const PyValue& values) {
    ValueVec out;
    for (const PyValue& x : TRY(iterate(values))) out.push_back(TRY(to_fraction(x)));
    return new_list(std::move(out));
}

PyResult fraction_rows(const PyValue& X) {
    ValueVec rows;
    for (const PyValue& row : TRY(iterate(X))) rows.push_back(TRY(fraction_list(row)));
    return new_list(std::move(rows));
}

Result<ValueVec> linear_residuals(const PyValue& Xf, const PyValue& yf, const PyValue& wf, const PyValue& bf) {
    ValueVec residuals;
    for (const PyValue& pair : TRY(kernels::zip_pairs(Xf, yf))) {
        ValueVec products;
        for (const PyValue& xw : TRY(kernels::zip_pairs(kernels::first_of(pair), wf))) {
            products.push_back(TRY(py_mul(kernels::first_of(xw), kernels::second_of(xw))));
        }
        PyValue prediction = TRY(py_add(TRY(py_sum(new_list(std::move(products)))), bf));
        residuals.push_back(TRY(py_sub(prediction, kernels::second_of(pair))));
    }
    return residuals;
}

PyResult mean_square(const ValueVec& residuals) {
    ValueVec squares;
    for (const PyValue& ri : residuals) squares.push_back(TRY(py_mul(ri, ri)));
    return py_truediv(TRY(py_sum(new_list(std::move(squares)))), py_int(std::int64_t(residuals.size())));
}

Result<MseGradient> linear_mse_gradient(const PyValue& X, const PyValue& y, const PyValue& w, const PyValue& b) {
    // 1. Exact values: X, then w, b and y.
    PyValue Xf = TRY(fraction_rows(X));
    PyValue wf = TRY(fraction_list(w));
    PyValue bf = TRY(to_fraction(b));
    PyValue yf = TRY(fraction_list(y));

    // 2. Residuals r_i = X_i . w + b - y_i.
    const ValueVec residuals = TRY(linear_residuals(Xf, yf, wf, bf));
    PyValue r = new_list(residuals);

    // 3-4. loss = sum r_i^2 / n.
    PyValue n = TRY(py_len(r));
    PyValue loss = TRY(mean_square(residuals));
    // 5. grad_w_j = 2 sum_i r_i X_ij / n.
    const std::int64_t d = TRY(kernels::length(wf));
    const std::int64_t rows = TRY(to_i64(n));
    ValueVec grad_w;
    for (std::int64_t j = 0; j < d; ++j) {
        ValueVec terms;
        for (std::int64_t i = 0; i < rows; ++i) terms.push_back(TRY(py_mul(residuals[i], TRY(item(Xf, i, j)))));
        grad_w.push_back(TRY(twice_mean(TRY(py_sum(new_list(std::move(terms)))), n)));
    }

    // 6. grad_b = 2 sum_i r_i / n.
    PyValue grad_b = TRY(twice_mean(TRY(py_sum(r)), n));
    return MseGradient{loss, new_list(std::move(grad_w)), grad_b};
}

}  // namespace dsml
