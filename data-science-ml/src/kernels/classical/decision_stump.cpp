#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include <gmpxx.h>

#include "dsml/checks.h"
#include "dsml/kernels/classical.h"
#include "dsml/statistics.h"
#include "kernels/exact_entropy.h"
#include "kernels/list_ops.h"
#include "kernels/step_budget.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/fraction.h"
#include "qn/py/math_module.h"
#include "qn/py/methods.h"
#include "qn/py/power.h"

namespace dsml {

using namespace qn;
using kernels::item;

namespace {

// A missing argument reads as None, as the runtime's calls allow.
PyValue arg(std::span<const PyValue> args, std::size_t i) { return i < args.size() ? args[i] : py_none(); }

// [values[i] for i in rows], in the order of rows.
PyResult selected(const PyValue& values, const PyValue& rows) {
    ValueVec out;
    if (values.is(Kind::List) && rows.is(Kind::List)) {
        // The common case read in place: a list of positions inside a list.
        const ValueVec& v = values.list().items;
        out.reserve(rows.list().items.size());
        for (const PyValue& i : rows.list().items) {
            if (i.is(Kind::Int) && i.int_value() >= 0 && std::size_t(i.int_value()) < v.size())
                out.push_back(v[std::size_t(i.int_value())]);
            else
                out.push_back(TRY(py_getitem(values, i)));
        }
        return new_list(std::move(out));
    }
    for (const PyValue& i : TRY(iterate(rows))) out.push_back(TRY(py_getitem(values, i)));
    return new_list(std::move(out));
}

// Whether every row's entry j is a float: checked features are.
bool floats_at(const ValueVec& rows, std::int64_t j) {
    return std::all_of(rows.begin(), rows.end(), [j](const PyValue& row) {
        return row.is(Kind::List) && std::size_t(j) < row.list().items.size() && row.list().items[std::size_t(j)].is(Kind::Float);
    });
}

// The positions i with X[i][j] <= t (left) or t < X[i][j], for float entries and a float t.
PyValue float_side(const ValueVec& rows, std::int64_t j, double t, bool left) {
    ValueVec out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double x = rows[i].list().items[std::size_t(j)].float_value();
        if (left ? x <= t : t < x) out.push_back(py_int(std::int64_t(i)));
    }
    return new_list(std::move(out));
}

// The positions i with X[i][j] <= t (left) or t < X[i][j], in two passes as the sides are defined.
PyResult side(const PyValue& X, std::int64_t j, const PyValue& t, bool left) {
    const ValueVec& rows = X.list().items;
    // Checked features and their midpoint are floats: the same comparisons in machine doubles,
    // one step each.
    if (t.is(Kind::Float) && floats_at(rows, j)) {
        TRY(kernels::take_steps(rows.size()));
        return float_side(rows, j, t.float_value(), left);
    }
    ValueVec out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PyValue x = TRY(item(rows[i], j));
        if (left ? TRY(py_le(x, t)) : TRY(py_lt(t, x))) out.push_back(py_int(std::int64_t(i)));
    }
    return new_list(std::move(out));
}

// Column j's distinct values, ascending.
PyResult distinct_values(const PyValue& X, std::int64_t j) {
    ValueVec column;
    for (const PyValue& row : X.list().items) column.push_back(TRY(item(row, j)));
    return py_sorted(TRY(py_set(new_list(std::move(column)))), false);
}

// Whole numbers up to 10000: the midpoint is exact, a whole number or a half.
PyResult midpoint(const PyValue& a, const PyValue& b) { return py_truediv(TRY(py_add(a, b)), py_int(2)); }

