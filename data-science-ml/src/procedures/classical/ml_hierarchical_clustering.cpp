#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/classical.h"
#include "dsml/statistics.h"
#include "dsml/tidy.h"
#include "kernels/exact_distance.h"
#include "kernels/list_ops.h"
#include "kernels/range_scaling.h"
#include "kernels/refine.h"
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

// The exact merge heights. For the linkages whose height is the root of a rational of the points,
// its square: single and complete (the distance of two points), and Ward
// (2 n_a n_b / (n_a + n_b) |c_a - c_b|^2); the result writer decides their digits from these.
// Average linkage's height is the mean of the distances between the two clusters' points, a sum
// of roots, refined where its float's bound holds a 12-digit midpoint.
class ExactHeights {
public:
    ExactHeights(const PyValue& points, const PyValue& method)
        : single_(value_eq(method, new_str("single"))),
          complete_(value_eq(method, new_str("complete"))),
          ward_(value_eq(method, new_str("ward"))) {
        rows_ = kernels::scaled_rows(points);
        const std::size_t n = rows_.M.size();
        if (!ward_) gaps_.assign(n, std::vector<mpz_class>(n));
        for (std::size_t i = 0; i < n; ++i) {
            members_.push_back({i});
            if (!ward_)
                for (std::size_t j = i + 1; j < n; ++j) gaps_[i][j] = gaps_[j][i] = kernels::squared_gap(rows_, i, j);
        }
    }
    bool roots() const { return single_ || complete_ || ward_; }
    // Clusters a and b merge into the next id; the square of their height is kept.
    void merge(std::size_t a, std::size_t b) {
        merged_.emplace_back(a, b);
        if (roots()) squares_.push_back(kernels::times_power_of_two(square_between(a, b), 2 * rows_.shift));
        std::vector<std::size_t> joined = members_[a];
        joined.insert(joined.end(), members_[b].begin(), members_[b].end());
        members_.push_back(std::move(joined));
        if (!ward_) return;
        const std::vector<mpz_class>& sa = sum_of(a);
        const std::vector<mpz_class>& sb = sum_of(b);
        std::vector<mpz_class> sum(sa.size());
        for (std::size_t k = 0; k < sum.size(); ++k) mpz_add(sum[k].get_mpz_t(), sa[k].get_mpz_t(), sb[k].get_mpz_t());
        sums_.push_back(std::move(sum));
    }
    const std::vector<mpq_class>& squares() const { return squares_; }
    // The average linkage height of merge t: sum sqrt(gap) 2^shift over the pairs, over their
    // number, at w's precision. Each root is within 2 roundings of itself and the sum adds one
    // per term: every term positive.
    void average_at(kernels::Working& w, std::size_t t) const {
        const auto [a, b] = merged_[t];
        mpfr_t root;
        mpfr_init2(root, w.precision());
        unsigned long count = 0;
        for (std::size_t i : members_[a])
            for (std::size_t j : members_[b]) {
                mpfr_set_z(root, gaps_[i][j].get_mpz_t(), MPFR_RNDN);
                mpfr_sqrt(root, root, MPFR_RNDN);
                mpfr_add(w.value(), w.value(), root, MPFR_RNDN);
                w.add_size(root);
                ++count;
            }
        kernels::divide_by(w, count);
        mpfr_mul_2si(w.value(), w.value(), rows_.shift, MPFR_RNDN);
        mpfr_set(root, w.size(), MPFR_RNDU);
        mpfr_mul_2si(root, root, rows_.shift, MPFR_RNDU);
        w.set_size(root);
        w.slack = double(count) + 8.0;
        mpfr_clear(root);
    }

private:
    // The coordinate sums of a cluster's points: a point's own row until it merges.
    const std::vector<mpz_class>& sum_of(std::size_t id) const {
        return id < rows_.M.size() ? rows_.M[id] : sums_[id - rows_.M.size()];
    }
    mpq_class square_between(std::size_t a, std::size_t b) const {
        if (ward_) {
            const unsigned long na = members_[a].size(), nb = members_[b].size();
            const std::vector<mpz_class>& sa = sum_of(a);
            const std::vector<mpz_class>& sb = sum_of(b);
            // In place, no temporaries: 40 points of 500 coordinates merge 39 times.
            mpz_class total = 0, gap, scaled;
            for (std::size_t k = 0; k < sa.size(); ++k) {
                mpz_mul_ui(gap.get_mpz_t(), sa[k].get_mpz_t(), nb);
                mpz_mul_ui(scaled.get_mpz_t(), sb[k].get_mpz_t(), na);
                mpz_sub(gap.get_mpz_t(), gap.get_mpz_t(), scaled.get_mpz_t());
                mpz_addmul(total.get_mpz_t(), gap.get_mpz_t(), gap.get_mpz_t());
            }
            return mpq_class(2 * total, mpz_class(na * nb * (na + nb)));
        }
        const mpz_class* best = nullptr;
        for (std::size_t i : members_[a])
            for (std::size_t j : members_[b])
                if (!best || (single_ ? gaps_[i][j] < *best : gaps_[i][j] > *best)) best = &gaps_[i][j];
        return mpq_class(*best);
    }

    bool single_, complete_, ward_;
    kernels::ScaledRows rows_;
    std::vector<std::vector<mpz_class>> gaps_;
    std::vector<std::vector<std::size_t>> members_;  // by cluster id
    std::vector<std::vector<mpz_class>> sums_;       // by merge
    std::vector<mpq_class> squares_;                 // by merge
    std::vector<std::pair<std::size_t, std::size_t>> merged_;  // by merge
};

