#include "procedures/classification.h"

#include "dsml/checks.h"
#include "dsml/kernels/classification.h"
#include "dsml/tidy.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"

namespace dsml {

using namespace qn;

PyResult ml_classification_report(PyValue y_true, PyValue y_pred) {
    // Labels as ints, of one length.
    const auto [t, p] = TRY(check_label_pair(y_true, y_pred, false));

    // One entry per class of either list.
    const PerClassScores table = TRY(per_class_scores(t, p));
    const PyValue& f1 = table.f1;

    // Macro F1 over at least one class.
    const PyValue macro_f1 = TRY(py_truediv(TRY(py_sum(f1)), TRY(py_len(f1))));
    return tidy_result(named_results({{"classes", table.classes},
                                      {"precision", table.precision},
                                      {"recall", table.recall},
                                      {"f1", f1},
                                      {"support", table.support},
                                      {"macro_f1", macro_f1}}));
}

}  // namespace dsml
