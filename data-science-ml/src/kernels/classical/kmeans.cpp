#include <algorithm>
#include <optional>
#include <vector>

#include <gmpxx.h>

#include "dsml/checks.h"
#include "dsml/kernels/classical.h"
#include "kernels/classification/exact_counts.h"
#include "kernels/list_ops.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/methods.h"
#include "qn/py/power.h"

namespace dsml {

using namespace qn;
using kernels::first_of;
using kernels::item;
using kernels::length;
using kernels::second_of;

namespace {

// Every entry at the exact value of its float, rows and their lengths unchanged.
PyResult exact_rows(const PyValue& rows) {
    ValueVec out;
    for (const PyValue& row : rows.list().items) {
        ValueVec exact;
        for (const PyValue& x : row.list().items) exact.push_back(TRY(to_fraction(x)));
        out.push_back(new_list(std::move(exact)));
    }
    return new_list(std::move(out));
}

PyResult exact_squared_distance(const PyValue& p, const PyValue& c) {
    ValueVec terms;
    for (const PyValue& pair : TRY(kernels::zip_pairs(p, c)))
        terms.push_back(TRY(py_pow(TRY(py_sub(first_of(pair), second_of(pair))), py_int(2))));
    return py_sum(new_list(std::move(terms)), py_int(0));
}

}  // namespace

Result<std::pair<PyValue, PyValue>> kmeans_checks(const PyValue& X, const PyValue& C) {
    // 1-2. Both matrices rectangular and finite.
    const PyValue points = TRY(check_matrix("X", X, 1, 1));
    const PyValue centroids = TRY(check_matrix("C", C, 1, 1));
    // 3-4. Comparable rows; a choice among at least two centroids, each able to keep a point.
    TRY(require(value_eq(TRY(py_len(TRY(item(centroids, 0)))), TRY(py_len(TRY(item(points, 0))))),
                "centroids and points must have the same number of coordinates"));
    const PyValue k = TRY(py_len(centroids));
    const bool k_fits = TRY(py_le(py_int(2), k)) && TRY(py_le(k, TRY(py_len(points))));
    TRY(require(k_fits, "need at least 2 centroids and no more centroids than points"));
    // 5. Exact values: nearness and ties are then decided without rounding.
    return std::pair{TRY(exact_rows(points)), TRY(exact_rows(centroids))};
}

namespace {

// The exact rational of an int or a Fraction; nothing for any other kind.
std::optional<mpq_class> rational_of(const PyValue& v) {
    if (v.is(Kind::Fraction)) return v.frac();
    if (v.is(Kind::Int)) return mpq_class(mpz_class(static_cast<long>(v.int_value())));
    return std::nullopt;
}

// Rows of exact values as whole numbers over one denominator per row (the lcm of the row's).
struct ScaledRow {
    std::vector<mpz_class> whole;
    mpz_class denominator;
};

std::optional<std::vector<ScaledRow>> scaled_rows(const PyValue& rows) {
    if (!rows.is(Kind::List)) return std::nullopt;
    std::vector<ScaledRow> out;
    for (const PyValue& row : rows.list().items) {
        if (!row.is(Kind::List)) return std::nullopt;
        std::vector<mpq_class> q;
        ScaledRow r{{}, 1};
        for (const PyValue& x : row.list().items) {
            const auto v = rational_of(x);
            if (!v) return std::nullopt;
            q.push_back(*v);
            mpz_lcm(r.denominator.get_mpz_t(), r.denominator.get_mpz_t(), v->get_den_mpz_t());
        }
        for (const mpq_class& v : q) r.whole.push_back(v.get_num() * (r.denominator / v.get_den()));
        out.push_back(std::move(r));
    }
    return out;
}

// The assignment on scaled rows: point p = a / Lp, centroid c = b / Lc, so
// |p - c|^2 = sum (a Lc - b Lp)^2 / (Lp Lc)^2, whole numbers up to the last division; two
// distances of one point compare by cross-multiplying their denominators.
Result<std::pair<PyValue, PyValue>> assign_scaled(const std::vector<ScaledRow>& points, const std::vector<ScaledRow>& centres) {
    std::uint64_t terms = 0;
    for (const ScaledRow& p : points)
        for (const ScaledRow& c : centres) terms += std::min(p.whole.size(), c.whole.size());
    // A difference, a square and a sum per coordinate; a comparison and a count per centroid.
    TRY(kernels::take_steps(3 * terms + points.size() * (2 * centres.size() + 1)));
    ValueVec labels;
    mpq_class inertia = 0;
    std::vector<mpz_class> num(centres.size()), den(centres.size());
    mpz_class term, lhs, rhs;
    for (const ScaledRow& p : points) {
        for (std::size_t j = 0; j < centres.size(); ++j) {
            const ScaledRow& c = centres[j];
            num[j] = 0;
            for (std::size_t t = 0; t < std::min(p.whole.size(), c.whole.size()); ++t) {
                term = p.whole[t] * c.denominator - c.whole[t] * p.denominator;
                num[j] += term * term;
            }
            den[j] = p.denominator * c.denominator;
            den[j] *= den[j];
        }
        std::size_t best = 0;
        for (std::size_t j = 1; j < centres.size(); ++j) {
            lhs = num[j] * den[best];
            rhs = num[best] * den[j];
            if (lhs < rhs) best = j;
        }
        std::size_t equal = 0;
        for (std::size_t j = 0; j < centres.size(); ++j) {
            lhs = num[j] * den[best];
            rhs = num[best] * den[j];
            if (lhs == rhs) ++equal;
        }
        TRY(require(equal == 1, "a point is exactly equidistant from two centroids (the assignment is ambiguous)"));
        labels.push_back(py_int(std::int64_t(best)));
        mpq_class d(num[best], den[best]);
        d.canonicalize();
        inertia += d;
    }
    return std::pair{new_list(std::move(labels)), new_fraction(std::move(inertia))};
}

}  // namespace

Result<std::pair<PyValue, PyValue>> kmeans_assign(const PyValue& P, const PyValue& C) {
    // The checked points and centroids are exact values: the same distances in whole numbers,
    // without reducing a fraction at every term.
    if (auto points = scaled_rows(P)) {
        if (auto centres = scaled_rows(C); centres && !centres->empty()) return assign_scaled(*points, *centres);
    }
    ValueVec labels;
    PyValue inertia = TRY(to_fraction(py_int(0)));
    for (const PyValue& p : P.list().items) {
        ValueVec d;
        for (const PyValue& c : C.list().items) d.push_back(TRY(exact_squared_distance(p, c)));
        const PyValue distances = new_list(std::move(d));
        const PyValue args[] = {distances};
        const PyValue m = TRY(py_min_max(args, false));
        const PyValue m_arg[] = {m};
        // Only a tie at the minimum matters; equal distances further away choose nothing.
        TRY(require(value_eq(TRY(call_method(distances, "count", m_arg)), py_int(1)),
                    "a point is exactly equidistant from two centroids (the assignment is ambiguous)"));
        labels.push_back(TRY(call_method(distances, "index", m_arg)));
        inertia = TRY(py_add(inertia, m));
    }
    return std::pair{new_list(std::move(labels)), inertia};
}

PyResult kmeans_update(const PyValue& P, const PyValue& labels, const PyValue& k) {
    const std::int64_t kk = TRY(to_i64(k));
    const std::int64_t n = TRY(length(P));
    ValueVec centroids;
    for (std::int64_t j = 0; j < kk; ++j) {
        ValueVec members;
        for (std::int64_t i = 0; i < n; ++i)
            if (value_eq(TRY(item(labels, i)), py_int(j))) members.push_back(TRY(item(P, i)));
        // The lowest empty label fails first.
        TRY(require(!members.empty(), "a cluster became empty (no point is nearest to one of the centroids)"));
        const PyValue count = py_int(std::int64_t(members.size()));
        ValueVec centre;
        const std::int64_t d = TRY(length(members.front()));
        for (std::int64_t t = 0; t < d; ++t) {
            ValueVec column;
            for (const PyValue& m : members) column.push_back(TRY(item(m, t)));
            centre.push_back(TRY(py_truediv(TRY(py_sum(new_list(std::move(column)), py_int(0))), count)));
        }
        centroids.push_back(new_list(std::move(centre)));
    }
    return new_list(std::move(centroids));
}

}  // namespace dsml