// The candidates (gain, j, t, left, right) ranked: the best, unless the runner-up ties with it.
PyResult ranked_best(ValueVec candidates) {
    TRY(require(!candidates.empty(), "no split is possible: every feature is constant"));
    const PyValue sorted = new_list(std::move(candidates));
    // Stable: equal float gains keep the lower column, then the lower threshold, first.
    TRY(py_list_sort(sorted, stump_candidate_key()));
    const ValueVec& c = sorted.list().items;
    const PyValue best = c[0];
    if (c.size() >= 2 && !TRY(item(best, 0)).is(Kind::Float)) {
        // Exact gains: equally good only within 1e-9 of the best, at any scale.
        const PyValue g1 = TRY(item(best, 0));
        const PyValue g2 = TRY(item(c[1], 0));
        const PyValue scale = TRY(py_truediv(TRY(py_abs(g1)), py_int(1000000000)));
        const bool clear = TRY(py_lt(scale, TRY(py_abs(TRY(py_sub(g1, g2)))))) && !value_eq(g1, g2);
        TRY(require(clear, "two different splits are equally good to within one part in 10^9 (the best split is not unique)"));
    } else if (c.size() >= 2) {
        const PyValue g1 = TRY(py_float(TRY(item(best, 0))));
        const PyValue g2 = TRY(py_float(TRY(item(c[1], 0))));
        const PyValue floor_args[] = {TRY(py_abs(g1)), py_float(1e-300)};
        const PyValue scale = TRY(py_mul(py_float(1e-9), TRY(py_min_max(floor_args, true))));
        const bool clear = TRY(py_lt(scale, TRY(py_abs(TRY(py_sub(g1, g2)))))) && !value_eq(g1, g2);
        TRY(require(clear, "two different splits are equally good to within one part in 10^9 (the best split is not unique)"));
    }
    return best;
}

}  // namespace

PyResult check_stump_features(const PyValue& X) {
    const PyValue M = TRY(check_matrix("X", X, 2, 1));
    // Every flag first, then one verdict: a whole number in range keeps every midpoint exact.
    bool all_admitted = true;
    for (const PyValue& row : M.list().items)
        for (const PyValue& x : row.list().items) {
            bool flag = value_eq(x, TRY(py_int(x)));
            if (flag) flag = TRY(py_le(TRY(py_abs(x)), py_int(10000)));
            all_admitted = flag && all_admitted;
        }
    TRY(require(all_admitted, "features must be whole numbers up to 10000 in size"));
    return M;
}

PyValue stump_candidate_key() {
    return new_function([](std::span<const PyValue> args) -> PyResult {
        // Exact gains order exactly: their floats may tie, or overflow, where they differ.
        const PyValue gain = TRY(py_getitem(arg(args, 0), py_int(0)));
        if (gain.is(Kind::Fraction) || gain.is(Kind::Int) || gain.is(Kind::BigInt)) return py_neg(gain);
        return py_neg(TRY(py_float(gain)));
    });
}

namespace {

// The candidates of best_stump_split with each gain kept up by `gain` as the rows pass each
// threshold; every column's entries are floats.
template <class Gain>
PyResult swept_stump_split(const PyValue& X, Gain gain) {
    ValueVec candidates;
    const ValueVec& rows = X.list().items;
    const std::int64_t d = TRY(kernels::length(TRY(item(X, 0))));
    std::vector<std::pair<double, std::size_t>> order;
    for (std::int64_t j = 0; j < d; ++j) {
        const PyValue values = TRY(distinct_values(X, j));
        const ValueVec& v = values.list().items;
        // The rows by their entry, so that each threshold moves the rows it passes to the left.
        order.clear();
        for (std::size_t i = 0; i < rows.size(); ++i) order.emplace_back(rows[i].list().items[std::size_t(j)].float_value(), i);
        std::sort(order.begin(), order.end());
        gain.clear();
        std::size_t passed = 0;
        for (std::size_t k = 0; k + 1 < v.size(); ++k) {
            const PyValue t = TRY(midpoint(v[k], v[k + 1]));
            // Both sides' comparisons, one step a row, as the lists would take them.
            TRY(kernels::take_steps(2 * rows.size()));
            const double tv = TRY(to_f64(t));
            for (; passed < order.size() && order[passed].first <= tv; ++passed) gain.move_left(order[passed].second);
            candidates.push_back(new_tuple({TRY(gain.gain()), py_int(j), t, py_none(), py_none()}));
        }
    }
    const PyValue best = TRY(ranked_best(std::move(candidates)));
    // Only the winner's sides are written out.
    const std::int64_t j = TRY(item(best, 1)).int_value();
    const double t = TRY(to_f64(TRY(item(best, 2))));
    return new_tuple({TRY(item(best, 0)), TRY(item(best, 1)), TRY(item(best, 2)), float_side(rows, j, t, true), float_side(rows, j, t, false)});
}

// Whether every entry of X is a float and a gain over `rows` rows can score its splits.
bool sweepable(const PyValue& X, std::size_t rows) {
    const ValueVec& items = X.list().items;
    if (items.size() != rows || items.empty() || !items[0].is(Kind::List)) return false;
    for (std::size_t j = 0; j < items[0].list().items.size(); ++j)
        if (!floats_at(items, std::int64_t(j))) return false;
    return true;
}

}  // namespace

