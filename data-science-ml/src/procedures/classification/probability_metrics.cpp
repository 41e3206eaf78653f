#include "probability_metrics.h"

#include <utility>

#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/classification/exact_counts.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"
#include "qn/py/methods.h"

namespace dsml {

using namespace qn;
using kernels::fraction_of;
using kernels::zip_list;

namespace {

// Every value lies in [0, 1]; all are judged before the answer is given.
Result<bool> all_probabilities(const PyValue& values) {
    bool all = true;
    for (const PyValue& q : TRY(iterate(values))) all = (TRY(py_le(py_int(0), q)) && TRY(py_le(q, py_int(1)))) && all;
    return all;
}

// -(sum of the logs) / n, the logs added exactly and rounded once.
PyResult mean_negative_log(ValueVec logs, const PyValue& n) {
    return py_truediv(TRY(py_neg(TRY(py_fsum(new_list(std::move(logs)))))), n);
}

// 0/1 labels and as many probabilities of class 1.
Result<std::pair<PyValue, PyValue>> labels_and_probabilities(const PyValue& y_true, const PyValue& p) {
    PyValue labels = TRY(check_binary_labels("y_true", y_true, 1));
    PyValue probabilities = TRY(check_vector("p", p, 1));
    TRY(check_same_length(labels, probabilities, "y_true", "p"));
    return std::pair{std::move(labels), std::move(probabilities)};
}

PyResult method(const PyValue& receiver, std::string_view name, std::initializer_list<PyValue> args) {
    return call_method(receiver, name, std::span<const PyValue>(args.begin(), args.size()));
}

}  // namespace

PyResult ml_log_loss_multiclass(PyValue y_true, PyValue P) {
    // 1-3. Class labels, rows of at least two classes, one row per label.
    const PyValue labels = TRY(check_labels("y_true", y_true, 1));
    const PyValue rows = TRY(check_matrix("P", P, 1, 2));
    TRY(check_same_length(labels, rows, "y_true", "the rows of P"));
    const PyValue K = TRY(py_len(TRY(py_getitem(rows, py_int(0)))));
    // 4. Each sample passes all its tests before the next is looked at.
    ValueVec logs;
    const PyValue tolerance = py_float(1e-9);
    for (const PyValue& sample : TRY(iterate(TRY(zip_list(labels, rows))))) {
        const PyValue& y = kernels::first_of(sample);
        const PyValue& row = kernels::second_of(sample);
        const bool is_column = TRY(py_le(py_int(0), y)) && TRY(py_lt(y, K));
        TRY(require(is_column, "every label must be a column index of P (0 to K-1)"));
        TRY(require(TRY(all_probabilities(row)), "probabilities must lie between 0 and 1"));
        const PyValue sum = TRY(py_fsum(row));
        TRY(require(TRY(py_le(TRY(py_abs(TRY(py_sub(sum, py_int(1))))), tolerance)), "every row of P must sum to 1"));
        const PyValue q = TRY(py_getitem(row, y));
        TRY(require(TRY(py_lt(py_int(0), q)), "the probability of the true class must be positive"));
        logs.push_back(TRY(math_function("log", q)));
    }
    // 5. The mean in nats; its exponential overflows (kind Overflow) past about 709.78.
    const PyValue loss = TRY(mean_negative_log(std::move(logs), TRY(py_len(labels))));
    const PyValue perplexity = TRY(math_function("exp", loss));
    return tidy_result(named_results({{"log_loss", loss}, {"perplexity", perplexity}}));
}

PyResult ml_log_loss_binary(PyValue y_true, PyValue p) {
    const auto [labels, probabilities] = TRY(labels_and_probabilities(y_true, p));
    // 1. Every probability strictly inside (0, 1) before any log is taken.
    for (const PyValue& q : TRY(iterate(probabilities))) {
        const bool inside = TRY(py_lt(py_int(0), q)) && TRY(py_lt(q, py_int(1)));
        TRY(require(inside, "every probability must lie strictly between 0 and 1"));
    }
    // 2. log p for a positive, log1p(-p) for a negative: exact near p = 0.
    ValueVec logs;
    for (const PyValue& sample : TRY(iterate(TRY(zip_list(labels, probabilities))))) {
        const PyValue& y = kernels::first_of(sample);
        const PyValue& q = kernels::second_of(sample);
        logs.push_back(value_eq(y, py_int(1)) ? TRY(math_function("log", q))
                                              : TRY(math_function("log1p", TRY(py_neg(q)))));
    }
    // 3. The mean in nats, then the same mean in bits.
    const PyValue loss = TRY(mean_negative_log(std::move(logs), TRY(py_len(labels))));
    const PyValue bits = TRY(py_truediv(loss, TRY(math_function("log", py_float(2.0)))));
    return tidy_result(named_results({{"log_loss", loss}, {"log_loss_bits", bits}}));
}

PyResult ml_expected_calibration_error(PyValue y_true, PyValue p, PyValue n_bins) {
    const auto [labels, probabilities] = TRY(labels_and_probabilities(y_true, p));
    TRY(require(TRY(all_probabilities(probabilities)), "probabilities must lie between 0 and 1"));
    const bool bins_in_range = TRY(py_le(py_int(1), n_bins)) && TRY(py_le(n_bins, py_int(100)));
    TRY(require(bins_in_range, "n_bins must be between 1 and 100"));
    // 1. Bin b = min(floor(x n_bins), n_bins - 1) of the exact x: an edge goes to the upper bin.
    const PyValue bins = new_dict({});
    const PyValue last_bin = TRY(py_sub(n_bins, py_int(1)));
    for (const PyValue& sample : TRY(iterate(TRY(zip_list(labels, probabilities))))) {
        const PyValue& y = kernels::first_of(sample);
        const PyValue x = TRY(to_fraction(kernels::second_of(sample)));
        const PyValue floor = TRY(py_int(TRY(math_function("floor", TRY(py_mul(x, n_bins))))));
        const PyValue candidates[] = {floor, last_bin};
        const PyValue b = TRY(py_min_max(candidates, false));
        const PyValue members = TRY(method(bins, "setdefault", {b, new_list({})}));
        TRY(method(members, "append", {new_tuple({y, x})}));
    }
    // 2. Per non-empty bin, in ascending order: its weight and |accuracy - confidence|.
    const PyValue N = TRY(py_len(labels));
    ValueVec weighted_gaps, gaps;
    for (const PyValue& bin : TRY(iterate(TRY(py_sorted(TRY(method(bins, "items", {})), false))))) {
        const PyValue& members = kernels::second_of(bin);
        const PyValue c = TRY(py_len(members));
        ValueVec member_labels, member_probabilities;
        for (const PyValue& member : TRY(iterate(members))) {
            member_labels.push_back(kernels::first_of(member));
            member_probabilities.push_back(kernels::second_of(member));
        }
        const PyValue accuracy = TRY(fraction_of(TRY(py_sum(new_list(std::move(member_labels)))), c));
        const PyValue confidence = TRY(py_truediv(TRY(py_sum(new_list(std::move(member_probabilities)))), c));
        const PyValue weight = TRY(fraction_of(c, N));
        const PyValue gap = TRY(py_abs(TRY(py_sub(accuracy, confidence))));
        weighted_gaps.push_back(TRY(py_mul(weight, gap)));
        gaps.push_back(gap);
    }
    // 3. ECE is the weighted sum of the gaps, MCE the largest gap.
    const PyValue n_nonempty_bins = py_int(std::int64_t(gaps.size()));
    const PyValue ece = TRY(py_sum(new_list(std::move(weighted_gaps))));
    const PyValue gap_list = new_list(std::move(gaps));
    const PyValue mce = TRY(py_min_max(std::span<const PyValue>(&gap_list, 1), true));
    return tidy_result(named_results({{"ece", ece}, {"mce", mce}, {"n_nonempty_bins", n_nonempty_bins}}));
}

}  // namespace dsml
