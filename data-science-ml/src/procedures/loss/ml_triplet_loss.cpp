#include "dsml/checks.h"
#include "dsml/statistics.h"
#include "dsml/tidy.h"
#include "procedures/loss.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;

PyResult ml_triplet_loss(PyValue anchor, PyValue positive, PyValue negative, PyValue margin) {
    // 1-6. The three embeddings, their one length, then the margin.
    const PyValue a = TRY(check_vector("anchor", anchor, 1));
    const PyValue p = TRY(check_vector("positive", positive, 1));
    const PyValue n = TRY(check_vector("negative", negative, 1));
    const bool lengths = a.list().items.size() == p.list().items.size() && p.list().items.size() == n.list().items.size();
    TRY(require(lengths, "anchor, positive and negative must have the same length"));
    TRY(check_finite("margin", new_tuple({margin})));
    TRY(require(TRY(py_le(py_int(0), margin)), "the margin must be >= 0"));

    // 7-9. Euclidean distances from correctly rounded sums of squares; the hinge with the float
    // zero first, so a value at or below zero gives 0.0.
    const PyValue d_ap = TRY(math_function("sqrt", TRY(squared_distance(a, p))));
    const PyValue d_an = TRY(math_function("sqrt", TRY(squared_distance(a, n))));
    const PyValue gap = TRY(py_add(TRY(py_sub(d_ap, d_an)), margin));
    const PyValue both[] = {py_float(0.0), gap};
    const PyValue loss = TRY(py_min_max(both, true));
    return tidy_result(named_results({{"loss", loss}, {"d_ap", d_ap}, {"d_an", d_an}}));
}

}  // namespace dsml