PyResult best_stump_split(const PyValue& X, const PyValue& gain, const ClassCountGain* counts) {
    if (counts && sweepable(X, counts->class_of.size())) return swept_stump_split(X, *counts);
    return best_stump_split(X, gain);
}

PyResult best_stump_split(const PyValue& X, const PyValue& gain, const SquaredErrorGain* sums) {
    if (sums && sweepable(X, sums->a.size())) return swept_stump_split(X, *sums);
    return best_stump_split(X, gain);
}

PyResult best_stump_split(const PyValue& X, const PyValue& gain) {
    const std::int64_t d = TRY(kernels::length(TRY(item(X, 0))));
    ValueVec candidates;
    for (std::int64_t j = 0; j < d; ++j) {
        const PyValue values = TRY(distinct_values(X, j));
        const ValueVec& v = values.list().items;
        for (std::size_t k = 0; k + 1 < v.size(); ++k) {
            const PyValue t = TRY(midpoint(v[k], v[k + 1]));
            const PyValue left = TRY(side(X, j, t, true));
            const PyValue right = TRY(side(X, j, t, false));
            const PyValue args[] = {left, right};
            const PyValue g = TRY(py_call(gain, args));
            candidates.push_back(new_tuple({g, py_int(j), t, left, right}));
        }
    }
    return ranked_best(std::move(candidates));
}

std::optional<ClassCountGain> class_count_gain(const PyValue& labels, const PyValue& criterion, const PyValue& parent,
                                               const PyValue& n) {
    if (!labels.is(Kind::List) || !n.is(Kind::Int)) return std::nullopt;
    ClassCountGain g;
    g.gini = value_eq(criterion, new_str("gini"));
    if (g.gini ? !parent.is(Kind::Fraction) : !parent.is(Kind::Float)) return std::nullopt;
    g.parent = parent;
    g.n = n.int_value();
    std::vector<std::int64_t> seen;
    for (const PyValue& v : labels.list().items) {
        if (!v.is(Kind::Int)) return std::nullopt;
        const std::size_t c = std::size_t(std::find(seen.begin(), seen.end(), v.int_value()) - seen.begin());
        if (c == seen.size()) {
            seen.push_back(v.int_value());
            g.totals.push_back(0);
        }
        g.class_of.push_back(c);
        ++g.totals[c];
    }
    if (g.class_of.size() != std::size_t(g.n)) return std::nullopt;
    g.left.assign(g.totals.size(), 0);
    return g;
}

void ClassCountGain::clear() { std::fill(left.begin(), left.end(), 0); }

void ClassCountGain::move_left(std::size_t row) { ++left[class_of[row]]; }

PyResult ClassCountGain::gain() const {
    thread_local std::vector<std::int64_t> right;
    right.resize(totals.size());
    std::int64_t l = 0, r = 0;
    std::uint64_t present = 0;
    for (std::size_t c = 0; c < totals.size(); ++c) {
        right[c] = totals[c] - left[c];
        l += left[c];
        r += right[c];
        present += std::uint64_t(left[c] > 0) + std::uint64_t(right[c] > 0);
    }
    // A Gini impurity adds one term per class present and subtracts from 1, an entropy takes its
    // steps per count; each side's weighted impurity one product, the decrease a sum and a
    // difference.
    TRY(kernels::take_steps(gini ? present + 6 : kEntropyStepsPerCount * present + 6));
    if (gini) {
        // (m / n) (1 - sum (c / m)^2) = (m^2 - sum c^2) / (m n)
        const auto weighted = [&](const std::vector<std::int64_t>& counts, std::int64_t m) {
            mpz_class squares = 0;
            for (std::int64_t c : counts) squares += mpz_class(c) * c;
            mpq_class q(mpz_class(m) * m - squares, mpz_class(m) * n);
            q.canonicalize();
            return q;
        };
        return new_fraction(mpq_class(parent.frac() - (weighted(left, l) + weighted(right, r))));
    }
    const auto weighted = [&](const std::vector<std::int64_t>& counts, std::int64_t m) {
        std::vector<mpz_class> shares;
        for (std::int64_t c : counts)
            if (c > 0) shares.emplace_back(c);
        return double(m) / double(n) * kernels::entropy_of_count_shares(shares, 2);
    };
    const double tl = weighted(left, l), tr = weighted(right, r);
    return py_float(parent.float_value() - (tl + tr));
}

