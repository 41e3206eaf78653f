#include "procedures/classification.h"

#include "dsml/checks.h"
#include "dsml/kernels/classification.h"
#include "dsml/tidy.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;

namespace {

// (TP + FP)(TP + FN)(TN + FP)(TN + FN), an exact integer.
PyResult margin_product(const PyValue& TP, const PyValue& FP, const PyValue& FN, const PyValue& TN) {
    const PyValue a = TRY(py_add(TP, FP)), b = TRY(py_add(TP, FN));
    const PyValue c = TRY(py_add(TN, FP)), d = TRY(py_add(TN, FN));
    return py_mul(TRY(py_mul(TRY(py_mul(a, b)), c)), d);
}

}  // namespace

PyResult ml_matthews_correlation(PyValue TP, PyValue FP, PyValue FN, PyValue TN) {
    TRY(check_counts(TP, FP, FN, TN));
    // An empty row or column of the confusion matrix leaves the coefficient undefined.
    TRY(require(TRY(py_lt(py_int(0), TRY(margin_product(TP, FP, FN, TN)))),
                "the MCC is undefined when a row or column of the confusion matrix is empty"));
    // Exact integers up to the one square root; a zero numerator needs none.
    const PyValue num = TRY(py_sub(TRY(py_mul(TP, TN)), TRY(py_mul(FP, FN))));
    const PyValue den = TRY(margin_product(TP, FP, FN, TN));
    PyValue mcc = truthy(num) ? TRY(py_truediv(num, TRY(math_function("sqrt", den)))) : py_float(0.0);
    // Its 12 digits from the exact num^2 / den, so a value near a midpoint is not rounded twice.
    FloatBounds proved;
    if (truthy(num)) {
        const mpz_class n = to_bigint(num).value_or(0);
        if (const std::optional<double> shown = twelve_digit_root(mpq_class(n * n, to_bigint(den).value_or(1)), n < 0)) {
            mcc = py_float(*shown);
            proved.emplace_back("mcc", proved_floats());
        }
    }
    return tidy_result(named_results({{"mcc", mcc}}), proved);
}

}  // namespace dsml
