#include <gmpxx.h>
#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <optional>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/classical.h"
#include "dsml/tidy.h"
#include "kernels/refine.h"
#include "procedures/classical.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"

namespace dsml {

using namespace qn;

namespace {

// The neighbours' exact distances (squared for the Euclidean metric) and their targets.
struct ExactNeighbours {
    std::vector<mpq_class> distances;
    std::vector<double> targets;
    bool euclidean = false;
};

Result<ExactNeighbours> exact_neighbours(const PyValue& X, const PyValue& x, const Neighbours& near, bool euclidean) {
    const ValueVec& query = x.list().items;
    ExactNeighbours out{{}, {}, euclidean};
    for (const PyValue& i : near.indices.list().items) {
        const PyValue row = TRY(py_getitem(X, i));
        mpq_class total = 0, gap;
        for (std::size_t c = 0; c < query.size(); ++c) {
            gap = mpq_class(TRY(to_f64(TRY(py_getitem(row, py_int(std::int64_t(c))))))) - mpq_class(TRY(to_f64(query[c])));
            total += euclidean ? gap * gap : mpq_class(abs(gap));
        }
        out.distances.push_back(total);
        out.targets.push_back(TRY(to_f64(TRY(py_getitem(near.y, i)))));
    }
    return out;
}

// sum y_i / d_i over sum 1 / d_i at w's precision, from the exact distances: targets of both
// signs cancel in the weighted sum, and rounded weights times them keep few of its digits. Each
// weight is within 3 roundings of itself and each sum adds one per term, so the mean is within
// (k + 4) 2^-p of itself, relative to the weighted targets' sizes over the weights plus its own.
void weighted_mean_at(kernels::Working& w, const ExactNeighbours& e) {
    mpfr_t d, weights, weighted, sizes;
    mpfr_inits2(w.precision(), d, weights, weighted, sizes, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_ui(weights, 0, MPFR_RNDN);
    mpfr_set_ui(weighted, 0, MPFR_RNDN);
    mpfr_set_ui(sizes, 0, MPFR_RNDN);
    for (std::size_t j = 0; j < e.distances.size(); ++j) {
        mpfr_set_q(d, e.distances[j].get_mpq_t(), MPFR_RNDN);
        if (e.euclidean) mpfr_sqrt(d, d, MPFR_RNDN);
        mpfr_ui_div(d, 1, d, MPFR_RNDN);
        mpfr_add(weights, weights, d, MPFR_RNDN);
        mpfr_mul_d(d, d, e.targets[j], MPFR_RNDN);
        mpfr_add(weighted, weighted, d, MPFR_RNDN);
        mpfr_abs(d, d, MPFR_RNDN);
        mpfr_add(sizes, sizes, d, MPFR_RNDU);
    }
    mpfr_div(w.value(), weighted, weights, MPFR_RNDN);
    mpfr_div(sizes, sizes, weights, MPFR_RNDU);
    mpfr_abs(d, w.value(), MPFR_RNDN);
    mpfr_add(sizes, sizes, d, MPFR_RNDU);
    w.set_size(sizes);
    w.slack = double(e.distances.size()) + 8.0;
    mpfr_clears(d, weights, weighted, sizes, static_cast<mpfr_ptr>(nullptr));
}

// The weighted mean refined until its 12 digits are proved (or it is proved below the normal
// floats).
double refined_weighted_mean(const ExactNeighbours& e) {
    return kernels::refine_or_nearest([&](kernels::Working& w) { weighted_mean_at(w, e); }).value;
}

}  // namespace

PyResult ml_knn_regress(PyValue X, PyValue y, PyValue x, PyValue k, PyValue metric, PyValue weights) {
    // The k nearest rows.
    const Neighbours near = TRY(nearest_neighbours(X, y, x, k, metric));
    const ValueVec& indices = near.indices.list().items;
    PyValue prediction;
    // Exact values, or floats the weighted mean proved; a float mean is bounded below.
    FloatBounds bounds{{"neighbor_distances", proved_floats()}, {"prediction", proved_floats()}};
    // The exact distances are gathered only for a mean that needs refining.
    std::optional<ExactNeighbours> exact;
    const auto refined = [&](bool euclidean) -> Result<double> {
        if (!exact) exact = TRY(exact_neighbours(X, x, near, euclidean));
        return refined_weighted_mean(*exact);
    };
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
            prediction = py_float(TRY(refined(euclidean)));
        } else {
            ValueVec w, weighted;
            std::vector<double> sizes;
            // A weighted target that leaves the normal floats below (a tiny target over a huge
            // distance) has lost its digits, or all of it, and the bound below cannot see it.
            bool underflow = false;
            for (const PyValue& d : near.distances.list().items) w.push_back(TRY(py_truediv(py_int(1), d)));
            for (std::size_t j = 0; j < indices.size(); ++j) {
                const PyValue target = TRY(py_getitem(near.y, indices[j]));
                weighted.push_back(TRY(py_mul(w[j], target)));
                sizes.push_back(std::fabs(weighted.back().float_value()));
                underflow = underflow || (sizes.back() < DBL_MIN && TRY(to_f64(target)) != 0.0);
            }
            const PyValue weights_sum = TRY(py_fsum(new_list(std::move(w))));
            prediction = TRY(py_truediv(TRY(py_fsum(new_list(std::move(weighted)))), weights_sum));
            // Below 2^-10 of the weighted targets' sizes the weighted sum keeps too few digits.
            const double size = fsum_of(sizes) / weights_sum.float_value(), p = prediction.float_value();
            if (underflow || !std::isfinite(p) || std::ldexp(std::fabs(p), 10) < size) {
                prediction = py_float(TRY(refined(euclidean)));
            } else {
                // Each distance is within a unit of 2^-53 of itself, so each weight within 2 and
                // each weighted target within 3; the sums and the quotient add a rounding each:
                // within 8 units of 2^-53 of the mean and of the weighted targets' sizes.
                bounds[1].second = FloatBound{0x1p-50, std::ldexp(size, -50),
                                              [&refined, euclidean](std::size_t) { return refined(euclidean); }};
            }
        }
    }
    // Indices by row, distances by nearness, each decided from its exact square or sum where its
    // float lay near a midpoint.
    return tidy_result(named_results({{"prediction", prediction},
                                      {"neighbors", TRY(py_sorted(near.indices, false))},
                                      {"neighbor_distances", near.shown}}),
                       bounds);
}

}  // namespace dsml