namespace {

// Targets that are all binary fractions (every float is one) as whole numbers over one power of
// two: a side's sum of squares is then (m sum a^2 - (sum a)^2) / (m 2^2e), exact with integer
// sums only, where Fraction sums would reduce by a gcd at every term.
struct ScaledTargets {
    std::vector<mpz_class> a, a2;
    mpz_class scale2;  // (2^e)^2
};

std::optional<ScaledTargets> scaled_targets(const PyValue& targets) {
    if (!targets.is(Kind::List)) return std::nullopt;
    std::vector<mpq_class> q;
    mp_bitcnt_t e = 0;
    for (const PyValue& t : targets.list().items) {
        if (t.is(Kind::Fraction)) q.push_back(t.frac());
        else if (t.is(Kind::Int)) q.emplace_back(t.int_value());
        else return std::nullopt;
        const mpz_class& den = q.back().get_den();
        if (mpz_popcount(den.get_mpz_t()) != 1) return std::nullopt;
        e = std::max<mp_bitcnt_t>(e, mpz_scan1(den.get_mpz_t(), 0));
    }
    ScaledTargets s;
    for (const mpq_class& v : q) {
        mpz_class whole = v.get_num();
        mpz_mul_2exp(whole.get_mpz_t(), whole.get_mpz_t(), e - mpz_scan1(v.get_den().get_mpz_t(), 0));
        s.a2.push_back(whole * whole);
        s.a.push_back(std::move(whole));
    }
    s.scale2 = 1;
    mpz_mul_2exp(s.scale2.get_mpz_t(), s.scale2.get_mpz_t(), 2 * e);
    return s;
}

// The mean's sum and division, then a difference, a square and a sum per target.
std::uint64_t sse_steps(std::size_t m) { return 4 * m + 1; }

// The sum of squared deviations of m targets a / 2^e from their sum and their squares' sum.
mpq_class side_sse(const mpz_class& sum, const mpz_class& sum2, std::size_t m, const mpz_class& scale2) {
    mpq_class sse(mpz_class(sum2 * m - sum * sum), mpz_class(scale2 * m));
    sse.canonicalize();
    return sse;
}

}  // namespace

std::optional<SquaredErrorGain> squared_error_gain(const PyValue& targets, const PyValue& parent, const PyValue& n) {
    std::optional<ScaledTargets> scaled = scaled_targets(targets);
    if (!scaled || scaled->a.empty() || !parent.is(Kind::Fraction) || !n.is(Kind::Int) || std::size_t(n.int_value()) != scaled->a.size())
        return std::nullopt;
    SquaredErrorGain g;
    g.parent = parent.frac();
    g.n = n.int_value();
    g.a = std::move(scaled->a);
    g.a2 = std::move(scaled->a2);
    g.scale2 = std::move(scaled->scale2);
    for (std::size_t i = 0; i < g.a.size(); ++i) {
        g.total += g.a[i];
        g.total2 += g.a2[i];
    }
    return g;
}

void SquaredErrorGain::clear() {
    sum = 0;
    sum2 = 0;
    count = 0;
}

void SquaredErrorGain::move_left(std::size_t row) {
    sum += a[row];
    sum2 += a2[row];
    ++count;
}

PyResult SquaredErrorGain::gain() const {
    // Each side's sum of squares, then two differences and the quotient by n.
    const std::size_t l = std::size_t(count), r = a.size() - l;
    TRY(kernels::take_steps(sse_steps(l) + sse_steps(r) + 3));
    mpq_class d = parent - side_sse(sum, sum2, l, scale2) - side_sse(total - sum, total2 - sum2, r, scale2);
    d /= n;
    return new_fraction(std::move(d));
}

