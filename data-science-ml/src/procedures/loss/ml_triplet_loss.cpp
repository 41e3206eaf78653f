#include <cmath>

#include "dsml/checks.h"
#include "dsml/statistics.h"
#include "dsml/tidy.h"
#include "kernels/exact_distance.h"
#include "procedures/loss.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;

PyResult ml_triplet_loss(PyValue anchor, PyValue positive, PyValue negative, PyValue margin) {
    // The three embeddings, their one length, then the margin.
    const PyValue a = TRY(check_vector("anchor", anchor, 1));
    const PyValue p = TRY(check_vector("positive", positive, 1));
    const PyValue n = TRY(check_vector("negative", negative, 1));
    const bool lengths = a.list().items.size() == p.list().items.size() && p.list().items.size() == n.list().items.size();
    TRY(require(lengths, "anchor, positive and negative must have the same length"));
    TRY(check_finite("margin", new_tuple({margin})));
    TRY(require(TRY(py_le(py_int(0), margin)), "the margin must be >= 0"));

    // Euclidean distances from correctly rounded sums of squares; the hinge with the float
    // zero first, so a value at or below zero gives 0.0.
    // Entries whose squares leave the floats (near 1e300 or 1e-300): each distance from the
    // exact values, rounded once, instead of an overflow or a silent 0.0.
    PyValue d_ap, d_an;
    if (kernels::within_float_range({a, p, n})) {
        d_ap = TRY(math_function("sqrt", TRY(squared_distance(a, p))));
        d_an = TRY(math_function("sqrt", TRY(squared_distance(a, n))));
    } else {
        const double ap = kernels::exact_euclidean(kernels::scaled_rows(new_list({a, p})), 0, 1);
        const double an = kernels::exact_euclidean(kernels::scaled_rows(new_list({a, n})), 0, 1);
        if (!std::isfinite(ap)) return value_error("anchor and positive are outside the range this computation handles");
        if (!std::isfinite(an)) return value_error("anchor and negative are outside the range this computation handles");
        d_ap = py_float(ap);
        d_an = py_float(an);
    }
    const PyValue gap = TRY(py_add(TRY(py_sub(d_ap, d_an)), margin));
    const PyValue both[] = {py_float(0.0), gap};
    const PyValue loss = TRY(py_min_max(both, true));
    return tidy_result(named_results({{"loss", loss}, {"d_ap", d_ap}, {"d_an", d_an}}));
}

}  // namespace dsml
