#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include <gmpxx.h>

#include "dsml/checks.h"
#include "dsml/kernels/classical.h"
#include "kernels/classical/kmeans_assign.h"
#include "kernels/list_ops.h"
#include "kernels/scaled_rows.h"
#include "kernels/step_budget.h"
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

// Every entry at the exact value of its float, rows and their lengths unchanged. The checked
// entries are finite floats, whose Fraction is the float's exact binary value.
PyResult exact_rows(const PyValue& rows) {
    ValueVec out;
    out.reserve(rows.list().items.size());
    for (const PyValue& row : rows.list().items) {
        ValueVec exact;
        exact.reserve(row.list().items.size());
        for (const PyValue& x : row.list().items) {
            if (!x.is(Kind::Float)) {
                exact.push_back(TRY(to_fraction(x)));
                continue;
            }
            mpq_class q(x.float_value());
            q.canonicalize();
            exact.push_back(new_fraction(std::move(q)));
        }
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
    // Both matrices rectangular and finite.
    const PyValue points = TRY(check_matrix("X", X, 1, 1));
    const PyValue centroids = TRY(check_matrix("C", C, 1, 1));
    // Comparable rows; a choice among at least two centroids, each able to keep a point.
    TRY(require(value_eq(TRY(py_len(TRY(item(centroids, 0)))), TRY(py_len(TRY(item(points, 0))))),
                "centroids and points must have the same number of coordinates"));
    const PyValue k = TRY(py_len(centroids));
    const bool k_fits = TRY(py_le(py_int(2), k)) && TRY(py_le(k, TRY(py_len(points))));
    TRY(require(k_fits, "need at least 2 centroids and no more centroids than points"));
    // Exact values: nearness and ties are then decided without rounding.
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

// Rows of exact floats: every entry an int or a Fraction whose value is a float, zero or of
// magnitude within [2^-400, 2^400), every row of one width. Squares of differences and their
// sums then neither underflow nor overflow, so float distances carry only rounding error.
struct FloatRows {
    std::vector<double> v;  // row-major
    std::size_t rows = 0, width = 0;
    const double* row(std::size_t i) const { return v.data() + i * width; }
};

std::optional<double> exact_float(const PyValue& x) {
    if (x.is(Kind::Int)) {
        const std::int64_t i = x.int_value();
        if (i == 0) return 0.0;
        if (i < -(std::int64_t(1) << 53) || i > (std::int64_t(1) << 53)) return std::nullopt;
        return double(i);
    }
    if (!x.is(Kind::Fraction)) return std::nullopt;
    const mpz_srcptr num = x.frac().get_num_mpz_t(), den = x.frac().get_den_mpz_t();
    if (mpz_sgn(num) == 0) return 0.0;
    if (mpz_popcount(den) != 1 || mpz_sizeinbase(num, 2) > 53) return std::nullopt;
    const long k = long(mpz_scan1(den, 0));
    const long top = long(mpz_sizeinbase(num, 2)) - 1 - k;  // 2^top <= |x| < 2^(top + 1)
    if (top < -400 || top >= 400) return std::nullopt;
    return std::ldexp(double(mpz_get_si(num)), int(-k));
}

std::optional<FloatRows> float_rows(const PyValue& rows) {
    if (!rows.is(Kind::List)) return std::nullopt;
    FloatRows out;
    for (const PyValue& row : rows.list().items) {
        if (!row.is(Kind::List)) return std::nullopt;
        const ValueVec& xs = row.list().items;
        if (out.rows == 0) out.width = xs.size();
        if (xs.size() != out.width) return std::nullopt;
        for (const PyValue& x : xs) {
            const std::optional<double> f = exact_float(x);
            if (!f) return std::nullopt;
            out.v.push_back(*f);
        }
        ++out.rows;
    }
    return out;
}

// The assignment on floats: float distances pick the nearest centroid, and the exact squared
// distances (whole numbers of 2^(2 lo)) decide wherever another centroid comes within the
// distances' rounding error of it. The inertia adds the exact distances.
Result<std::pair<PyValue, PyValue>> assign_by_floats(const FloatRows& points, const FloatRows& centres) {
    const std::size_t n = points.rows, k = centres.rows, d = points.width;
    // The same charge as the exact assignment.
    TRY(kernels::take_steps(3 * std::uint64_t(n) * k * d + n * (2 * k + 1)));
    bool any = false;
    long lo = 0;
    for (const std::vector<double>* m : {&points.v, &centres.v})
        for (double x : *m)
            if (x != 0.0) {
                lo = any ? std::min(lo, kernels::binary_parts(x).second) : kernels::binary_parts(x).second;
                any = true;
            }
    auto whole = [lo](const std::vector<double>& m) {
        std::vector<mpz_class> out(m.size());
        for (std::size_t i = 0; i < m.size(); ++i)
            if (m[i] != 0.0) {
                const auto [mantissa, exponent] = kernels::binary_parts(m[i]);
                out[i] = static_cast<long>(mantissa);
                mpz_mul_2exp(out[i].get_mpz_t(), out[i].get_mpz_t(), mp_bitcnt_t(exponent - lo));
            }
        return out;
    };
    const std::vector<mpz_class> P = whole(points.v), C = whole(centres.v);
    mpz_class diff;
    auto exact_distance = [&](std::size_t i, std::size_t j, mpz_class& out) {
        out = 0;
        for (std::size_t t = 0; t < d; ++t) {
            mpz_sub(diff.get_mpz_t(), P[i * d + t].get_mpz_t(), C[j * d + t].get_mpz_t());
            mpz_addmul(out.get_mpz_t(), diff.get_mpz_t(), diff.get_mpz_t());
        }
    };
    // Each float distance is within (d + 3) 2^-53 of the exact one, relatively.
    const double slack = 4.0 * double(d + 3) * 0x1p-53;
    ValueVec labels;
    labels.reserve(n);
    std::vector<double> dist(k);
    std::vector<mpz_class> exact(k);
    mpz_class total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double* p = points.row(i);
        for (std::size_t j = 0; j < k; ++j) {
            const double* c = centres.row(j);
            double s = 0.0;
            for (std::size_t t = 0; t < d; ++t) {
                const double e = p[t] - c[t];
                s += e * e;
            }
            dist[j] = s;
        }
        const double nearest = *std::min_element(dist.begin(), dist.end());
        const double reach = nearest + nearest * slack;
        std::size_t best = k, equal = 0;
        for (std::size_t j = 0; j < k; ++j) {
            if (dist[j] > reach) continue;
            exact_distance(i, j, exact[j]);
            if (best == k || exact[j] < exact[best]) best = j, equal = 0;
            if (exact[j] == exact[best]) ++equal;
        }
        TRY(require(equal == 1, "a point is exactly equidistant from two centroids (the assignment is ambiguous)"));
        labels.push_back(py_int(std::int64_t(best)));
        total += exact[best];
    }
    return std::pair{new_list(std::move(labels)), kernels::scaled_value(total, 2 * lo)};
}

// The assignment of float points to centroids of any exact value (the means of the last
// clusters, whose denominators are seldom powers of two): float distances to the centroids'
// nearest floats, each within its stated reach of the exact distance, keep every centroid that
// may be nearest, and the exact distances of those alone decide, with the same charge, labels
// and inertia as the exact assignment. Nothing where a centroid's float leaves the safe range.
std::optional<Result<std::pair<PyValue, PyValue>>> assign_near_floats(const FloatRows& points, const PyValue& P,
                                                                      const PyValue& C) {
    if (!C.is(Kind::List)) return std::nullopt;
    FloatRows centres;
    for (const PyValue& row : C.list().items) {
        if (!row.is(Kind::List)) return std::nullopt;
        const ValueVec& xs = row.list().items;
        if (centres.rows == 0) centres.width = xs.size();
        if (xs.size() != centres.width) return std::nullopt;
        for (const PyValue& x : xs) {
            const std::optional<mpq_class> q = rational_of(x);
            if (!q) return std::nullopt;
            const double f = q->get_d();
            // get_d truncates: within one unit of the last place, and 0 only for 0.
            if (sgn(*q) != 0 && !(std::fabs(f) >= 0x1p-400 && std::fabs(f) < 0x1p400)) return std::nullopt;
            centres.v.push_back(f);
        }
        ++centres.rows;
    }
    if (centres.rows == 0 || centres.width != points.width) return std::nullopt;
    const std::optional<std::vector<ScaledRow>> sp = scaled_rows(P), sc = scaled_rows(C);
    if (!sp || !sc) return std::nullopt;
    const std::size_t n = points.rows, k = centres.rows, d = points.width;
    return [&]() -> Result<std::pair<PyValue, PyValue>> {
        // The same charge as the exact assignment.
        TRY(kernels::take_steps(3 * std::uint64_t(n) * k * d + n * (2 * k + 1)));
        constexpr double u = 0x1p-52;  // a unit of the last place of get_d's truncation, and of a rounding
        ValueVec labels;
        labels.reserve(n);
        std::vector<double> low(k);
        std::vector<mpz_class> num(k), den(k);
        mpz_class term, lhs, rhs;
        mpq_class inertia = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double* p = points.row(i);
            double least_high = INFINITY;
            for (std::size_t j = 0; j < k; ++j) {
                const double* c = centres.row(j);
                // e = p - c' within u (|c| + |e|) of p - c; e^2 summed within (d + 2) u of itself.
                double s = 0.0, reach = 0.0;
                for (std::size_t t = 0; t < d; ++t) {
                    const double e = p[t] - c[t];
                    const double delta = u * (std::fabs(c[t]) + std::fabs(e));
                    s += e * e;
                    reach += delta * (2.0 * std::fabs(e) + delta);
                }
                reach = 2.0 * (reach + double(d + 2) * u * s);
                low[j] = s - reach;
                least_high = std::min(least_high, s + reach);
            }
            // Every centroid at the least exact distance has its low end below least_high.
            std::size_t best = k, equal = 0;
            for (std::size_t j = 0; j < k; ++j) {
                if (low[j] > least_high) continue;
                const ScaledRow& a = (*sp)[i];
                const ScaledRow& b = (*sc)[j];
                num[j] = 0;
                for (std::size_t t = 0; t < d; ++t) {
                    term = a.whole[t] * b.denominator - b.whole[t] * a.denominator;
                    num[j] += term * term;
                }
                den[j] = a.denominator * b.denominator;
                den[j] *= den[j];
                if (best == k) {
                    best = j, equal = 1;
                    continue;
                }
                lhs = num[j] * den[best];
                rhs = num[best] * den[j];
                if (lhs < rhs) best = j, equal = 1;
                else if (lhs == rhs) ++equal;
            }
            TRY(require(equal == 1, "a point is exactly equidistant from two centroids (the assignment is ambiguous)"));
            labels.push_back(py_int(std::int64_t(best)));
            mpq_class dist(num[best], den[best]);
            dist.canonicalize();
            inertia += dist;
        }
        return std::pair{new_list(std::move(labels)), new_fraction(std::move(inertia))};
    }();
}

}  // namespace

