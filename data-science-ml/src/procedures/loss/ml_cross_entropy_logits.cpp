#include <cmath>
#include <span>
#include <utility>

#include "dsml/checks.h"
#include "dsml/kernels/activations.h"
#include "dsml/bounded.h"
#include "dsml/tidy.h"
#include "kernels/class_index.h"
#include "kernels/list_ops.h"
#include "kernels/soft_residual.h"
#include "kernels/step_budget.h"
#include "procedures/loss.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"

namespace dsml {

using namespace qn;
using kernels::length;

PyResult ml_cross_entropy_logits(PyValue z, PyValue y) {
    const PyValue zl = TRY(check_vector("z", z, 2));
    const std::int64_t K = TRY(length(zl));
    TRY(kernels::check_class_index(y, K));
    const std::int64_t true_class = TRY(to_i64(y));
    TRY(stable_softmax(zl));  // its steps and errors
    // p - one_hot(y): the true class gets minus the sum of the others, not p_y - 1, which loses
    // everything once p_y rounds to 1.
    std::vector<double> logits;
    for (const PyValue& zj : zl.list().items) logits.push_back(TRY(to_f64(zj)));
    std::vector<mpq_class> one_hot(std::size_t(K), mpq_class(0));
    one_hot[std::size_t(true_class)] = 1;
    TRY(kernels::take_steps(2 * std::uint64_t(K)));  // a comparison and a difference per entry
    ValueVec differences;
    for (double d : kernels::softmax_minus_targets(logits, one_hot)) differences.push_back(py_float(d));
    const PyValue gradient = new_list(std::move(differences));
    // The true class's probability as its softmax less a target of 0, proved to 12 digits: its
    // logit put first, so that no other entry is formed.
    std::swap(logits[0], logits[std::size_t(true_class)]);
    const mpq_class none(0);
    const PyValue probability = py_float(kernels::softmax_minus_targets(logits, std::span<const mpq_class>(&none, 1))[0]);
    // The loss from the log-softmax, never the log of a rounded probability.
    const PyValue loss = TRY(negative_log_softmax(zl, std::size_t(true_class), "z"));
    // A true logit more than the float range below the largest: a loss no float holds.
    if (!std::isfinite(loss.float_value())) return outside_range("z");
    return tidy_bounded(named_results({{"loss", loss}, {"probability", probability}, {"gradient", gradient}}),
                        {{"loss", proved_floats()}, {"probability", proved_floats()}, {"gradient", proved_floats()}});
}

}  // namespace dsml
