#include "procedures/classification.h"

#include "dsml/checks.h"
#include "dsml/kernels/classification.h"
#include "dsml/tidy.h"
#include "kernels/classification/exact_counts.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/compare.h"
#include "qn/py/power.h"

namespace dsml {

using namespace qn;
using kernels::fraction_of;

PyResult ml_fbeta_score(PyValue TP, PyValue FP, PyValue FN, PyValue beta) {
    // The int 0 stands in for the TN that the score does not use.
    TRY(check_counts(TP, FP, FN, py_int(0)));
    TRY(check_finite("beta", new_tuple({beta})));
    TRY(require(TRY(py_lt(py_int(0), beta)), "beta must be positive"));
    const bool both_defined = TRY(py_lt(py_int(0), TRY(py_add(TP, FP)))) && TRY(py_lt(py_int(0), TRY(py_add(TP, FN))));
    TRY(require(both_defined, "precision or recall is undefined (no predicted or no actual positives)"));
    TRY(require(TRY(py_lt(py_int(0), TP)), "precision and recall are both 0: the F-beta score is undefined (0/0)"));
    // beta squared from the float's exact value, so the score is exact.
    const PyValue b2 = TRY(py_pow(TRY(to_fraction(beta)), py_int(2)));
    const PyValue p = TRY(fraction_of(TP, TRY(py_add(TP, FP))));
    const PyValue r = TRY(fraction_of(TP, TRY(py_add(TP, FN))));
    // (1 + b2) p r / (b2 p + r)
    const PyValue numerator = TRY(py_mul(TRY(py_mul(TRY(py_add(py_int(1), b2)), p)), r));
    const PyValue denominator = TRY(py_add(TRY(py_mul(b2, p)), r));
    const PyValue fbeta = TRY(py_truediv(numerator, denominator));
    return tidy_result(named_results({{"precision", p}, {"recall", r}, {"fbeta", fbeta}}));
}

}  // namespace dsml