Result<std::pair<PyValue, PyValue>> kmeans_assign(const PyValue& P, const PyValue& C) {
    return kmeans_assign_with(P, C, true);
}

Result<std::pair<PyValue, PyValue>> kmeans_assign_with(const PyValue& P, const PyValue& C, bool float_search) {
    // Floats within a safe range: nearness by float distances, near ties and the inertia exact.
    // The checked points and centroids are exact values: the same distances in whole numbers,
    // without reducing a fraction at every term.
    if (float_search)
        if (auto points = float_rows(P)) {
            if (auto centres = float_rows(C); centres && centres->rows > 0 && centres->width == points->width)
                return assign_by_floats(*points, *centres);
            if (auto assigned = assign_near_floats(*points, P, C)) return *std::move(assigned);
        }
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

namespace {

// The means when every point is a list of Fractions of one width and the labels a list of one
// int per point: the column sums as whole numbers over the largest denominator where all are
// powers of two (the checked points' are), in GMP rationals otherwise. Nothing for other inputs.
Result<std::optional<PyValue>> exact_means(const PyValue& P, const PyValue& labels, std::int64_t kk) {
    if (!P.is(Kind::List) || !labels.is(Kind::List)) return std::optional<PyValue>();
    const ValueVec& rows = P.list().items;
    const ValueVec& ls = labels.list().items;
    if (rows.empty() || ls.size() != rows.size()) return std::optional<PyValue>();
    std::size_t d = 0;
    bool dyadic = true;
    mp_bitcnt_t shift = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].is(Kind::List) || !ls[i].is(Kind::Int)) return std::optional<PyValue>();
        const ValueVec& xs = rows[i].list().items;
        if (i == 0) d = xs.size();
        if (xs.size() != d) return std::optional<PyValue>();
        for (const PyValue& x : xs) {
            if (!x.is(Kind::Fraction)) return std::optional<PyValue>();
            const mpz_srcptr den = x.frac().get_den_mpz_t();
            dyadic = dyadic && mpz_popcount(den) == 1;
            if (dyadic) shift = std::max(shift, mpz_scan1(den, 0));
        }
    }
    ValueVec centroids;
    std::vector<std::size_t> members;
    mpz_class sum, part;
    mpq_class mean;
    for (std::int64_t j = 0; j < kk; ++j) {
        members.clear();
        for (std::size_t i = 0; i < ls.size(); ++i)
            if (ls[i].int_value() == j) members.push_back(i);
        // The lowest empty label fails first.
        TRY(require(!members.empty(), "a cluster became empty (no point is nearest to one of the centroids)"));
        // A sum of the members, one addition each, and one division, per coordinate.
        TRY(kernels::take_steps(std::uint64_t(d) * (members.size() + 1)));
        ValueVec centre;
        centre.reserve(d);
        for (std::size_t t = 0; t < d; ++t) {
            if (dyadic) {
                sum = 0;
                for (std::size_t i : members) {
                    const mpq_class& q = rows[i].list().items[t].frac();
                    mpz_mul_2exp(part.get_mpz_t(), q.get_num_mpz_t(), shift - mpz_scan1(q.get_den_mpz_t(), 0));
                    sum += part;
                }
                mean.get_num() = sum;
                mean.get_den() = static_cast<unsigned long>(members.size());
                mpz_mul_2exp(mean.get_den_mpz_t(), mean.get_den_mpz_t(), shift);
                mean.canonicalize();
            } else {
                mean = 0;
                for (std::size_t i : members) mean += rows[i].list().items[t].frac();
                mean /= static_cast<unsigned long>(members.size());
            }
            centre.push_back(new_fraction(mean));
        }
        centroids.push_back(new_list(std::move(centre)));
    }
    return std::optional<PyValue>(new_list(std::move(centroids)));
}

}  // namespace

PyResult kmeans_update(const PyValue& P, const PyValue& labels, const PyValue& k) {
    const std::int64_t kk = TRY(to_i64(k));
    if (std::optional<PyValue> means = TRY(exact_means(P, labels, kk))) return std::move(*means);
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