PyValue stump_sse(const PyValue& targets) {
    auto scaled = std::make_shared<const std::optional<ScaledTargets>>(scaled_targets(targets));
    return new_function([targets, scaled](std::span<const PyValue> args) -> PyResult {
        const PyValue rows = arg(args, 0);
        const auto plain_index = [&](const PyValue& i) {
            return i.is(Kind::Int) && i.int_value() >= 0 && std::size_t(i.int_value()) < (*scaled)->a.size();
        };
        // Any other index list (empty, negative or foreign indices) takes the runtime's path and errors.
        if (scaled->has_value() && rows.is(Kind::List) && !rows.list().items.empty() &&
            std::all_of(rows.list().items.begin(), rows.list().items.end(), plain_index)) {
            const ScaledTargets& s = **scaled;
            mpz_class sum, sum2;
            for (const PyValue& i : rows.list().items) {
                sum += s.a[std::size_t(i.int_value())];
                sum2 += s.a2[std::size_t(i.int_value())];
            }
            const std::size_t m = rows.list().items.size();
            TRY(kernels::take_steps(sse_steps(m)));
            return new_fraction(side_sse(sum, sum2, m, s.scale2));
        }
        const PyValue v = TRY(selected(targets, rows));
        const PyValue mean = TRY(py_truediv(TRY(py_sum(v, py_int(0))), TRY(py_len(v))));
        ValueVec squares;
        for (const PyValue& t : v.list().items) squares.push_back(TRY(py_pow(TRY(py_sub(t, mean)), py_int(2))));
        return py_sum(new_list(std::move(squares)), py_int(0));
    });
}

PyValue stump_sse_decrease(const PyValue& parent, const PyValue& sse, const PyValue& n) {
    return new_function([parent, sse, n](std::span<const PyValue> args) -> PyResult {
        const PyValue left[] = {arg(args, 0)};
        const PyValue right[] = {arg(args, 1)};
        PyValue d = TRY(py_sub(parent, TRY(py_call(sse, left))));
        d = TRY(py_sub(d, TRY(py_call(sse, right))));
        return py_truediv(d, n);
    });
}

PyValue stump_impurity(const PyValue& labels, const PyValue& criterion) {
    return new_function([labels, criterion](std::span<const PyValue> args) -> PyResult {
        const PyValue lab = TRY(selected(labels, arg(args, 0)));
        const PyValue m = TRY(py_len(lab));
        // Classes in order of first occurrence, each with its count.
        ValueVec counts;
        const ValueVec& items = lab.list().items;
        if (std::all_of(items.begin(), items.end(), [](const PyValue& v) { return v.is(Kind::Int); })) {
            // Checked labels are ints: the same counts by machine comparison.
            std::vector<std::pair<std::int64_t, std::int64_t>> seen;
            for (const PyValue& v : items) {
                const auto found = std::find_if(seen.begin(), seen.end(), [&](const auto& e) { return e.first == v.int_value(); });
                if (found == seen.end()) seen.emplace_back(v.int_value(), 1);
                else ++found->second;
            }
            for (const auto& [label, count] : seen) counts.push_back(py_int(count));
        } else {
            for (const PyValue& c : dedup_values(items)) {
                const PyValue c_arg[] = {c};
                counts.push_back(TRY(call_method(lab, "count", c_arg)));
            }
        }
        if (value_eq(criterion, new_str("gini"))) {
            ValueVec terms;
            for (const PyValue& count : counts) {
                const PyValue ratio[] = {count, m};
                terms.push_back(TRY(py_pow(TRY(py_fraction(ratio)), py_int(2))));
            }
            return py_sub(py_int(1), TRY(py_sum(new_list(std::move(terms)), py_int(0))));
        }
        return entropy_of_counts(new_list(std::move(counts)), 2);
    });
}

PyValue stump_impurity_decrease(const PyValue& criterion, const PyValue& parent, const PyValue& n,
                                const PyValue& impurity) {
    return new_function([criterion, parent, n, impurity](std::span<const PyValue> args) -> PyResult {
        const bool gini = value_eq(criterion, new_str("gini"));
        // Exact weights for the exact Gini; the correctly rounded quotient for the entropy.
        auto part = [&](const PyValue& rows) -> PyResult {
            const PyValue size = TRY(py_len(rows));
            const PyValue ratio[] = {size, n};
            const PyValue w = gini ? TRY(py_fraction(ratio)) : TRY(py_truediv(size, n));
            const PyValue rows_arg[] = {rows};
            return py_mul(w, TRY(py_call(impurity, rows_arg)));
        };
        const PyValue left = TRY(part(arg(args, 0)));
        const PyValue right = TRY(part(arg(args, 1)));
        return py_sub(parent, TRY(py_add(left, right)));
    });
}

}  // namespace dsml
