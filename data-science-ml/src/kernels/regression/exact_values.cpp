#include "dsml/checks.h"
#include "dsml/kernels/regression.h"
#include "kernels/classification/exact_counts.h"

namespace dsml {

using namespace qn;

Result<std::vector<mpq_class>> exact_values(const PyValue& floats) {
    std::vector<mpq_class> out;
    out.reserve(floats.list().items.size());
    for (const PyValue& x : floats.list().items) out.push_back(TRY(float_as_ratio(x.float_value())));
    return out;
}

Result<mpq_class> total_sum_of_squares(const std::vector<mpq_class>& t) {
    mpq_class mean = 0, ss_tot = 0, d;
    for (const mpq_class& v : t) mean += v;
    mean /= mpz_class(t.size());
    for (const mpq_class& v : t) {
        d = v - mean;
        ss_tot += d * d;
    }
    // The sum and division of the mean, then a difference and an addition per value.
    TRY(kernels::take_steps(3 * t.size() + 1));
    TRY(require(ss_tot != 0, "R^2 is undefined: every true value is the same"));
    return ss_tot;
}

}  // namespace dsml
