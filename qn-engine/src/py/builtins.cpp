// Calls, len, abs, sum, fsum, zip, enumerate, reversed, += and for loops.
#include "qn/py/builtins.h"

#include <cmath>
#include <iterator>

#include "qn/libm/nearest_rounding.h"
#include "qn/py/arith.h"

namespace qn {

PyResult py_call(const PyValue& callee, std::span<const PyValue> args) {
    if (!callee.is(Kind::Function)) return type_error("object is not callable");
    PyValue keep = callee;  // the call may drop the caller's last other reference
    return keep.function().fn(args);
}

PyResult py_abs(const PyValue& x) {
    switch (x.kind()) {
        case Kind::Bool: return PyValue::integer(x.int_value());
        case Kind::Int: {
            std::int64_t v = x.int_value();
            if (v == INT64_MIN) return int_value(-mpz_class(static_cast<long>(v)));
            return PyValue::integer(v < 0 ? -v : v);
        }
        case Kind::BigInt: return int_value(abs(x.big()));
        case Kind::Float: return PyValue::flt(std::fabs(x.float_value()));
        case Kind::Complex: {
            double h = float_hypot(x.real(), x.imag());
            if (std::isinf(h) && std::isfinite(x.real()) && std::isfinite(x.imag())) return overflow_error();
            return PyValue::flt(h);
        }
        case Kind::Fraction: return new_fraction(abs(x.frac()));
        default: return unsupported_operand("abs");
    }
}

PyResult py_len(const PyValue& x) {
    switch (x.kind()) {
        case Kind::Str: return PyValue::integer(std::int64_t(x.str_obj().chars));
        case Kind::List: {
            ReadBorrow b(x.list().borrow);
            return PyValue::integer(std::int64_t(x.list().items.size()));
        }
        case Kind::Tuple: return PyValue::integer(std::int64_t(x.tuple().items.size()));
        case Kind::Dict: {
            ReadBorrow b(x.dict().borrow);
            return PyValue::integer(std::int64_t(x.dict().items.size()));
        }
        case Kind::Set: {
            ReadBorrow b(x.set().borrow);
            return PyValue::integer(std::int64_t(x.set().items.size()));
        }
        default: return type_error("object has no len()");
    }
}

namespace {

bool is_int_kind(const PyValue& v) { return v.is_small_int() || v.is(Kind::BigInt); }

bool is_float_convertible(const PyValue& v) { return is_int_kind(v) || v.is(Kind::Float) || v.is(Kind::Mpf); }

}  // namespace

PyResult py_sum(const PyValue& iterable) { return py_sum(iterable, PyValue::integer(0)); }

PyResult py_sum(const PyValue& iterable, const PyValue& start) {
    ValueVec items = TRY(iterate(iterable));
    PyValue total = start;
    std::size_t i = 0;
    // 1. Integers stay exact (and counted) while both sides are integers.
    for (; i < items.size() && (total.is(Kind::Int) || total.is(Kind::BigInt)) && is_int_kind(items[i]); ++i)
        total = TRY(py_add(total, items[i]));
    if (i == items.size()) return total;
    // 2. All floats from here: one compensated (Neumaier) pass, no counted steps.
    bool all_float = is_float_convertible(total);
    for (std::size_t j = i; all_float && j < items.size(); ++j) all_float = is_float_convertible(items[j]);
    if (all_float) {
        double s = TRY(to_f64(total));
        double c = 0.0;
        for (; i < items.size(); ++i) {
            double x = TRY(to_f64(items[i]));
            double t = s + x;
            if (std::fabs(x) <= std::fabs(s))
                c += (s - t) + x;
            else
                c += (x - t) + s;
            s = t;
        }
        return PyValue::flt(std::isfinite(c) && c != 0.0 ? s + c : s);
    }
    // 3. Anything else adds one by one.
    for (; i < items.size(); ++i) total = TRY(py_add(total, items[i]));
    return total;
}

PyResult py_fsum(const PyValue& iterable) {
    ValueVec items = TRY(iterate(iterable));
    std::vector<double> xs;
    xs.reserve(items.size());
    for (const PyValue& item : items) xs.push_back(TRY(to_f64(item)));
    return PyValue::flt(fsum_of(xs));
}

// A cascaded sum (each addition's rounding error kept exactly) with a bound on the error of
// adding up those errors. When the total's rounding interval holds the exact sum with that bound
// to spare, the total is the correctly rounded sum; otherwise the caller takes the slow path.
// Most sums decide here at a few operations an item. Four cascades side by side, over every
// fourth item, joined by the same exact additions: the items' chain of dependent additions is a
// quarter as long, and the errors are still every addition's.
static bool fsum_fast(std::span<const double> xs, double& out) {
    constexpr std::size_t kLanes = 4;
    double s[kLanes] = {}, c[kLanes] = {}, spread[kLanes] = {};
    const auto add = [](double& sum, double& errors, double& magnitude, double x) {
        const double t = sum + x;
        const double back = t - sum;
        const double e = (sum - (t - back)) + (x - back);
        sum = t;
        errors += e;
        magnitude += std::fabs(e);
    };
    std::size_t i = 0;
    for (; i + kLanes <= xs.size(); i += kLanes)
        for (std::size_t k = 0; k < kLanes; ++k) add(s[k], c[k], spread[k], xs[i + k]);
    for (; i < xs.size(); ++i) add(s[0], c[0], spread[0], xs[i]);
    double total = s[0], errors = (c[0] + c[1]) + (c[2] + c[3]), magnitude = (spread[0] + spread[1]) + (spread[2] + spread[3]);
    for (std::size_t k = 1; k < kLanes; ++k) add(total, errors, magnitude, s[k]);
    // Infinities, NaNs, overflow and signed zeros are the slow path's to decide.
    if (!std::isfinite(total) || !std::isfinite(magnitude) || total == 0.0) return false;
    const double r = total + errors;
    if (!std::isfinite(r) || std::fabs(r) < 0x1p-960) return false;
    const double back = r - total;
    const double tail = (total - (r - back)) + (errors - back);  // total + errors == r + tail exactly
    // Any order of adding up the m errors is within (m-1)u/(1-(m-1)u) of their magnitudes' sum;
    // four times m·u, m the items and the joins, leaves room for the rounding of these bounds.
    const double bound = magnitude * (4.0 * double(xs.size() + kLanes) * 0x1p-53);
    const double a = std::fabs(r);
    const double gap = std::min(a - std::nextafter(a, 0.0), std::nextafter(a, INFINITY) - a);
    if (std::fabs(tail) + bound >= 0.5 * gap * (1.0 - 0x1p-10)) return false;
    out = r;
    return true;
}

double fsum_of(std::span<const double> xs) {
    // Both the fast path's bound and Shewchuk's partials hold under round-to-nearest only.
    const libm::NearestRounding nearest;
    if (double fast; xs.size() > 2 && fsum_fast(xs, fast)) return fast;
    // Non-overlapping partial sums, ascending in magnitude (Shewchuk).
    std::vector<double> p;
    // Infinities and NaNs are summed apart: an infinity beside finite numbers is the sum, as
    // in math.fsum; opposite infinities or a NaN give NaN.
    double special = 0.0;
    bool has_special = false;
    for (double x : xs) {
        if (!std::isfinite(x)) {
            special += x;
            has_special = true;
            continue;
        }
        std::size_t kept = 0;
        for (double y : p) {
            double larger = std::fabs(y) > std::fabs(x) ? y : x;
            double smaller = std::fabs(y) > std::fabs(x) ? x : y;
            double hi = x + y;
            double lo = smaller - (hi - larger);
            if (lo != 0.0) p[kept++] = lo;  // NaN is kept too
            x = hi;
        }
        p.resize(kept);
        p.push_back(x);
    }
    if (has_special) return special;
    if (p.empty()) return 0.0;
    std::size_t n = p.size();
    double hi = p[--n];
    double lo = 0.0;
    while (n > 0) {
        double x = hi;
        double y = p[--n];
        hi = x + y;
        lo = y - (hi - x);
        if (lo != 0.0) break;
    }
    // Round half-way cases correctly when the rest of the partials pushes them one way.
    if (n > 0 && ((lo < 0.0 && p[n - 1] < 0.0) || (lo > 0.0 && p[n - 1] > 0.0))) {
        double y = lo * 2.0;
        double x = hi + y;
        if (y == x - hi) hi = x;
    }
    return hi;
}

PyResult py_zip(std::span<const PyValue> iterables) {
    std::vector<ValueVec> columns;
    columns.reserve(iterables.size());
    for (const PyValue& it : iterables) columns.push_back(TRY(iterate(it)));
    std::size_t rows = 0;
    if (!columns.empty()) {
        rows = columns[0].size();
        for (const ValueVec& c : columns) rows = std::min(rows, c.size());
    }
    ValueVec out;
    out.reserve(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        ValueVec row;
        row.reserve(columns.size());
        for (ValueVec& c : columns) row.push_back(std::move(c[r]));
        out.push_back(new_tuple(std::move(row)));
    }
    return new_list(std::move(out));
}

PyResult py_enumerate(const PyValue& iterable, std::int64_t start) {
    ValueVec items = TRY(iterate(iterable));
    ValueVec out;
    out.reserve(items.size());
    for (std::size_t k = 0; k < items.size(); ++k) {
        // The index wraps at 64 bits rather than overflowing.
        auto index = static_cast<std::int64_t>(static_cast<std::uint64_t>(start) + k);
        out.push_back(new_tuple({PyValue::integer(index), std::move(items[k])}));
    }
    return new_list(std::move(out));
}

PyResult py_reversed(const PyValue& iterable) {
    ValueVec items = TRY(iterate(iterable));
    std::reverse(items.begin(), items.end());
    return new_list(std::move(items));
}

void append_values(ListObj& list, ValueVec values) {
    WriteBorrow w(list.borrow);
    list.items.insert(list.items.end(), std::make_move_iterator(values.begin()),
                      std::make_move_iterator(values.end()));
}

PyResult py_iadd(const PyValue& a, const PyValue& b) {
    if (a.is(Kind::List) && (b.is(Kind::List) || b.is(Kind::Tuple))) {
        // Copied first, so a += a doubles a.
        append_values(a.list(), TRY(iterate(b)));
        return a;
    }
    return py_add(a, b);
}

Result<ForState> py_iter(const PyValue& iterable) {
    if (iterable.is(Kind::List)) return ForState{ForState::LiveList{iterable, 0}};
    return ForState{ForState::Snapshot{TRY(iterate(iterable)), 0}};
}

std::optional<PyValue> iter_next(ForState& state) {
    if (auto* live = std::get_if<ForState::LiveList>(&state.state)) {
        ListObj& list = live->list.list();
        ReadBorrow b(list.borrow);
        if (live->next >= list.items.size()) return std::nullopt;
        return list.items[live->next++];
    }
    auto& snap = std::get<ForState::Snapshot>(state.state);
    if (snap.next >= snap.items.size()) return std::nullopt;
    return std::move(snap.items[snap.next++]);  // the loop owns the item from here
}

}  // namespace qn
