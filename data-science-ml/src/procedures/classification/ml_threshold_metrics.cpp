/*
 * Cuts the scores at one threshold into 0/1 predictions and reports the confusion counts with
 * three ratios built from them. The counts are taken once, and the denominators of precision and
 * recall are tested before any ratio is formed. A failed check returns early, so no partial result
 * comes out.
 */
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

PyResult ml_threshold_metrics(PyValue y_true, PyValue scores, PyValue threshold) {
    const auto [labels, score_list] = TRY(check_scored_labels(y_true, scores, "scores"));
    TRY(check_finite("threshold", new_tuple({threshold})));
    // A score equal to the threshold is predicted positive.
    ValueVec predictions;
    for (const PyValue& s : TRY(iterate(score_list))) predictions.push_back(py_int(TRY(py_le(threshold, s)) ? 1 : 0));
    const auto [TP, FP, FN, TN] = TRY(binary_confusion_counts(labels, new_list(std::move(predictions))));
    // Undefined ratios are refused, precision's first.
    const PyValue predicted = TRY(py_add(TP, FP)), actual = TRY(py_add(TP, FN));
    TRY(require(TRY(py_lt(py_int(0), predicted)), "no sample reaches the threshold: precision is undefined"));
    // This sum depends on the labels alone, so no other threshold can make it positive.
    TRY(require(TRY(py_lt(py_int(0), actual)), "there are no actual positives: recall is undefined"));
    const PyValue precision = TRY(fraction_of(TP, predicted));
    const PyValue recall = TRY(fraction_of(TP, actual));
    // The length cannot be 0 here, since at least one sample was predicted positive. Labels 1, 1,
    // 0 with scores 0.9, 0.4, 0.2 and threshold 0.5 give precision 1/1, recall 1/2 and accuracy
    // 2/3.
    const PyValue accuracy = TRY(fraction_of(TRY(py_add(TP, TN)), TRY(py_len(labels))));
    return tidy_result(named_results({{"TP", TP},
                                      {"FP", FP},
                                      {"FN", FN},
                                      {"TN", TN},
                                      {"precision", precision},
                                      {"recall", recall},
                                      {"accuracy", accuracy}}));
}

}  // namespace dsml
