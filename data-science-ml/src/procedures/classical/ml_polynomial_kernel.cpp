#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/list_ops.h"
#include "procedures/classical.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/power.h"

namespace dsml {

using namespace qn;
using kernels::first_of;
using kernels::second_of;

PyResult ml_polynomial_kernel(PyValue x, PyValue z, PyValue gamma, PyValue coef0, PyValue degree) {
    // 1-3. Two vectors of one length, finite parameters.
    const PyValue a = TRY(check_vector("x", x, 1));
    const PyValue b = TRY(check_vector("z", z, 1));
    TRY(check_same_length(a, b, "x", "z"));
    TRY(check_finite("gamma", new_tuple({gamma})));
    TRY(check_finite("coef0", new_tuple({coef0})));
    // 4. The upper bound is compared only once the lower one holds.
    const bool integral = degree.is(Kind::Bool) || degree.is(Kind::Int) || degree.is(Kind::BigInt);
    const bool in_range = integral && TRY(py_le(py_int(1), degree)) && TRY(py_le(degree, py_int(10)));
    TRY(require(in_range, "degree must be a whole number from 1 to 10"));
    // 5-7. Exact: a float evaluation loses small terms beside large ones that cancel.
    const PyValue g = TRY(to_fraction(gamma));
    ValueVec products;
    for (const PyValue& pair : TRY(kernels::zip_pairs(a, b)))
        products.push_back(TRY(py_mul(TRY(to_fraction(first_of(pair))), TRY(to_fraction(second_of(pair))))));
    const PyValue dot = TRY(py_sum(new_list(std::move(products)), py_int(0)));
    const PyValue base = TRY(py_add(TRY(py_mul(g, dot)), TRY(to_fraction(coef0))));
    return tidy_result(named_results({{"kernel", TRY(py_pow(base, degree))}}));
}

}  // namespace dsml
