#include "dsml/checks.h"
#include "dsml/kernels/probability.h"
#include "dsml/statistics.h"
#include "dsml/bounded.h"
#include "dsml/tidy.h"
#include "procedures/information.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;

PyResult ml_entropy(PyValue p, PyValue unit) {
    // A distribution: finite, no negative entry (judged before the sum), summing to 1.
    const PyValue q = TRY(check_vector("p", p, 1));
    TRY(require(TRY(all_non_negative(q, false)), "probabilities must be >= 0"));
    TRY(require(TRY(sums_to_one(q)), "the probabilities must sum to 1"));
    // The entropy in nats over K outcomes, zero entries counted among them.
    const PyValue h = TRY(entropy_of_probabilities(q));
    const PyValue k = TRY(py_len(q));
    const PyValue u = TRY(nats_per_unit(unit));
    // The perplexity and the share of ln K do not depend on the unit.
    const PyValue log_k = TRY(math_function("log", k));
    PyValue normalized = py_float(0.0);
    if (TRY(py_lt(py_int(1), k))) normalized = TRY(py_truediv(h, log_k));
    return tidy_bounded(named_results({
        {"entropy", TRY(py_truediv(h, u))},
        {"perplexity", TRY(math_function("exp", h))},
        {"max_entropy", TRY(py_truediv(log_k, u))},
        {"normalized_entropy", normalized},
    }));
}

}  // namespace dsml
