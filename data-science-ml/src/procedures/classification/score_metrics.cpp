#include "procedures/classification/score_metrics.h"

#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/threshold_sweep.h"
#include "dsml/tidy.h"
#include "kernels/classification/exact_counts.h"
#include "kernels/classification/trapezoid_area.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/power.h"

namespace dsml {

using namespace qn;
using kernels::fraction_of;

namespace {

// 0 <= x <= 1, the second comparison only when the first holds.
Result<bool> is_probability(const PyValue& x) {
    if (!TRY(py_le(py_int(0), x))) return false;
    return py_le(x, py_int(1));
}

}  // namespace

PyResult ml_brier_score(PyValue y_true, PyValue p) {
    // 1-3. 0/1 labels and finite probabilities, of one length.
    const PyValue labels = TRY(check_binary_labels("y_true", y_true, 1));
    const PyValue probabilities = TRY(check_vector("p", p, 1));
    TRY(check_same_length(labels, probabilities, "y_true", "p"));

    // 4. Every comparison is made before any is judged.
    std::vector<bool> in_range;
    for (const PyValue& x : probabilities.list().items) in_range.push_back(TRY(is_probability(x)));
    bool all_in_range = true;
    for (bool ok : in_range) all_in_range = all_in_range && ok;
    TRY(require(all_in_range, "every probability must lie between 0 and 1"));

    // 5-6. The exact mean of the squared differences.
    const PyValue pairs[] = {labels, probabilities};
    ValueVec squares;
    for (const PyValue& pair : TRY(iterate(TRY(py_zip(pairs))))) {
        const PyValue d = TRY(py_sub(TRY(to_fraction(kernels::second_of(pair))), kernels::first_of(pair)));
        squares.push_back(TRY(py_pow(d, py_int(2))));
    }
    const PyValue brier = TRY(py_truediv(TRY(py_sum(new_list(std::move(squares)))), TRY(py_len(labels))));
    return tidy_result(named_results({{"brier", brier}}));
}

PyResult ml_average_precision(PyValue y_true, PyValue scores) {
    // 1-4. 0/1 labels with at least one positive, finite scores, one length.
    const PyValue labels = TRY(check_binary_labels("y_true", y_true, 1));
    const PyValue checked_scores = TRY(check_vector("scores", scores, 1));
    TRY(check_same_length(labels, checked_scores, "y_true", "scores"));
    const PyValue positives = TRY(py_sum(labels));
    TRY(require(TRY(py_lt(py_int(0), positives)), "average precision needs at least one positive sample"));

    // 5-6. Precision and recall at each distinct threshold, highest first.
    const PyValue sweep = TRY(threshold_sweep(labels, checked_scores));
    const ValueVec& tps = sweep.tuple().items[1].list().items;
    const ValueVec& fps = sweep.tuple().items[2].list().items;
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
