/*
 * Predicts one sample from a linear fit, turning each feature and the target into Fractions before
 * they enter the arithmetic.
 */
#include "kernels/selection/fit_error.h"

#include "dsml/checks.h"
#include "kernels/list_ops.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"

namespace dsml::kernels {

using namespace qn;

PyResult fit_error(const LinearFit& fit, const PyValue& x, const PyValue& y) {
    ValueVec products;
    for (const PyValue& pair : TRY(zip_pairs(fit.w, x)))
        products.push_back(TRY(py_mul(first_of(pair), TRY(to_fraction(second_of(pair))))));
    // With no products the sum is 0, leaving b alone as the prediction.
    const PyValue prediction = TRY(py_add(TRY(py_sum(new_list(std::move(products)))), fit.b));
    return py_sub(prediction, TRY(to_fraction(y)));
}

}  // namespace dsml::kernels
