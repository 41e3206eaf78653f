#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/dyadic.h"
#include "kernels/range_scaling.h"
#include "kernels/step_budget.h"
#include "procedures/classical.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/power.h"

namespace dsml {

using namespace qn;
using kernels::Dyadic;

PyResult ml_polynomial_kernel(PyValue x, PyValue z, PyValue gamma, PyValue coef0, PyValue degree) {
    // Two vectors of one length, finite parameters.
    const PyValue a = TRY(check_vector("x", x, 1));
    const PyValue b = TRY(check_vector("z", z, 1));
    TRY(check_same_length(a, b, "x", "z"));
    TRY(check_finite("gamma", new_tuple({gamma})));
    TRY(check_finite("coef0", new_tuple({coef0})));
    // The upper bound is compared only once the lower one holds.
    const bool integral = degree.is(Kind::Bool) || degree.is(Kind::Int) || degree.is(Kind::BigInt);
    const bool in_range = integral && TRY(py_le(py_int(1), degree)) && TRY(py_le(degree, py_int(10)));
    TRY(require(in_range, "degree must be a whole number from 1 to 10"));
    // Exact: a float evaluation loses small terms beside large ones that cancel.
    const ValueVec& xs = a.list().items;
    const ValueVec& zs = b.list().items;
    Dyadic u, v, product, dot;
    mpz_class scratch;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        kernels::set_dyadic(u, xs[i].float_value());
        kernels::set_dyadic(v, zs[i].float_value());
        kernels::product_of(product, u, v);
        kernels::add_to(dot, product, 1, scratch);
    }
    // A product and an addition per coordinate, then gamma's product and coef0's addition.
    TRY(kernels::take_steps(2 * xs.size() + 2));
    const mpq_class base = TRY(to_fraction(gamma)).frac() * kernels::to_rational(dot) + TRY(to_fraction(coef0)).frac();
    // The kernel scales with its operands: refused where no normal float holds it, never shown
    // as 0.0 or as an infinity; below the floats, named by its size.
    const std::string_view blamed = kernels::blamed_input({{"x", a}, {"z", b}, {"gamma", gamma}, {"coef0", coef0}});
    return tidy_result(TRY(kernels::shown_or_refused({{"kernel", TRY(py_pow(new_fraction(base), degree)), blamed}})));
}

}  // namespace dsml
