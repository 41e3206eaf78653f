#include "procedures/classification.h"

#include "dsml/checks.h"
#include "dsml/kernels/classification.h"
#include "dsml/kernels/threshold_sweep.h"
#include "dsml/tidy.h"
#include "kernels/classification/exact_counts.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;
using kernels::exact_ratio;

PyResult ml_roc_curve(PyValue y_true, PyValue scores) {
    const auto [labels, score_list] = TRY(check_scored_labels(y_true, scores, "scores"));
    const PyValue P = TRY(py_sum(labels));
    const PyValue N = TRY(py_sub(TRY(py_len(labels)), TRY(py_sum(labels))));
    const bool two_sided = TRY(py_lt(py_int(0), P)) && TRY(py_lt(py_int(0), N));
    TRY(require(two_sided, "the ROC curve needs at least one positive and one negative sample"));
    // One point per distinct score, highest first, after the origin.
    const ThresholdSweep sweep = TRY(threshold_sweep(labels, score_list));
    const PyValue& thresholds = sweep.thresholds;
    const ValueVec& tps = sweep.tps.list().items;
    const ValueVec& fps = sweep.fps.list().items;
    const mpz_class positives = P.int_value(), negatives = N.int_value();
    ValueVec tpr{exact_ratio(0, 1)}, fpr{exact_ratio(0, 1)};
    for (const PyValue& t : tps) tpr.push_back(exact_ratio(t.int_value(), positives));
    for (const PyValue& f : fps) fpr.push_back(exact_ratio(f.int_value(), negatives));
    // Trapezoids between consecutive points, exactly. Every width is (f' - f) / N and every
    //    height sum (t' + t) / P, so the area is one integer sum over 2 N P: the same Fraction
    //    as adding the exact terms one by one.
    mpz_class twice_area_NP = 0;
    std::int64_t t_before = 0, f_before = 0;
    for (std::size_t k = 0; k < tps.size(); ++k) {
        const std::int64_t t = tps[k].int_value(), f = fps[k].int_value();
        twice_area_NP += mpz_class(f - f_before) * (t + t_before);
        t_before = t;
        f_before = f;
    }
    const PyValue auc = exact_ratio(twice_area_NP, 2 * positives * negatives);
    TRY(kernels::take_steps(5 * tps.size()));  // the budget of one term at a time
    // The thresholds are the scores themselves: exact floats.
    return tidy_result(named_results(
                           {{"thresholds", thresholds}, {"fpr", new_list(std::move(fpr))}, {"tpr", new_list(std::move(tpr))}, {"auc", auc}}),
                       {{"thresholds", proved_floats()}});
}

}  // namespace dsml
