#include <algorithm>
#include <cmath>
#include <numeric>

#include "dsml/checks.h"
#include "dsml/kernels/classical.h"
#include "dsml/statistics.h"
#include "dsml/tidy.h"
#include "kernels/classical/float_grid.h"
#include "kernels/exact_distance.h"
#include "kernels/list_ops.h"
#include "kernels/range_scaling.h"
#include "kernels/step_budget.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;
using kernels::item;

namespace {

bool is_integer(const PyValue& v) { return v.is(Kind::Bool) || v.is(Kind::Int) || v.is(Kind::BigInt); }

}  // namespace

Result<Neighbours> nearest_neighbours(const PyValue& X, const PyValue& y, const PyValue& x, const PyValue& k,
                                      const PyValue& metric, bool words_allowed) {
    // Rows, targets and query, normalised to floats.
    const PyValue rows = TRY(check_matrix("X", X, 1, 1));
    const PyValue targets = TRY(check_vector("y", y, 1));
    const PyValue query = TRY(check_vector("x", x, 1));
    // Shapes, then k against the number of rows.
    const PyValue n = TRY(py_len(rows));
    TRY(require(value_eq(TRY(py_len(targets)), n), "y needs one value per row of X"));
    TRY(require(value_eq(TRY(py_len(query)), TRY(py_len(TRY(item(rows, 0))))),
                "the query x needs one coordinate per column of X"));
    const bool k_in_range = is_integer(k) && TRY(py_le(py_int(1), k)) && TRY(py_le(k, n));
    TRY(require(k_in_range, "k must be between 1 and the number of training points"));
    // Exact distances at the floats' binary values, as whole numbers on one grid: equidistance
    // is decided exactly. The budget is charged a subtraction and an addition per coordinate.
    const ValueVec& row_items = rows.list().items;
    const ValueVec& q = query.list().items;
    const std::size_t n_rows = row_items.size(), d = q.size();
    TRY(kernels::take_steps(2 * std::uint64_t(n_rows) * d));
    std::vector<double> values;
    values.reserve((n_rows + 1) * d);
    for (const PyValue& row : row_items)
        for (const PyValue& v : row.list().items) values.push_back(v.float_value());
    for (const PyValue& v : q) values.push_back(v.float_value());
    const bool euclidean = value_eq(metric, new_str("euclidean"));
    const kernels::FloatGrid grid = kernels::float_grid(values, words_allowed);
    const std::vector<mpz_class> distances = kernels::row_distances(grid, n_rows, d, euclidean);
    // By (distance, index): the order never rests on the sort's stability. Only the first
    // k + 1 places are needed.
    const std::size_t kk = std::size_t(TRY(to_i64(k)));
    std::vector<std::size_t> order(n_rows);
    std::iota(order.begin(), order.end(), std::size_t(0));
    const auto nearer = [&distances](std::size_t a, std::size_t b) {
        const int c = cmp(distances[a], distances[b]);
        return c < 0 || (c == 0 && a < b);
    };
    std::partial_sort(order.begin(), order.begin() + std::ptrdiff_t(std::min(kk + 1, n_rows)), order.end(), nearer);
    // Equal distances across the k-th place leave the neighbour set undecided.
    if (kk < n_rows)
        TRY(require(distances[order[kk - 1]] != distances[order[kk]],
                    "the k-th and (k+1)-th nearest neighbours are at the same distance (the neighbour set is ambiguous)"));
    // The first k, with their distances as floats (the root taken only here).
    const long unit = euclidean ? 2 * grid.shift : grid.shift;
    ValueVec nearest, reported, shown;
    for (std::size_t i = 0; i < kk; ++i) {
        const double rounded = kernels::grid_quotient(distances[order[i]], 1, unit);
        double dist = rounded;
        if (euclidean) {
            // The root of the rounded square while that square is a normal float; beyond, the
            // root of the exact square, which may well be one.
            dist = std::isnormal(rounded) ? TRY(math_function("sqrt", py_float(rounded))).float_value()
                                          : kernels::rounded_sqrt(distances[order[i]], unit);
        }
        // Each rounding is monotone from the exact distance: one below the normal floats is so
        // exactly, and is shown as 0 beside a normal one.
        const double marked = kernels::marked_if_below(dist, distances[order[i]] != 0 ? 1 : 0);
        reported.push_back(py_float(marked));
        // Near a 12-digit midpoint the shown digit comes from the exact square or sum, not from
        // the float (at most 2 units of 2^-53 off).
        double shown_dist = marked;
        if (marked == dist && near_twelve_digit_tie(dist, kFewRoundingsReach))
            shown_dist = euclidean ? kernels::shown_sqrt(distances[order[i]], unit) : kernels::shown_sum(distances[order[i]], unit);
        shown.push_back(py_float(shown_dist));
        nearest.push_back(py_int(std::int64_t(order[i])));
    }
    return Neighbours{new_list(std::move(nearest)), TRY(kernels::normal_or_below(new_list(std::move(reported)), "X")),
                      TRY(kernels::normal_or_below(new_list(std::move(shown)), "X")), targets};
}

}  // namespace dsml
