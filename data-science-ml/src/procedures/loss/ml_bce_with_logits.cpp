#include <cmath>

#include "dsml/checks.h"
#include "dsml/kernels/activations.h"
#include "dsml/bounded.h"
#include "dsml/tidy.h"
#include "kernels/logistic_terms.h"
#include "kernels/list_ops.h"
#include "kernels/soft_residual.h"
#include "kernels/step_budget.h"
#include "procedures/loss.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;
using kernels::first_of;
using kernels::second_of;
using kernels::zip_pairs;

PyResult ml_bce_with_logits(PyValue y, PyValue z) {
    const PyValue yl = TRY(check_vector("y", y, 1));
    const PyValue zl = TRY(check_vector("z", z, 1));
    TRY(check_same_length(yl, zl, "y", "z"));
    // Every target is tested; soft targets such as 0.8 pass.
    bool in_range = true;
    for (const PyValue& t : TRY(iterate(yl)))
        if (!(TRY(py_le(py_int(0), t)) && TRY(py_le(t, py_int(1))))) in_range = false;
    TRY(require(in_range, "targets y must lie between 0 and 1"));
    const PyValue n = TRY(py_len(yl));
    const auto count = static_cast<unsigned long>(n.int_value());
    ValueVec terms;
    ValueVec gradient;
    for (const PyValue& yz : TRY(zip_pairs(yl, zl))) {
        const PyValue& yi = first_of(yz);
        const PyValue& zi = second_of(yz);
        terms.push_back(TRY(logistic_loss_term(zi, yi)));
        // The sigmoid, the difference and the quotient as the runtime would count them.
        TRY(kernels::take_steps(6));
        // (sigma(z) - y) / n from the unrounded sigmoid: a soft target near sigma(z) leaves a
        // difference far below the sigmoid's last digit.
        gradient.push_back(py_float(kernels::sigmoid_minus_target(TRY(to_f64(zi)), TRY(to_f64(yi)), count)));
    }
    PyValue loss = TRY(py_truediv(TRY(py_fsum(new_list(terms))), n));
    if (!std::isfinite(loss.float_value())) {
        // Terms near the float limit whose sum overflows: their mean from terms divided first.
        for (PyValue& t : terms) t = TRY(py_truediv(t, n));
        loss = TRY(py_fsum(new_list(std::move(terms))));
        if (!std::isfinite(loss.float_value())) return outside_range("z");
    }
    // Each term, a sum of two non-negative parts, within 2^-51 of itself; the mean a rounding
    // more (two where the terms were divided first): where that holds a 12-digit midpoint, the
    // mean is refined from the exact inputs.
    std::vector<kernels::Dyadic> logits;
    std::vector<double> targets;
    for (std::size_t i = 0; i < count; ++i) {
        logits.push_back(kernels::dyadic_of(zl.list().items[i].float_value()));
        targets.push_back(yl.list().items[i].float_value());
    }
    const FloatBound loss_bound{0x1p-50, 0.0, [&](std::size_t) -> Result<double> {
                                    const kernels::Refined r = kernels::refine([&](kernels::Working& w) {
                                        kernels::add_logistic_terms(w, logits, targets);
                                        kernels::divide_by(w, count);
                                        w.slack = double(count) + 8.0;
                                    });
                                    if (r.proof != kernels::Proof::Digits) return outside_range("z");
                                    return r.value;
                                }};
    return tidy_bounded(named_results({{"loss", loss}, {"gradient", new_list(std::move(gradient))}}),
                        {{"loss", loss_bound}, {"gradient", proved_floats()}});
}

}  // namespace dsml
