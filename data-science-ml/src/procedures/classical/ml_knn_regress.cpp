#include <gmpxx.h>
#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/classical.h"
#include "dsml/tidy.h"
#include "procedures/classical.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

namespace {

// sum y_i / d_i over sum 1 / d_i from the exact distances at 320 bits, rounded once: targets of
// both signs cancel in the weighted sum, and rounded weights times them keep few of its
// digits. Distances from the exact squares (or sums of sizes), the roots at 320 bits.
Result<double> precise_weighted_mean(const PyValue& X, const PyValue& x, const Neighbours& near, bool euclidean) {
    const ValueVec& query = x.list().items;
    const ValueVec& indices = near.indices.list().items;
    std::vector<mpq_class> distances;  // squared for the Euclidean metric
    std::vector<double> targets;
    for (const PyValue& i : indices) {
        const PyValue row = TRY(py_getitem(X, i));
        mpq_class total = 0, gap;
        for (std::size_t c = 0; c < query.size(); ++c) {
            gap = mpq_class(TRY(to_f64(TRY(py_getitem(row, py_int(std::int64_t(c))))))) - mpq_class(TRY(to_f64(query[c])));
            total += euclidean ? gap * gap : mpq_class(abs(gap));
        }
        distances.push_back(total);
        targets.push_back(TRY(to_f64(TRY(py_getitem(near.y, i)))));
    }
    mpfr_t d, weights, weighted;
    mpfr_inits2(320, d, weights, weighted, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_ui(weights, 0, MPFR_RNDN);
    mpfr_set_ui(weighted, 0, MPFR_RNDN);
    for (std::size_t j = 0; j < distances.size(); ++j) {
        mpfr_set_q(d, distances[j].get_mpq_t(), MPFR_RNDN);
        if (euclidean) mpfr_sqrt(d, d, MPFR_RNDN);
        mpfr_ui_div(d, 1, d, MPFR_RNDN);
        mpfr_add(weights, weights, d, MPFR_RNDN);
        mpfr_mul_d(d, d, targets[j], MPFR_RNDN);
        mpfr_add(weighted, weighted, d, MPFR_RNDN);
    }
    mpfr_div(weighted, weighted, weights, MPFR_RNDN);
    const double mean = mpfr_get_d(weighted, MPFR_RNDN);
    mpfr_clears(d, weights, weighted, static_cast<mpfr_ptr>(nullptr));
    return mean;
}

}  // namespace

PyResult ml_knn_regress(PyValue X, PyValue y, PyValue x, PyValue k, PyValue metric, PyValue weights) {
    // The k nearest rows.
    const Neighbours near = TRY(nearest_neighbours(X, y, x, k, metric));
    const ValueVec& indices = near.indices.list().items;
    PyValue prediction;
    if (value_eq(weights, new_str("uniform"))) {
        // The exact mean of the neighbours' targets.
        ValueVec targets;
        for (const PyValue& i : indices) targets.push_back(TRY(to_fraction(TRY(py_getitem(near.y, i)))));
        prediction = TRY(py_truediv(TRY(py_sum(new_list(std::move(targets)), py_int(0))), k));
    } else {
        // Inverse-distance weights; every distance is judged before any division.
        bool all_positive = true, below_normal = false;
        for (const PyValue& d : near.distances.list().items) {
            all_positive = TRY(py_lt(py_int(0), d)) && all_positive;
            below_normal = below_normal || std::fabs(d.float_value()) < DBL_MIN;
        }
        TRY(require(all_positive, "distance weighting is undefined: the query coincides with a training point"));
        // A distance below the normal floats stands for its exact value, which only the
        // precise mean takes.
        const bool euclidean = value_eq(metric, new_str("euclidean"));
        if (below_normal) {
            prediction = py_float(TRY(precise_weighted_mean(X, x, near, euclidean)));
        } else {
            ValueVec w, weighted;
            std::vector<double> sizes;
            for (const PyValue& d : near.distances.list().items) w.push_back(TRY(py_truediv(py_int(1), d)));
            for (std::size_t j = 0; j < indices.size(); ++j) {
                weighted.push_back(TRY(py_mul(w[j], TRY(py_getitem(near.y, indices[j])))));
                sizes.push_back(std::fabs(weighted.back().float_value()));
            }
            const PyValue weights_sum = TRY(py_fsum(new_list(std::move(w))));
            prediction = TRY(py_truediv(TRY(py_fsum(new_list(std::move(weighted)))), weights_sum));
            // Below 2^-10 of the weighted targets' sizes the weighted sum keeps too few digits.
            const double size = fsum_of(sizes) / weights_sum.float_value(), p = prediction.float_value();
            if (!std::isfinite(p) || std::ldexp(std::fabs(p), 10) < size)
                prediction = py_float(TRY(precise_weighted_mean(X, x, near, euclidean)));
        }
    }
    // Indices by row, distances by nearness, each decided from its exact square or sum where its
    // float lay near a midpoint.
    return tidy_result(named_results({{"prediction", prediction},
                                      {"neighbors", TRY(py_sorted(near.indices, false))},
                                      {"neighbor_distances", near.shown}}),
                       {{"neighbor_distances", proved_floats()}});
}

}  // namespace dsml
