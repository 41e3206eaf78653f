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
#include "qn/py/fraction.h"

namespace dsml {

using namespace qn;
using kernels::fraction_of;

PyResult ml_average_precision(PyValue y_true, PyValue scores) {
    // 1-4. 0/1 labels with at least one positive, finite scores, one length.
    const auto [labels, checked_scores] = TRY(check_scored_labels(y_true, scores, "scores"));
    const PyValue positives = TRY(py_sum(labels));
    TRY(require(TRY(py_lt(py_int(0), positives)), "average precision needs at least one positive sample"));

    // 5-6. Precision and recall at each distinct threshold, highest first.
    const ThresholdSweep sweep = TRY(threshold_sweep(labels, checked_scores));
    const ValueVec& tps = sweep.tps.list().items;
    const ValueVec& fps = sweep.fps.list().items;
    ValueVec precision, recall;
    for (std::size_t i = 0; i < tps.size(); ++i) {
        precision.push_back(TRY(fraction_of(tps[i], TRY(py_add(tps[i], fps[i])))));
        recall.push_back(TRY(fraction_of(tps[i], positives)));
    }

    // 7. Each threshold's own precision weighs the recall it adds; no interpolation.
    PyValue average_precision = py_int(0);
    PyValue previous_recall = py_int(0);
    for (std::size_t i = 0; i < recall.size(); ++i) {
        const PyValue added = TRY(py_sub(recall[i], previous_recall));
        average_precision = TRY(py_add(average_precision, TRY(py_mul(added, precision[i]))));
        previous_recall = recall[i];
    }

    // 8-9. Trapezoids under the curve that starts at (recall 0, precision 1).
    ValueVec r{new_fraction(mpq_class(0))}, c{new_fraction(mpq_class(1))};
    r.insert(r.end(), recall.begin(), recall.end());
    c.insert(c.end(), precision.begin(), precision.end());
    const PyValue area = TRY(kernels::trapezoid_area(r, c));
    return tidy_result(named_results({{"average_precision", average_precision}, {"pr_auc_trapezoid", area}}));
}

}  // namespace dsml
