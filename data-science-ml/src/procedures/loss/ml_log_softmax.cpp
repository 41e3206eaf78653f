#include <cmath>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/activations.h"
#include "dsml/bounded.h"
#include "dsml/tidy.h"
#include "procedures/loss.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"

namespace dsml {

using namespace qn;

PyResult ml_log_softmax(PyValue z) {
    const PyValue zs = TRY(check_vector("z", z, 2));
    const auto [m, L] = TRY(shifted_log_sum(zs));
    // (v - m) - L, never v - (m + L): a logit far below the maximum keeps its distance.
    ValueVec log_probabilities;
    for (const PyValue& v : TRY(iterate(zs))) {
        const PyValue lp = TRY(py_sub(TRY(py_sub(v, m)), L));
        // A logit more than the float range below the maximum has a log-probability no float holds.
        if (!std::isfinite(lp.float_value())) return outside_range("z");
        log_probabilities.push_back(lp);
    }
    std::vector<double> logits;
    for (const PyValue& v : zs.list().items) logits.push_back(v.float_value());
    return tidy_bounded(named_results({{"log_probabilities", new_list(std::move(log_probabilities))},
                                       {"log_sum_exp", TRY(log_sum_exp(zs, "z"))}}),
                        {{"log_probabilities", log_softmax_bound(std::move(logits), m.float_value(), L.float_value(), "z")},
                         {"log_sum_exp", proved_floats()}});
}

}  // namespace dsml
