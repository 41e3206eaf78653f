#include "procedures/regression.h"

#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/regression.h"
#include "dsml/tidy.h"
#include "kernels/classification/exact_counts.h"
#include "procedures/named_results.h"

namespace dsml {

using namespace qn;

PyResult ml_mape(PyValue y_true, PyValue y_pred) {
    // 1. Two vectors of finite values, of one length.
    const auto [t_floats, q_floats] = TRY(check_pair(y_true, y_pred, 1));
    const std::vector<mpq_class> t = TRY(exact_values(t_floats));
    const std::vector<mpq_class> q = TRY(exact_values(q_floats));
    // 2. A relative error needs a true value to divide by; predictions of 0 are fine.
    bool nonzero = true;
    for (const mpq_class& y : t) nonzero = nonzero && y != 0;
    TRY(require(nonzero, "MAPE is undefined when a true value is 0"));
    // 3-4. Relative errors summed exactly.
    mpq_class total = 0;
    for (std::size_t i = 0; i < t.size(); ++i) total += abs(t[i] - q[i]) / abs(t[i]);
    TRY(kernels::take_steps(3 * t.size() + 2));  // a difference, a division and an addition each
    const mpq_class mape = total / t.size();
    // 5. Per cent from the exact mean, not from its display.
    return tidy_result(named_results({{"mape", new_fraction(mape)}, {"mape_percent", new_fraction(100 * mape)}}));
}

}  // namespace dsml
