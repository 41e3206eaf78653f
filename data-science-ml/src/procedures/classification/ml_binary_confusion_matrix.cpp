#include "procedures/classification.h"

#include "dsml/checks.h"
#include "dsml/kernels/classification.h"
#include "dsml/tidy.h"
#include "kernels/classification/exact_counts.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"

namespace dsml {

using namespace qn;
using kernels::fraction_of;

PyResult ml_binary_confusion_matrix(PyValue y_true, PyValue y_pred) {
    // Two 0/1 label lists of one length.
    const auto [t, p] = TRY(check_label_pair(y_true, y_pred, true));

    // The counts; n is at least 1.
    const auto [tp, fp, fn, tn] = TRY(binary_confusion_counts(t, p));
    const PyValue n = TRY(py_len(t));

    // The error rate is its own fraction, not 1 - accuracy.
    const PyValue accuracy = TRY(fraction_of(TRY(py_add(tp, tn)), n));
    const PyValue error_rate = TRY(fraction_of(TRY(py_add(fp, fn)), n));
    return tidy_result(named_results(
        {{"TP", tp}, {"FP", fp}, {"FN", fn}, {"TN", tn}, {"accuracy", accuracy}, {"error_rate", error_rate}}));
}

}  // namespace dsml
