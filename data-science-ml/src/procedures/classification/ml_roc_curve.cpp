#include "procedures/classification.h"

#include "dsml/checks.h"
#include "dsml/kernels/classification.h"
#include "dsml/kernels/threshold_sweep.h"
#include "dsml/tidy.h"
#include "kernels/classification/exact_counts.h"
#include "kernels/classification/trapezoid_area.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;
using kernels::fraction_of;

PyResult ml_roc_curve(PyValue y_true, PyValue scores) {
    const auto [labels, score_list] = TRY(check_scored_labels(y_true, scores, "scores"));
    const PyValue P = TRY(py_sum(labels));
    const PyValue N = TRY(py_sub(TRY(py_len(labels)), TRY(py_sum(labels))));
    const bool two_sided = TRY(py_lt(py_int(0), P)) && TRY(py_lt(py_int(0), N));
    TRY(require(two_sided, "the ROC curve needs at least one positive and one negative sample"));
    // 1. One point per distinct score, highest first, after the origin.
    const ThresholdSweep sweep = TRY(threshold_sweep(labels, score_list));
    const PyValue& thresholds = sweep.thresholds;
    ValueVec tpr{TRY(to_fraction(py_int(0)))}, fpr{TRY(to_fraction(py_int(0)))};
    for (const PyValue& t : TRY(iterate(sweep.tps))) tpr.push_back(TRY(fraction_of(t, P)));
    for (const PyValue& f : TRY(iterate(sweep.fps))) fpr.push_back(TRY(fraction_of(f, N)));
    // 2. Trapezoids between consecutive points, exactly.
    const PyValue auc = TRY(kernels::trapezoid_area(fpr, tpr));
    return tidy_result(named_results(
        {{"thresholds", thresholds}, {"fpr", new_list(std::move(fpr))}, {"tpr", new_list(std::move(tpr))}, {"auc", auc}}));
}

}  // namespace dsml
