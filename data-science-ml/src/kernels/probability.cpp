/*
 * Supplies the natural-log size of an information unit and two tests on probability values, their
 * sign and their sum.
 */
#include "dsml/kernels/probability.h"

#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;

PyResult nats_per_unit(const PyValue& unit) {
    PairVec sizes;
    sizes.emplace_back(new_str("nats"), py_float(1.0));
    sizes.emplace_back(new_str("bits"), TRY(math_function("log", py_float(2.0))));
    sizes.emplace_back(new_str("bans"), TRY(math_function("log", py_float(10.0))));
    return py_getitem(new_dict(std::move(sizes)), unit);
}

Result<bool> all_non_negative(const PyValue& values, bool strict) {
    bool all = true;
    for (const PyValue& x : TRY(iterate(values))) {
        const bool ok = strict ? TRY(py_lt(py_int(0), x)) : TRY(py_le(py_int(0), x));
        // The loop does not stop at the first failure, so a later value whose comparison fails
        // still returns its error.
        all = all && ok;
    }
    return all;
}

Result<bool> sums_to_one(const PyValue& values) {
    // fsum rounds only once, so ten values of 0.1 give a gap of 0.
    const PyValue gap = TRY(py_abs(TRY(py_sub(TRY(py_fsum(values)), py_int(1)))));
    return py_le(gap, py_float(1e-9));
}

}  // namespace dsml
