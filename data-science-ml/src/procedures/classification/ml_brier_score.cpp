#include "procedures/classification.h"

#include "dsml/checks.h"
#include "dsml/kernels/classification.h"
#include "dsml/tidy.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/power.h"

namespace dsml {

using namespace qn;

PyResult ml_brier_score(PyValue y_true, PyValue p) {
    // 0/1 labels and finite probabilities, of one length.
    const auto [labels, probabilities] = TRY(check_scored_labels(y_true, p, "p"));

    // Every comparison is made before any is judged.
    TRY(require(TRY(all_probabilities(probabilities)), "every probability must lie between 0 and 1"));

    // The exact mean of the squared differences, summed as rationals and divided once.
    const ValueVec& sample_labels = labels.list().items;
    const ValueVec& sample_probabilities = probabilities.list().items;
    mpq_class sum_of_squares = 0, d;
    for (std::size_t i = 0; i < sample_labels.size(); ++i) {
        d = TRY(float_as_ratio(sample_probabilities[i].float_value()));
        d -= sample_labels[i].int_value();
        sum_of_squares += d * d;
    }
    TRY(kernels::take_steps(2 * sample_labels.size() + 1));  // a difference and an addition each, one division
    const PyValue brier = new_fraction(sum_of_squares / std::int64_t(sample_labels.size()));
    return tidy_result(named_results({{"brier", brier}}));
}

}  // namespace dsml
