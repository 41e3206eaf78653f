#include "dsml/checks.h"
#include "dsml/kernels/activations.h"
#include "dsml/statistics.h"
#include "dsml/tidy.h"
#include "procedures/loss.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

PyResult ml_softmax_temperature(PyValue z, PyValue T) {
    const PyValue zs = TRY(check_vector("z", z, 2));
    TRY(check_finite("T", new_tuple({T})));
    TRY(require(TRY(py_lt(py_int(0), T)), "the temperature T must be positive"));
    // One division per logit, by T as given.
    ValueVec scaled;
    for (const PyValue& v : TRY(iterate(zs))) scaled.push_back(TRY(py_truediv(v, T)));
    const PyValue probabilities = TRY(stable_softmax(new_list(std::move(scaled))));
    // A probability that underflowed to 0 adds nothing to the entropy.
    const PyValue entropy = TRY(entropy_of_probabilities(probabilities));
    return tidy_result(named_results({{"probabilities", probabilities}, {"entropy", entropy}}));
}

}  // namespace dsml
