/*
 * Turns the four confusion counts into ten rates, in two stages. The counts and the four pair sums
 * used as denominators are checked first, and one failure refuses the whole request, so no partial
 * result is returned. The rates are then formed as fractions of the counts, or from recall and
 * specificity.
 */
#include "procedures/classification.h"

#include "dsml/checks.h"
#include "dsml/kernels/classification.h"
#include "dsml/tidy.h"
#include "kernels/classification/exact_counts.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;
using kernels::fraction_of;

namespace {

// A sum of counts that a rate divides by must be positive.
Status require_positive(const PyValue& a, const PyValue& b, const char* message) {
    return require(TRY(py_lt(py_int(0), TRY(py_add(a, b)))), message);
}

}  // namespace

PyResult ml_binary_metrics_from_counts(PyValue TP, PyValue FP, PyValue FN, PyValue TN) {
    // Valid counts, and every denominator below positive.
    TRY(check_counts(TP, FP, FN, TN));
    // The order of these checks picks the message: with TP = FP = FN = 0 both precision and recall
    // are undefined, but only precision is reported.
    TRY(require_positive(TP, FP, "precision is undefined: there are no predicted positives (TP + FP = 0)"));
    TRY(require_positive(TP, FN, "recall is undefined: there are no actual positives (TP + FN = 0)"));
    TRY(require_positive(TN, FP, "specificity is undefined: there are no actual negatives (TN + FP = 0)"));
    TRY(require_positive(
        TN, FN, "the negative predictive value is undefined: there are no predicted negatives (TN + FN = 0)"));

    // F1 from the counts, so it is defined whenever precision is.
    const PyValue n = TRY(py_add(TRY(py_add(TRY(py_add(TP, FP)), FN)), TN));
    const PyValue precision = TRY(fraction_of(TP, TRY(py_add(TP, FP))));
    const PyValue recall = TRY(fraction_of(TP, TRY(py_add(TP, FN))));
    const PyValue specificity = TRY(fraction_of(TN, TRY(py_add(TN, FP))));
    const PyValue twice_tp = TRY(py_mul(py_int(2), TP));
    // With TP = 0 and errors of both kinds this gives 0, where the harmonic mean of precision and
    // recall would be 0 / 0. TP = 3, FP = 1, FN = 2 give 6 / 9 = 2/3.
    const PyValue f1 = TRY(fraction_of(twice_tp, TRY(py_add(TRY(py_add(twice_tp, FP)), FN))));

    // The rates; fpr and fnr as complements equal FP / (FP + TN) and FN / (FN + TP).
    const PyValue accuracy = TRY(fraction_of(TRY(py_add(TP, TN)), n));
    const PyValue npv = TRY(fraction_of(TN, TRY(py_add(TN, FN))));
    // Needs both recall and specificity defined, hence the checks on TP + FN and TN + FP.
    const PyValue balanced = TRY(py_truediv(TRY(py_add(recall, specificity)), py_int(2)));
    const PyValue fpr = TRY(py_sub(py_int(1), specificity));
    const PyValue fnr = TRY(py_sub(py_int(1), recall));
    // TN plays no part here. The denominator extends TP + FP, already found positive, so it needs
    // no check of its own; the counts 3, 1, 2 give 3 / 6 = 1/2.
    const PyValue jaccard = TRY(fraction_of(TP, TRY(py_add(TRY(py_add(TP, FP)), FN))));
    return tidy_result(named_results({{"accuracy", accuracy},
                                      {"precision", precision},
                                      {"recall", recall},
                                      {"specificity", specificity},
                                      {"f1", f1},
                                      {"npv", npv},
                                      {"balanced_accuracy", balanced},
                                      {"fpr", fpr},
                                      {"fnr", fnr},
                                      {"jaccard", jaccard}}));
}

}  // namespace dsml
