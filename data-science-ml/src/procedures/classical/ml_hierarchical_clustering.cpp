#include <map>

#include "dsml/checks.h"
#include "dsml/kernels/classical.h"
#include "dsml/statistics.h"
#include "dsml/tidy.h"
#include "kernels/list_ops.h"
#include "kernels/range_scaling.h"
#include "procedures/classical.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;
using kernels::first_of;
using kernels::second_of;

namespace {

// The distance table: keyed by the pair of cluster ids that pair_key orders, smaller first.
class DistanceTable {
public:
    Status put(std::int64_t a, std::int64_t b, PyValue d) {
        table_[TRY(key(a, b))] = std::move(d);
        return {};
    }
    PyResult get(std::int64_t a, std::int64_t b) const {
        const auto found = table_.find(TRY(key(a, b)));
        if (found == table_.end()) return key_error("no distance between two clusters");
        return found->second;
    }

private:
    Result<std::pair<std::int64_t, std::int64_t>> key(std::int64_t a, std::int64_t b) const {
        const PyValue args[] = {py_int(a), py_int(b)};
        const PyValue pair = TRY(py_call(pair_key_, args));
        return std::pair{first_of(pair).int_value(), second_of(pair).int_value()};
    }
    PyValue pair_key_ = pair_key();
    std::map<std::pair<std::int64_t, std::int64_t>, PyValue> table_;
};

// The Lance-Williams distance of cluster k to the merge m of a and b (sizes na, nb, nk; d the
// merge distance).
PyResult merged_distance(const PyValue& method, const PyValue& dak, const PyValue& dbk, const PyValue& na,
                         const PyValue& nb, const PyValue& nk, const PyValue& d) {
    if (value_eq(method, new_str("single"))) return TRY(py_lt(dbk, dak)) ? dbk : dak;
    if (value_eq(method, new_str("complete"))) return TRY(py_lt(dak, dbk)) ? dbk : dak;
    if (value_eq(method, new_str("average")))
        return py_truediv(TRY(py_add(TRY(py_mul(na, dak)), TRY(py_mul(nb, dbk)))), TRY(py_add(na, nb)));
    const PyValue qa = TRY(py_mul(TRY(py_mul(TRY(py_add(na, nk)), dak)), dak));
    const PyValue qb = TRY(py_mul(TRY(py_mul(TRY(py_add(nb, nk)), dbk)), dbk));
    const PyValue qd = TRY(py_mul(TRY(py_mul(nk, d)), d));
    const PyValue Q = TRY(py_sub(TRY(py_add(qa, qb)), qd));
    const PyValue R = TRY(py_add(TRY(py_add(na, nb)), nk));
    return math_function("sqrt", TRY(py_truediv(Q, R)));
}

}  // namespace

PyResult ml_hierarchical_clustering(PyValue X, PyValue method) {
    PyValue rows = TRY(check_matrix("X", X, 2, 1));
    const std::int64_t n = std::int64_t(rows.list().items.size());
    TRY(require(n <= 40, "at most 40 points"));
    // Points near 1e300 or 1e-300: the merges of the points scaled by a power of two, whose
    // heights scale back.
    const std::optional<int> k = kernels::range_exponent(rows);
    if (!k) return outside_range("X");
    if (*k != 0) rows = kernels::rows_times_power_of_two(rows, *k);
    const ValueVec& points = rows.list().items;
    // Euclidean distances between the points.
    DistanceTable distance;
    for (std::int64_t i = 0; i < n; ++i)
        for (std::int64_t j = i + 1; j < n; ++j)
            TRY(distance.put(i, j, TRY(math_function("sqrt", TRY(squared_distance(points[i], points[j]))))));
    std::map<std::int64_t, PyValue> size;
    std::vector<std::int64_t> active;
    for (std::int64_t i = 0; i < n; ++i) {
        size[i] = py_int(1);
        active.push_back(i);
    }
    std::int64_t next_id = n;
    ValueVec heights;
    const bool single = value_eq(method, new_str("single"));
    // One merge per pass.
    while (active.size() > 1) {
        ValueVec candidates;
        for (std::int64_t a : active)
            for (std::int64_t b : active)
                if (a < b) candidates.push_back(new_tuple({TRY(distance.get(a, b)), new_tuple({py_int(a), py_int(b)})}));
        // By distance, then by the pair: the order of the active set changes nothing.
        const PyValue sorted = TRY(py_sorted(new_list(std::move(candidates)), false));
        const ValueVec& c = sorted.list().items;
        const PyValue d = first_of(c[0]);
        const std::int64_t a = first_of(second_of(c[0])).int_value();
        const std::int64_t b = second_of(second_of(c[0])).int_value();
        // Only single linkage keeps its heights whichever of two tied pairs merges first.
        if (c.size() >= 2 && !single) {
            const PyValue floor_args[] = {d, py_float(1e-300)};
            const PyValue scale = TRY(py_mul(py_float(1e-12), TRY(py_min_max(floor_args, true))));
            TRY(require(TRY(py_lt(scale, TRY(py_sub(first_of(c[1]), d)))),
                        "two merges are tied at the same distance (the order is ambiguous)"));
        }
        heights.push_back(d);
        const PyValue na = size[a], nb = size[b];
        const std::int64_t m = next_id;
        for (std::int64_t k : active) {
            if (k == a || k == b) continue;
            TRY(distance.put(k, m, TRY(merged_distance(method, TRY(distance.get(a, k)), TRY(distance.get(b, k)), na, nb,
                                                       size[k], d))));
        }
        std::erase_if(active, [&](std::int64_t id) { return id == a || id == b; });
        active.push_back(m);
        size[m] = TRY(py_add(na, nb));
        ++next_id;
    }
    if (*k != 0)
        for (PyValue& h : heights) h = py_float(TRY(kernels::scaled_back(TRY(to_f64(h)), -*k, "X")));
    const PyValue final_height = heights.back();
    return tidy_result(named_results({{"heights", new_list(std::move(heights))}, {"final_height", final_height}}));
}

}  // namespace dsml
