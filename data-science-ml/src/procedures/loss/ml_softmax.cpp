#include "dsml/checks.h"
#include "dsml/kernels/activations.h"
#include "dsml/bounded.h"
#include "dsml/tidy.h"
#include "kernels/soft_residual.h"
#include "procedures/loss.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"

namespace dsml {

using namespace qn;

PyResult ml_softmax(PyValue z) {
    const PyValue zs = TRY(check_vector("z", z, 2));
    TRY(stable_softmax(zs));  // its steps and errors
    // Each probability as the softmax less a target of 0: proved to 12 digits.
    std::vector<double> logits;
    for (const PyValue& v : zs.list().items) logits.push_back(v.float_value());
    const std::vector<mpq_class> none(logits.size(), mpq_class(0));
    ValueVec shown;
    for (double p : kernels::softmax_minus_targets(logits, none)) shown.push_back(py_float(p));
    const PyValue probabilities = new_list(std::move(shown));
    // log sum exp(z) = m + log sum exp(z - m): never exponentiates a positive value; its float
    // form is kept where it proves its digits, else refined or refused.
    return tidy_bounded(named_results({{"probabilities", probabilities}, {"log_sum_exp", TRY(log_sum_exp(zs, "z"))}}),
                        {{"probabilities", proved_floats()}, {"log_sum_exp", proved_floats()}});
}

}  // namespace dsml
