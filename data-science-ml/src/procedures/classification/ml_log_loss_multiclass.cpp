#include "procedures/classification.h"

#include <algorithm>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/classification.h"
#include "dsml/bounded.h"
#include "dsml/tidy.h"
#include "kernels/mean_log_digits.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;

namespace {

// 0 <= q <= 1 for every entry; the checked rows hold finite floats, which compare with the
// ints 0 and 1 as floats.
bool all_in_unit_interval(const PyValue& row) {
    const ValueVec& entries = row.list().items;
    return std::all_of(entries.begin(), entries.end(),
                       [](const PyValue& q) { return 0.0 <= q.float_value() && q.float_value() <= 1.0; });
}

// The counted comparisons of that test: 0 <= q for every entry, q <= 1 where that held.
std::uint64_t comparisons_of_unit_interval_test(const PyValue& row) {
    const ValueVec& entries = row.list().items;
    return entries.size() + std::uint64_t(std::count_if(entries.begin(), entries.end(),
                                                        [](const PyValue& q) { return 0.0 <= q.float_value(); }));
}

}  // namespace

PyResult ml_log_loss_multiclass(PyValue y_true, PyValue P) {
    // Class labels, rows of at least two classes, one row per label.
    const PyValue labels = TRY(check_labels("y_true", y_true, 1));
    const PyValue rows = TRY(check_matrix("P", P, 1, 2));
    TRY(check_same_length(labels, rows, "y_true", "the rows of P"));
    const PyValue K = TRY(py_len(TRY(py_getitem(rows, py_int(0)))));
    // Each sample passes all its tests before the next is looked at.
    ValueVec logs;
    std::vector<double> true_class;
    const PyValue tolerance = py_float(1e-9);
    const ValueVec& sample_labels = labels.list().items;
    const ValueVec& sample_rows = rows.list().items;
    for (std::size_t i = 0; i < sample_labels.size(); ++i) {
        const PyValue& y = sample_labels[i];
        const PyValue& row = sample_rows[i];
        const bool is_column = TRY(py_le(py_int(0), y)) && TRY(py_lt(y, K));
        TRY(require(is_column, "every label must be a column index of P (0 to K-1)"));
        TRY(kernels::take_steps(comparisons_of_unit_interval_test(row)));
        TRY(require(all_in_unit_interval(row), "probabilities must lie between 0 and 1"));
        const PyValue sum = TRY(py_fsum(row));
        TRY(require(TRY(py_le(TRY(py_abs(TRY(py_sub(sum, py_int(1))))), tolerance)), "every row of P must sum to 1"));
        const PyValue q = TRY(py_getitem(row, y));
        TRY(require(TRY(py_lt(py_int(0), q)), "the probability of the true class must be positive"));
        logs.push_back(TRY(math_function("log", q)));
        true_class.push_back(TRY(to_f64(q)));
    }
    // The mean in nats; its exponential overflows (kind Overflow) past about 709.78.
    PyValue loss = TRY(mean_negative_log(std::move(logs), TRY(py_len(labels))));
    PyValue perplexity = TRY(math_function("exp", loss));
    const double perplexity_error = kernels::perplexity_error(loss.float_value());
    // The digits shown from the exact probabilities, not from the rounded loss.
    const kernels::MeanLogDigits digits = kernels::mean_negative_log_digits(true_class, {}, true);
    if (digits.loss) loss = py_float(*digits.loss);
    if (digits.perplexity) perplexity = py_float(*digits.perplexity);
    return tidy_bounded(named_results({{"log_loss", loss}, {"perplexity", perplexity}}),
                        {{"log_loss", kernels::decided_or_refused(kernels::kMeanLogError, digits.loss, "P")},
                         {"perplexity", kernels::decided_or_refused(perplexity_error, digits.perplexity, "P")}});
}

}  // namespace dsml
