#include <array>

#include "dsml/checks.h"
#include "dsml/kernels/classification.h"
#include "dsml/kernels/label_statistics.h"
#include "dsml/tidy.h"
#include "procedures/information.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/fraction.h"

namespace dsml {

using namespace qn;

PyResult ml_gini_split(PyValue y, PyValue g) {
    // 1-2. Whole labels and groups of one length, every check of y first.
    const Labellings split = TRY(check_labellings("y", y, "g", g, 1));
    // 3. A split has somewhere to send the samples.
    const PyValue groups = TRY(py_set(split.second));
    TRY(require(TRY(py_len(groups)).int_value() >= 2, "a split needs at least two groups"));
    // 4-5. The node before the split.
    const PyValue gini = gini_of_labels();
    const PyValue n = TRY(py_len(split.first));
    auto impurity = [&](const PyValue& labels) -> PyResult {
        const std::array<PyValue, 1> args{labels};
        return py_call(gini, args);
    };
    const PyValue parent = TRY(impurity(split.first));
    // 6-7. Each child weighted by its share of the samples; exact, so the order is not seen.
    ValueVec terms;
    for (const PyValue& v : TRY(iterate(groups))) {
        const std::array<PyValue, 2> share{TRY(count_of(split.second, v)), n};
        const PyValue w = TRY(py_fraction(share));
        terms.push_back(TRY(py_mul(w, TRY(impurity(TRY(labels_in_group(split.first, split.second, v)))))));
    }
    const PyValue children = TRY(py_sum(new_list(std::move(terms))));
    return tidy_result(named_results(
        {{"gini_parent", parent}, {"gini_children", children}, {"gini_decrease", TRY(py_sub(parent, children))}}));
}

}  // namespace dsml
