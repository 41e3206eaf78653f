#include "dsml/checks.h"
#include "dsml/kernels/label_statistics.h"
#include "dsml/tidy.h"
#include "procedures/information.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

PyResult ml_gini_split(PyValue y, PyValue g) {
    // Whole labels and groups of one length, every check of y first.
    const Labellings split = TRY(check_labellings("y", y, "g", g, 1));
    // A split has somewhere to send the samples.
    const LabelTable branches(split.second, split.first);
    TRY(require(TRY(branches.first_classes()) >= 2, "a split needs at least two groups"));
    // The node before the split.
    const PyValue parent = TRY(branches.second_gini());
    // Each child weighted by its share of the samples; exact, so the order is not seen.
    const PyValue children = TRY(branches.branch_gini());
    return tidy_result(named_results(
        {{"gini_parent", parent}, {"gini_children", children}, {"gini_decrease", TRY(py_sub(parent, children))}}));
}

}  // namespace dsml
