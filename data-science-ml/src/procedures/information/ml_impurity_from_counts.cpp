#include <array>

#include "dsml/checks.h"
#include "dsml/kernels/label_statistics.h"
#include "dsml/statistics.h"
#include "dsml/tidy.h"
#include "kernels/exact_entropy.h"
#include "kernels/step_budget.h"
#include "procedures/information.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/fraction.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;

PyResult ml_impurity_from_counts(PyValue counts) {
    // Whole counts.
    const PyValue v = TRY(check_labels("counts", counts, 1, "count"));
    // Every sign is judged before the total is formed.
    bool all_signs = true;
    for (const PyValue& c : v.list().items) all_signs = TRY(py_le(py_int(0), c)) && all_signs;
    const bool positive_total = all_signs && TRY(py_lt(py_int(0), TRY(py_sum(v))));
    TRY(require(positive_total, "counts must be whole numbers >= 0 with a positive total"));
    // Gini and misclassification exact; the entropy in bits from the exact shares c / total,
    // each logarithm from its exact argument: a share near 1 rounded to a float keeps few
    // digits of its small logarithm.
    const PyValue total = TRY(py_sum(v));
    const PyValue gini = TRY(gini_of_counts(v, total));
    // The checked counts and their total are ints.
    const mpz_class whole = to_bigint(total).value_or(1);
    std::vector<mpq_class> shares;
    for (const PyValue& c : v.list().items) shares.emplace_back(to_bigint(c).value_or(0), whole);
    for (mpq_class& share : shares) share.canonicalize();
    // A test, a quotient, a logarithm's product per count, and the division by ln 2.
    TRY(kernels::take_steps(3 * shares.size() + 1));
    const PyValue entropy_bits = py_float(kernels::entropy_of_shares(shares, 2));
    const std::array<PyValue, 1> items{v};
    const std::array<PyValue, 2> largest_share{TRY(py_min_max(items, true)), total};
    const PyValue misclassification = TRY(py_sub(py_int(1), TRY(py_fraction(largest_share))));
    // The entropy is shown to 12 digits proved by its bound or refined.
    return tidy_result(named_results({{"entropy_bits", entropy_bits}, {"gini", gini}, {"misclassification", misclassification}}),
                       {{"entropy_bits", proved_floats()}});
}

}  // namespace dsml
