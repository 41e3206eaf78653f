#include "dsml/checks.h"
#include "dsml/kernels/classical.h"
#include "dsml/statistics.h"
#include "dsml/tidy.h"
#include "kernels/list_ops.h"
#include "procedures/classical.h"
#include "procedures/named_results.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;
using kernels::item;

PyResult ml_decision_stump_classification(PyValue X, PyValue y, PyValue criterion) {
    // Features before labels; a pure node has nothing to split.
    const PyValue Xc = TRY(check_stump_features(X));
    const PyValue labels = TRY(check_labels("y", y, 1));
    TRY(require(value_eq(TRY(py_len(labels)), TRY(py_len(Xc))), "y needs one label per row of X"));
    TRY(require(TRY(py_le(py_int(2), TRY(py_len(TRY(py_set(labels)))))), "the node is pure: there is nothing to split"));
    // The criterion passes on unchanged: any text but "gini" selects the entropy.
    const PyValue impurity = stump_impurity(labels, criterion);
    const PyValue n = TRY(py_len(labels));
    const PyValue all_rows[] = {range_list(0, n.int_value(), 1)};
    const PyValue parent = TRY(py_call(impurity, all_rows));
    const PyValue best = TRY(best_stump_split(Xc, stump_impurity_decrease(criterion, parent, n, impurity)));
    // The threshold is a midpoint of whole floats, exact as a float.
    return tidy_result(named_results({{"feature", TRY(item(best, 1))},
                                      {"threshold", TRY(item(best, 2))},
                                      {"impurity_decrease", TRY(item(best, 0))},
                                      {"n_left", TRY(py_len(TRY(item(best, 3))))},
                                      {"n_right", TRY(py_len(TRY(item(best, 4))))}}),
                       {{"threshold", proved_floats()}});
}

}  // namespace dsml
