// Pictures of the kernels' result structs: the fields in declaration order as a tuple, so a
// table row shows the whole result in one line, as result_text does for a value.
#pragma once

#include <string>

#include "dsml/kernels/classification.h"
#include "dsml/kernels/jacobi_eigen.h"
#include "dsml/kernels/least_squares.h"
#include "dsml/kernels/linear_model.h"
#include "dsml/kernels/threshold_sweep.h"
#include "values.h"

namespace dsml::test {

inline PyValue fields_of(const BinaryCounts& c) { return T({c.tp, c.fp, c.fn, c.tn}); }
inline PyValue fields_of(const PerClassScores& s) { return T({s.classes, s.precision, s.recall, s.f1, s.support}); }
inline PyValue fields_of(const ThresholdSweep& s) { return T({s.thresholds, s.tps, s.fps}); }
inline PyValue fields_of(const EigenDecomposition& e) { return T({e.eigenvalues, e.vectors}); }
inline PyValue fields_of(const LinearFit& f) { return T({f.w, f.b}); }
inline PyValue fields_of(const LinearModelInputs& m) { return T({m.X, m.y, m.w}); }
inline PyValue fields_of(const MseGradient& g) { return T({g.loss, g.grad_w, g.grad_b}); }

template <class S>
std::string result_text(const qn::Result<S>& r) {
    return r.ok() ? qn::test::result_text(fields_of(r.value())) : qn::py_error_debug(r.error());
}

}  // namespace dsml::test
