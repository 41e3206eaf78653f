#include "procedures/classification.h"

#include "dsml/checks.h"
#include "dsml/kernels/classification.h"
#include "dsml/tidy.h"
#include "kernels/classification/exact_counts.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;
using kernels::fraction_of;
using kernels::zip_list;

namespace {

// The scores of the samples whose label equals the given one, in input order.
Result<ValueVec> scores_labelled(const PyValue& pairs, std::int64_t label) {
    ValueVec out;
    for (const PyValue& pair : TRY(iterate(pairs)))
        if (value_eq(kernels::first_of(pair), py_int(label))) out.push_back(kernels::second_of(pair));
    return out;
}

}  // namespace

PyResult ml_roc_auc(PyValue y_true, PyValue scores) {
    const auto [labels, score_list] = TRY(check_scored_labels(y_true, scores, "scores"));
    // 1. Positive and negative scores, each in input order.
    const PyValue pairs = TRY(zip_list(labels, score_list));
    const ValueVec positives = TRY(scores_labelled(pairs, 1));
    const ValueVec negatives = TRY(scores_labelled(pairs, 0));
    TRY(require(!positives.empty() && !negatives.empty(),
                "ROC AUC needs at least one positive and one negative sample"));
    // 2. Count the pairs a positive wins; an exact tie counts one half.
    const PyValue half = TRY(fraction_of(py_int(1), py_int(2)));
    PyValue wins = TRY(to_fraction(py_int(0)));
    for (const PyValue& p : positives) {
        for (const PyValue& q : negatives) {
            const PyValue won = TRY(py_lt(q, p)) ? py_int(1) : value_eq(p, q) ? half : py_int(0);
            wins = TRY(py_iadd(wins, won));
        }
    }
    // 3. The share of pairs won, and Gini = 2 AUC - 1.
    const PyValue n_pos = py_int(std::int64_t(positives.size()));
    const PyValue n_neg = py_int(std::int64_t(negatives.size()));
    const PyValue auc = TRY(py_truediv(wins, TRY(py_mul(n_pos, n_neg))));
    const PyValue gini = TRY(py_sub(TRY(py_mul(py_int(2), auc)), py_int(1)));
    return tidy_result(named_results({{"auc", auc}, {"gini", gini}, {"n_pos", n_pos}, {"n_neg", n_neg}}));
}

}  // namespace dsml
