#include <array>

#include "dsml/checks.h"
#include "dsml/kernels/label_statistics.h"
#include "dsml/statistics.h"
#include "dsml/tidy.h"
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
    // Gini and misclassification exact; the entropy in nats, then in bits.
    const PyValue total = TRY(py_sum(v));
    const PyValue gini = TRY(gini_of_counts(v, total));
    const PyValue entropy_bits = TRY(py_truediv(TRY(entropy_of_counts(v)), TRY(math_function("log", py_float(2.0)))));
    const std::array<PyValue, 1> items{v};
    const std::array<PyValue, 2> largest_share{TRY(py_min_max(items, true)), total};
    const PyValue misclassification = TRY(py_sub(py_int(1), TRY(py_fraction(largest_share))));
    return tidy_result(named_results({{"entropy_bits", entropy_bits}, {"gini", gini}, {"misclassification", misclassification}}));
}

}  // namespace dsml
