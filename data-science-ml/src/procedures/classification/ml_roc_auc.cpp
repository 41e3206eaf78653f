#include "procedures/classification.h"

#include "dsml/checks.h"
#include "dsml/kernels/classification.h"
#include "dsml/kernels/threshold_sweep.h"
#include "dsml/tidy.h"
#include "kernels/classification/exact_counts.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;
using kernels::fraction_of;

PyResult ml_roc_auc(PyValue y_true, PyValue scores) {
    const auto [labels, score_list] = TRY(check_scored_labels(y_true, scores, "scores"));
    const PyValue n_pos = TRY(py_sum(labels));
    const PyValue n_neg = TRY(py_sub(TRY(py_len(labels)), n_pos));
    TRY(require(TRY(py_lt(py_int(0), n_pos)) && TRY(py_lt(py_int(0), n_neg)),
                "ROC AUC needs at least one positive and one negative sample"));
    // The distinct scores from the highest down, with the counts up to each of them.
    const ThresholdSweep sweep = TRY(threshold_sweep(labels, score_list));
    const ValueVec tps = TRY(iterate(sweep.tps)), fps = TRY(iterate(sweep.fps));
    // Twice the pairs a positive wins: the positives of a group beat every negative
    //    scored below it and tie (one half each) with the group's own negatives. Same
    //    exact count as comparing every pair, in O(n log n).
    PyValue twice_wins = py_int(0), tp_before = py_int(0), fp_before = py_int(0);
    for (std::size_t g = 0; g < tps.size(); ++g) {
        const PyValue new_tp = TRY(py_sub(tps[g], tp_before));
        const PyValue new_fp = TRY(py_sub(fps[g], fp_before));
        const PyValue below = TRY(py_sub(n_neg, fps[g]));
        const PyValue beaten = TRY(py_add(TRY(py_mul(py_int(2), below)), new_fp));
        twice_wins = TRY(py_iadd(twice_wins, TRY(py_mul(new_tp, beaten))));
        tp_before = tps[g];
        fp_before = fps[g];
    }
    // The share of pairs won, and Gini = 2 AUC - 1.
    const PyValue auc = TRY(fraction_of(twice_wins, TRY(py_mul(py_int(2), TRY(py_mul(n_pos, n_neg))))));
    const PyValue gini = TRY(py_sub(TRY(py_mul(py_int(2), auc)), py_int(1)));
    return tidy_result(named_results({{"auc", auc}, {"gini", gini}, {"n_pos", n_pos}, {"n_neg", n_neg}}));
}

}  // namespace dsml
