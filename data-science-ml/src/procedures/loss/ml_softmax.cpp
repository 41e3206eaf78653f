#include "dsml/checks.h"
#include "dsml/kernels/activations.h"
#include "dsml/bounded.h"
#include "dsml/tidy.h"
#include "procedures/loss.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"

namespace dsml {

using namespace qn;

PyResult ml_softmax(PyValue z) {
    const PyValue zs = TRY(check_vector("z", z, 2));
    const PyValue probabilities = TRY(stable_softmax(zs));
    // log sum exp(z) = m + log sum exp(z - m): never exponentiates a positive value.
    return tidy_bounded(named_results({{"probabilities", probabilities}, {"log_sum_exp", TRY(log_sum_exp(zs, "z"))}}));
}

}  // namespace dsml
