// The argument checks that several linear-model procedures share, in their common order.
#pragma once

#include <cstdint>
#include <string_view>

#include "dsml/checks.h"
#include "kernels/list_ops.h"
#include "qn/py/compare.h"

namespace dsml::linear {

struct Checked {
    qn::PyValue X, v;
};

// A fit's samples: X with at least min_rows rows and one column, then y with one value (or
// label, as `per_row` says) per row. Returns the checked X and y.
inline qn::Result<Checked> check_samples(const qn::PyValue& X, const qn::PyValue& y, std::int64_t min_rows,
                                         std::string_view per_row) {
    qn::PyValue Xc = TRY(check_matrix("X", X, min_rows, 1));
    qn::PyValue yc = TRY(check_vector("y", y, 1));
    TRY(require(qn::value_eq(TRY(qn::py_len(yc)), TRY(qn::py_len(Xc))), per_row));
    return Checked{Xc, yc};
}

// A given model applied to samples: w, then b, then X, then one weight per column. Returns
// the checked X and w; b is only checked.
inline qn::Result<Checked> check_model_and_samples(const qn::PyValue& w, const qn::PyValue& b, const qn::PyValue& X) {
    qn::PyValue wc = TRY(check_vector("w", w, 1));
    TRY(check_finite("b", qn::new_tuple({b})));
    qn::PyValue Xc = TRY(check_matrix("X", X, 1, 1));
    TRY(require(qn::value_eq(TRY(qn::py_len(wc)), TRY(qn::py_len(TRY(kernels::item(Xc, 0))))),
                "w needs one weight per column of X"));
    return Checked{Xc, wc};
}

}  // namespace dsml::linear
