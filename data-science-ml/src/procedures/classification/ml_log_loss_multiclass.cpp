#include "procedures/classification.h"

#include <mpfr.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/classification.h"
#include "dsml/bounded.h"
#include "dsml/tidy.h"
#include "kernels/refine.h"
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

// The loss -mean(ln q) and the perplexity exp(loss) to 12 digits, each decided from an interval
// that holds it, at rising precision: the float perplexity carries the loss's rounding times the
// loss, and a value near a midpoint between two 12-digit decimals needs more than a float to
// take its side. Nothing where no precision up to the cap decides (or a value is no normal float).
struct LossDigits {
    std::optional<double> loss, perplexity;
};

LossDigits decided_digits(const std::vector<double>& q) {
    LossDigits out;
    const long n = long(q.size());
    for (mpfr_prec_t bits = 128; bits <= kernels::kRefineCap && !(out.loss && out.perplexity); bits *= 2) {
        mpfr_t lo, hi, term;
        mpfr_inits2(bits, lo, hi, term, static_cast<mpfr_ptr>(nullptr));
        mpfr_set_zero(lo, 1);
        mpfr_set_zero(hi, 1);
        // [lo, hi] holds -sum ln q, every rounding directed outward.
        for (double x : q) {
            mpfr_set_d(term, x, MPFR_RNDN);
            mpfr_log(term, term, MPFR_RNDU);
            mpfr_sub(lo, lo, term, MPFR_RNDD);
            mpfr_set_d(term, x, MPFR_RNDN);
            mpfr_log(term, term, MPFR_RNDD);
            mpfr_sub(hi, hi, term, MPFR_RNDU);
        }
        mpfr_div_si(lo, lo, n, MPFR_RNDD);
        mpfr_div_si(hi, hi, n, MPFR_RNDU);
        if (mpfr_zero_p(lo) && mpfr_zero_p(hi)) {
            // Every q is 1: the loss is 0 and the perplexity 1, exactly.
            out.loss = 0.0;
            out.perplexity = 1.0;
        } else {
            if (!out.loss) out.loss = twelve_digit_between(lo, hi);
            mpfr_exp(lo, lo, MPFR_RNDD);
            mpfr_exp(hi, hi, MPFR_RNDU);
            if (!out.perplexity) out.perplexity = twelve_digit_between(lo, hi);
        }
        mpfr_clears(lo, hi, term, static_cast<mpfr_ptr>(nullptr));
    }
    return out;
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
    // The digits shown from the exact probabilities, not from the rounded loss.
    const LossDigits digits = decided_digits(true_class);
    if (digits.loss) loss = py_float(*digits.loss);
    if (digits.perplexity) perplexity = py_float(*digits.perplexity);
    return tidy_bounded(named_results({{"log_loss", loss}, {"perplexity", perplexity}}));
}

}  // namespace dsml