// The merges in floats, the heights appended in merge order.
Status float_heights(const PyValue& rows, const PyValue& method, ExactHeights& exact, ValueVec& heights) {
    const ValueVec& points = rows.list().items;
    const std::int64_t n = std::int64_t(points.size());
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
        exact.merge(std::size_t(a), std::size_t(b));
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
    return {};
}

// The same merges for points beyond any one scaling (1e-200 beside 4): the distances and their
// Lance-Williams updates in long double, whose exponent holds every square of a double and whose
// wider mantissa keeps each step within the floats' bounds. Returns the heights in merge order.
Result<std::vector<double>> wide_range_heights(const ValueVec& points, const PyValue& method, ExactHeights& exact) {
    using Wide = long double;
    const std::size_t n = points.size();
    const bool single = value_eq(method, new_str("single"));
    std::map<std::pair<std::size_t, std::size_t>, Wide> distance;  // smaller id first
    const auto at = [&](std::size_t a, std::size_t b) -> Wide& { return distance[{std::min(a, b), std::max(a, b)}]; };
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            Wide squares = 0;
            for (std::size_t c = 0; c < points[i].list().items.size(); ++c) {
                const Wide gap = Wide(points[i].list().items[c].float_value()) - Wide(points[j].list().items[c].float_value());
                squares += gap * gap;
            }
            at(i, j) = std::sqrt(squares);
        }
    std::vector<std::size_t> active(n), size(n, 1);
    for (std::size_t i = 0; i < n; ++i) active[i] = i;
    std::vector<double> heights;
    while (active.size() > 1) {
        std::vector<std::tuple<Wide, std::size_t, std::size_t>> candidates;
        for (std::size_t a : active)
            for (std::size_t b : active)
                if (a < b) candidates.emplace_back(at(a, b), a, b);
        std::sort(candidates.begin(), candidates.end());
        const auto [d, a, b] = candidates[0];
        if (candidates.size() >= 2 && !single)
            TRY(require(Wide(1e-12) * std::max(d, Wide(1e-300)) < std::get<0>(candidates[1]) - d,
                        "two merges are tied at the same distance (the order is ambiguous)"));
        heights.push_back(TRY(kernels::normal_or_refused(double(d), d != 0, "X")));
        exact.merge(a, b);
        const Wide na = Wide(size[a]), nb = Wide(size[b]);
        const std::size_t m = size.size();
        for (std::size_t k : active) {
            if (k == a || k == b) continue;
            const Wide dak = at(a, k), dbk = at(b, k), nk = Wide(size[k]);
            Wide& dkm = at(k, m);
            if (single) dkm = std::min(dak, dbk);
            else if (value_eq(method, new_str("complete"))) dkm = std::max(dak, dbk);
            else if (value_eq(method, new_str("average"))) dkm = (na * dak + nb * dbk) / (na + nb);
            else dkm = std::sqrt(std::max(Wide(0), ((na + nk) * dak * dak + (nb + nk) * dbk * dbk - nk * d * d) / (na + nb + nk)));
        }
        std::erase_if(active, [&](std::size_t id) { return id == a || id == b; });
        active.push_back(m);
        size.push_back(size[a] + size[b]);
    }
    return heights;
}

}  // namespace

PyResult ml_hierarchical_clustering(PyValue X, PyValue method) {
    PyValue rows = TRY(check_matrix("X", X, 2, 1));
    const std::int64_t n = std::int64_t(rows.list().items.size());
    TRY(require(n <= 40, "at most 40 points"));
    // Points near 1e300 or 1e-300: the merges of the points scaled by a power of two, whose
    // heights scale back; beyond any one scaling, the merges in a wider exponent.
    ExactHeights exact(rows, method);
    const std::optional<int> k = kernels::range_exponent(rows);
    ValueVec heights;
    if (!k) {
        for (double h : TRY(wide_range_heights(rows.list().items, method, exact))) heights.push_back(py_float(h));
    } else {
        if (*k != 0) rows = kernels::rows_times_power_of_two(rows, *k);
        TRY(float_heights(rows, method, exact, heights));
        if (*k != 0)
            for (PyValue& h : heights) h = py_float(TRY(kernels::scaled_back(TRY(to_f64(h)), -*k, "X")));
    }
    // The shown digits from the exact squares, where the linkage has them.
    for (std::size_t t = 0; t < exact.squares().size(); ++t)
        if (const std::optional<double> shown = twelve_digit_root(exact.squares()[t], false)) heights[t] = py_float(*shown);
    const PyValue final_height = heights.back();
    if (exact.roots())
        return tidy_result(named_results({{"heights", new_list(std::move(heights))}, {"final_height", final_height}}),
                           {{"heights", proved_floats()}, {"final_height", proved_floats()}});
    // Average linkage: each distance is within 3 units of 2^-53 of itself, and each update, a
    // weighted mean of positive floats, adds 3 roundings; a height sits at most n - 1 updates
    // deep. Near a 12-digit midpoint the writer takes the height from the exact distances.
    const auto refined = [&exact](std::size_t t) -> Result<double> {
        const kernels::Refined r = kernels::refine_or_nearest([&](kernels::Working& w) { exact.average_at(w, t); });
        if (r.proof != kernels::Proof::Digits) return outside_range("X");
        return r.value;
    };
    const std::size_t merges = heights.size();
    const double relative = double(4 * n + 8) * 0x1p-53;
    return tidy_result(named_results({{"heights", new_list(std::move(heights))}, {"final_height", final_height}}),
                       {{"heights", FloatBound{relative, 0.0, refined}},
                        {"final_height", FloatBound{relative, 0.0, [&](std::size_t) { return refined(merges - 1); }}}});
}

}  // namespace dsml
