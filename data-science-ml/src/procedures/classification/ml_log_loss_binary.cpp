#include "procedures/classification.h"

#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/classification.h"
#include "dsml/bounded.h"
#include "dsml/tidy.h"
#include "kernels/mean_log_digits.h"
#include "kernels/classification/exact_counts.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;
using kernels::zip_list;

PyResult ml_log_loss_binary(PyValue y_true, PyValue p) {
    const auto [labels, probabilities] = TRY(check_scored_labels(y_true, p, "p"));
    // Every probability strictly inside (0, 1) before any log is taken.
    for (const PyValue& q : TRY(iterate(probabilities))) {
        const bool inside = TRY(py_lt(py_int(0), q)) && TRY(py_lt(q, py_int(1)));
        TRY(require(inside, "every probability must lie strictly between 0 and 1"));
    }
    // log p for a positive, log1p(-p) for a negative: exact near p = 0.
    ValueVec logs;
    std::vector<double> shares;
    std::vector<bool> negatives;
    for (const PyValue& sample : TRY(iterate(TRY(zip_list(labels, probabilities))))) {
        const PyValue& y = kernels::first_of(sample);
        const PyValue& q = kernels::second_of(sample);
        const bool positive = value_eq(y, py_int(1));
        logs.push_back(positive ? TRY(math_function("log", q)) : TRY(math_function("log1p", TRY(py_neg(q)))));
        shares.push_back(TRY(to_f64(q)));
        negatives.push_back(!positive);
    }
    // The mean in nats, then the same mean in bits.
    PyValue loss = TRY(mean_negative_log(std::move(logs), TRY(py_len(labels))));
    PyValue bits = TRY(py_truediv(loss, TRY(math_function("log", py_float(2.0)))));
    // The digits shown from the exact probabilities, not from the rounded logs.
    const kernels::MeanLogDigits digits = kernels::mean_negative_log_digits(shares, negatives, false);
    if (digits.loss) loss = py_float(*digits.loss);
    if (digits.bits) bits = py_float(*digits.bits);
    return tidy_bounded(named_results({{"log_loss", loss}, {"log_loss_bits", bits}}),
                        {{"log_loss", kernels::decided_or_refused(kernels::kMeanLogError, digits.loss, "p")},
                         {"log_loss_bits", kernels::decided_or_refused(kernels::kMeanLogBitsError, digits.bits, "p")}});
}

}  // namespace dsml
