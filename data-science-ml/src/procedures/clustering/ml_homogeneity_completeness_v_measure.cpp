#include "dsml/checks.h"
#include "dsml/kernels/label_statistics.h"
#include "dsml/tidy.h"
#include "procedures/clustering.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

PyResult ml_homogeneity_completeness_v_measure(PyValue labels_true, PyValue labels_pred, PyValue beta) {
    // The labels first, then beta.
    const Labellings labels = TRY(check_labellings("labels_true", labels_true, "labels_pred", labels_pred, 1));
    TRY(check_two_clusters(labels.first, labels.second));
    TRY(check_finite("beta", new_tuple({beta})));
    TRY(require(TRY(py_lt(py_int(0), beta)), "beta must be positive"));
    // The mutual information of the table, in nats.
    LabelTable table(labels.first, labels.second);
    TRY(table.tabulate());
    const PyValue mi = TRY(table.mutual_information());
    // Both entropies are positive with two clusters each.
    const PyValue h = TRY(py_truediv(mi, TRY(table.first_entropy())));
    const PyValue c = TRY(py_truediv(mi, TRY(table.second_entropy())));
    // Independent labellings score 0 without dividing.
    PyValue v = py_float(0.0);
    if (TRY(py_lt(py_int(0), TRY(py_add(h, c))))) {
        const PyValue numerator = TRY(py_mul(TRY(py_mul(TRY(py_add(py_int(1), beta)), h)), c));
        const PyValue denominator = TRY(py_add(TRY(py_mul(beta, h)), c));
        v = TRY(py_truediv(numerator, denominator));
    }
    return tidy_result(named_results({{"homogeneity", h}, {"completeness", c}, {"v_measure", v}}));
}

}  // namespace dsml
