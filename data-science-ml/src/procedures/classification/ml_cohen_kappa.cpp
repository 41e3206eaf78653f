#include "procedures/classification.h"

#include "dsml/checks.h"
#include "dsml/kernels/classification.h"
#include "dsml/tidy.h"
#include "procedures/named_results.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

PyResult ml_cohen_kappa(PyValue y1, PyValue y2, PyValue weights) {
    // Both raters' labels as ints, of one length.
    const PyValue l1 = TRY(check_labels("y1", y1, 1));
    const PyValue l2 = TRY(check_labels("y2", y2, 1));
    TRY(check_same_length(l1, l2, "y1", "y2"));

    // Classes in ascending order; the distances are positions in this list.
    const PyValue classes = TRY(class_union(l1, l2));
    const std::int64_t k = std::int64_t(classes.list().items.size());
    TRY(require(TRY(py_le(py_int(2), py_int(k))), "kappa needs at least two classes"));

    // kappa = 1 - (weighted observed disagreement) / (weighted disagreement expected by chance).
    const PyValue kappa = TRY(kappa_of(l1, l2, classes, weights));
    return tidy_result(named_results({{"kappa", kappa}}));
}

}  // namespace dsml
