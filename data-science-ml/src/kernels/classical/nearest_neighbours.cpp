#include "dsml/checks.h"
#include "dsml/kernels/classical.h"
#include "dsml/statistics.h"
#include "kernels/list_ops.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"
#include "qn/py/power.h"

namespace dsml {

using namespace qn;
using kernels::first_of;
using kernels::item;
using kernels::second_of;

namespace {

bool is_integer(const PyValue& v) { return v.is(Kind::Bool) || v.is(Kind::Int) || v.is(Kind::BigInt); }

// The exact distance of one row: squared for "euclidean", else the sum of absolute differences.
PyResult exact_distance(const PyValue& row, const PyValue& query, bool euclidean) {
    ValueVec terms;
    for (const PyValue& pair : TRY(kernels::zip_pairs(row, query))) {
        const PyValue d = TRY(py_sub(TRY(to_fraction(first_of(pair))), second_of(pair)));
        terms.push_back(euclidean ? TRY(py_pow(d, py_int(2))) : TRY(py_abs(d)));
    }
    return py_sum(new_list(std::move(terms)), py_int(0));
}

}  // namespace

Result<Neighbours> nearest_neighbours(const PyValue& X, const PyValue& y, const PyValue& x, const PyValue& k,
                                      const PyValue& metric) {
    // 1-2. Rows, targets and query, normalised to floats.
    const PyValue rows = TRY(check_matrix("X", X, 1, 1));
    const PyValue targets = TRY(check_vector("y", y, 1));
    const PyValue query = TRY(check_vector("x", x, 1));
    // 3-5. Shapes, then k against the number of rows.
    const PyValue n = TRY(py_len(rows));
    TRY(require(value_eq(TRY(py_len(targets)), n), "y needs one value per row of X"));
    TRY(require(value_eq(TRY(py_len(query)), TRY(py_len(TRY(item(rows, 0))))),
                "the query x needs one coordinate per column of X"));
    const bool k_in_range = is_integer(k) && TRY(py_le(py_int(1), k)) && TRY(py_le(k, n));
    TRY(require(k_in_range, "k must be between 1 and the number of training points"));
    // 6-7. Exact distances at the floats' binary values: equidistance is decided exactly.
    ValueVec q;
    for (const PyValue& c : query.list().items) q.push_back(TRY(to_fraction(c)));
    const PyValue exact_query = new_list(std::move(q));
    const bool euclidean = value_eq(metric, new_str("euclidean"));
    ValueVec all;
    for (const PyValue& row : rows.list().items) all.push_back(TRY(exact_distance(row, exact_query, euclidean)));
    const PyValue distances = new_list(std::move(all));
    // 8. By (distance, index): the order never rests on the sort's stability.
    const std::int64_t n_rows = n.int_value();
    const PyValue order = TRY(py_sorted_key(range_list(0, n_rows, 1), neighbour_distance_key(distances), false));
    // 9. Equal distances across the k-th place leave the neighbour set undecided.
    const std::int64_t kk = TRY(to_i64(k));
    if (kk < n_rows) {
        const PyValue a = TRY(py_getitem(distances, TRY(item(order, kk - 1))));
        const PyValue b = TRY(py_getitem(distances, TRY(item(order, kk))));
        TRY(require(!value_eq(a, b),
                    "the k-th and (k+1)-th nearest neighbours are at the same distance (the neighbour set is ambiguous)"));
    }
    // 10. The first k, with their distances as floats (the root taken only here).
    ValueVec nearest, reported;
    for (std::int64_t i = 0; i < kk; ++i) {
        const PyValue index = TRY(item(order, i));
        const PyValue d = TRY(py_float(TRY(py_getitem(distances, index))));
        reported.push_back(value_eq(metric, new_str("euclidean")) ? TRY(math_function("sqrt", d)) : d);
        nearest.push_back(index);
    }
    return Neighbours{new_list(std::move(nearest)), new_list(std::move(reported)), targets, distances};
}

}  // namespace dsml
