#include "procedures/classification.h"

#include <cstdint>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/classification.h"
#include "dsml/kernels/threshold_sweep.h"
#include "dsml/tidy.h"
#include "kernels/classification/trapezoid_area.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/fraction.h"

namespace dsml {

using namespace qn;

PyResult ml_average_precision(PyValue y_true, PyValue scores) {
    // 0/1 labels with at least one positive, finite scores, one length.
    const auto [labels, checked_scores] = TRY(check_scored_labels(y_true, scores, "scores"));
    const PyValue positives = TRY(py_sum(labels));
    TRY(require(TRY(py_lt(py_int(0), positives)), "average precision needs at least one positive sample"));

    // Precision and recall at each distinct threshold, highest first.
    const ThresholdSweep sweep = TRY(threshold_sweep(labels, checked_scores));
    const ValueVec& tps = sweep.tps.list().items;
    const ValueVec& fps = sweep.fps.list().items;
    const mpz_class P = positives.int_value();
    std::vector<mpq_class> precision, recall;
    precision.reserve(tps.size() + 1);
    recall.reserve(tps.size() + 1);
    // The curve starts at (recall 0, precision 1).
    recall.emplace_back(0);
    precision.emplace_back(1);
    for (std::size_t i = 0; i < tps.size(); ++i) {
        const std::int64_t tp = tps[i].int_value(), fp = fps[i].int_value();
        precision.push_back(mpq_class(mpz_class(tp), mpz_class(tp + fp)));
        precision.back().canonicalize();
        recall.push_back(mpq_class(mpz_class(tp), P));
        recall.back().canonicalize();
    }

    // Each threshold's own precision weighs the recall it adds; no interpolation. The recall
    // added is (tp_i - tp_(i-1)) / P: the sum runs over the true positives each threshold adds,
    // skipping thresholds that add none, and is divided by P once.
    mpq_class weighted = 0;
    std::int64_t previous_tp = 0;
    for (std::size_t i = 0; i < tps.size(); ++i) {
        const std::int64_t tp = tps[i].int_value(), fp = fps[i].int_value();
        if (tp == previous_tp) continue;
        mpq_class term(mpz_class((tp - previous_tp) * tp), mpz_class(tp + fp));
        term.canonicalize();
        weighted += term;
        previous_tp = tp;
    }
    const mpq_class average_precision = weighted / P;

    // Trapezoids under the curve from that starting point.
    const mpq_class area = kernels::trapezoid_area(recall, precision);
    // The budget of the terms one at a time: a sum per precision, three operations per
    // recall step and five per trapezoid.
    TRY(kernels::take_steps(9 * tps.size()));
    return tidy_result(named_results({{"average_precision", new_fraction(average_precision)},
                                      {"pr_auc_trapezoid", new_fraction(area)}}));
}

}  // namespace dsml
