#include <cmath>

#include "dsml/checks.h"
#include "dsml/kernels/linear_model.h"
#include "dsml/tidy.h"
#include "kernels/float_rows.h"
#include "kernels/list_ops.h"
#include "kernels/step_budget.h"
#include "procedures/linear.h"
#include "procedures/linear/model_inputs.h"
#include "procedures/named_results.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

PyResult ml_linear_svm_decision(PyValue w, PyValue b, PyValue X) {
    // w, b, X in declared order, then one weight per column.
    const auto [Xc, wc] = TRY(linear::check_model_and_samples(w, b, X));

    // The float norm, one square root; squares that all underflow count as zero.
    const std::vector<double> weights = kernels::float_values(wc);
    std::vector<double> squares;
    for (double v : weights) squares.push_back(v * v);
    const double norm = std::sqrt(fsum_of(squares));
    TRY(require(0.0 < norm, "w must not be the zero vector"));

    // Decision values at the exact binary values of the inputs (the residuals of the
    // linear model against zero targets); class +1 only above 0.
    const std::size_t n = Xc.list().items.size();
    const ExactLinearModel m = TRY(exact_linear_model(Xc, new_list(ValueVec(n, py_float(0.0))), wc, b));
    TRY(kernels::take_steps(weights.size() + n * (2 * weights.size() + 5) + 1));
    ValueVec decisions, classes, distances;
    for (const mpq_class& f : exact_residuals(m, m.w, m.b)) {
        const PyValue decision = new_fraction(f);
        // The distance divides the decision rounded to a float.
        distances.push_back(py_float(std::fabs(TRY(to_f64(decision))) / norm));
        classes.push_back(py_int(sgn(f) > 0 ? 1 : -1));
        decisions.push_back(decision);
    }
    return tidy_result(named_results({{"decision", new_list(std::move(decisions))},
                                      {"classes", new_list(std::move(classes))},
                                      {"margin_width", py_float(2.0 / norm)},
                                      {"distances", new_list(std::move(distances))}}));
}

}  // namespace dsml
