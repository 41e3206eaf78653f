#include <cfloat>
#include <cmath>

#include "dsml/checks.h"
#include "dsml/kernels/activations.h"
#include "dsml/kernels/dense_network.h"
#include "dsml/tidy.h"
#include "kernels/dyadic.h"
#include "kernels/float_rows.h"
#include "kernels/list_ops.h"
#include "kernels/range_scaling.h"
#include "kernels/step_budget.h"
#include "procedures/linear.h"
#include "procedures/linear/model_inputs.h"
#include "procedures/named_results.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

PyResult ml_logistic_regression_predict(PyValue w, PyValue b, PyValue X) {
    // Checks in the declared order of the inputs.
    const auto [Xc, wc] = TRY(linear::check_model_and_samples(w, b, X));

    // Logit = w . x + b; the class from the logit alone.
    const std::vector<double> weights = kernels::float_values(wc);
    const double bias = TRY(to_f64(b));
    const kernels::FloatRows rows = kernels::float_rows(Xc);
    TRY(kernels::take_steps(rows.size() * (weights.size() + 1)));
    // A logit past the floats is refused, naming the input off the others' scale; one below the
    // normal floats beside a normal one is shown as 0, its class from its exact sign.
    const PyValue b_value = py_float(bias);
    const std::string_view blamed = kernels::blamed_input({{"w", wc}, {"b", b_value}, {"X", Xc}});
    ValueVec probabilities, classes, logits;
    std::vector<mpq_class> exact_logits;
    for (const std::vector<double>& row : rows) {
        // Rounded once from the exact sum: near cancellation a float sum of rounded products
        // would keep few of the logit's digits, and the sigmoid shows them.
        const kernels::Dyadic exact = kernels::exact_dot(row, weights, bias);
        exact_logits.push_back(kernels::to_rational(exact));
        const double logit = kernels::to_double(exact);
        if (!std::isfinite(logit)) return outside_range(blamed);
        const PyValue z = py_float(kernels::marked_if_below(logit, sgn(exact.m)));
        // The sigmoid at the exact logit: its float moves the probability by |z| units of its last place.
        kernels::Dyadic rest;
        mpz_class scratch;
        kernels::sum_of(rest, exact, kernels::dyadic_of(logit), -1, scratch);
        probabilities.push_back(TRY(activation_at(new_str("sigmoid"), py_float(logit), kernels::to_double(rest))));
        classes.push_back(py_int(TRY(py_lt(py_int(0), z)) ? 1 : 0));
        // The exact logit where it is normal: the writer rounds it once, not its float again.
        logits.push_back(std::fabs(logit) >= DBL_MIN ? new_fraction(exact_logits.back()) : z);
    }
    // The sigmoid's float form within a unit's bound; refined at the exact logit near a midpoint.
    const FloatBound sigmoid_bound{kUnitError, 0.0, [&exact_logits, &blamed](std::size_t i) -> Result<double> {
                                       if (const std::optional<double> p = unit_digits(exact_logits[i], false)) return *p;
                                       return outside_range(blamed);
                                   }};
    return tidy_result(named_results({{"probabilities", new_list(std::move(probabilities))},
                                      {"classes", new_list(std::move(classes))},
                                      {"logits", TRY(kernels::normal_or_below(new_list(std::move(logits)), blamed))}}),
                       {{"probabilities", sigmoid_bound}});
}

}  // namespace dsml
