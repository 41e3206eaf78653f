// Rows of points scaled by a power of two into the float range where squares and their sums
// stay normal. Scaling by 2^k is exact, so a computation whose answer scales with its points
// (or not at all) gets, on the scaled rows, exactly the floats it would get with an unbounded
// exponent range: values near 1e300 or 1e-300 are answered instead of refused.
#pragma once

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kernels/exact_distance.h"
#include "qn/base/rational_double.h"
#include "dsml/checks.h"
#include "qn/py/builtins.h"
#include "qn/py/value.h"

namespace dsml::kernels {

// The exponent k for which 2^k brings the largest magnitude of the rows to [0.5, 1) with every
// nonzero entry staying within [2^-400, 2^400]; 0 when the rows are there already (or all 0),
// nothing when their magnitudes span too many powers of two for any k.
inline std::optional<int> range_exponent(const qn::PyValue& rows) {
    if (within_float_range(std::span<const qn::PyValue>(rows.list().items))) return 0;
    int largest = INT_MIN, smallest = INT_MAX;
    for (const qn::PyValue& row : rows.list().items)
        for (const qn::PyValue& x : row.list().items) {
            if (x.float_value() == 0.0) continue;
            int e = 0;
            std::frexp(x.float_value(), &e);
            largest = std::max(largest, e);
            smallest = std::min(smallest, e);
        }
    if (largest - smallest > 400) return std::nullopt;
    return -largest;
}

// The rows times 2^k, exactly.
inline qn::PyValue rows_times_power_of_two(const qn::PyValue& rows, int k) {
    qn::ValueVec out;
    for (const qn::PyValue& row : rows.list().items) {
        qn::ValueVec scaled;
        for (const qn::PyValue& x : row.list().items) scaled.push_back(qn::py_float(std::ldexp(x.float_value(), k)));
        out.push_back(qn::new_list(std::move(scaled)));
    }
    return qn::new_list(std::move(out));
}

// An output that scales with the input: refused (naming the input) when its true value is
// nonzero and no normal float holds it, since a subnormal or 0.0 would show wrong digits.
inline bool without_normal_float(double x, bool nonzero) {
    return nonzero && !(std::fabs(x) >= DBL_MIN && std::fabs(x) <= DBL_MAX);
}
// A float at least twice the smallest normal one and at most half the largest: its rounding
// errors are relative, and an error bound of a few units of its last place cannot carry it out.
inline bool well_inside(double x) { return std::fabs(x) >= 2 * DBL_MIN && std::fabs(x) <= DBL_MAX / 2; }
inline qn::Result<double> normal_or_refused(double x, bool nonzero, std::string_view input) {
    if (without_normal_float(x, nonzero)) return outside_range(input);
    return x;
}

// The same for an exact value.
inline qn::Result<double> normal_or_refused(const mpq_class& q, std::string_view input) {
    return normal_or_refused(qn::rational_to_double(q.get_num(), q.get_den()), sgn(q) != 0, input);
}

// The same for an exact output: a number, or lists of them, each refused when nonzero and
// without a normal float. Checked before tidying, which would show an overflow as a generic
// failure and an underflow as 0.0 or a subnormal's few digits.
inline qn::PyResult normal_or_refused(const qn::PyValue& v, std::string_view input) {
    switch (v.kind()) {
        case qn::Kind::Float: TRY(normal_or_refused(v.float_value(), v.float_value() != 0.0, input)); break;
        case qn::Kind::Fraction: TRY(normal_or_refused(v.frac(), input)); break;
        case qn::Kind::BigInt: TRY(normal_or_refused(qn::bigint_to_double(v.big()), true, input)); break;
        case qn::Kind::List:
            for (const qn::PyValue& item : v.list().items) TRY(normal_or_refused(item, input));
            break;
        default: break;
    }
    return v;
}

// Where a value leaves the normal floats: nothing while it is normal or 0, true past the
// largest float (or NaN, from infinities meeting), false below the smallest normal one. A float
// 0.0 counts as a true zero; an exact value is judged before rounding.
inline std::optional<bool> leaves_floats(const qn::PyValue& v) {
    const auto judged = [](double x) -> std::optional<bool> {
        if (x == 0.0 || (std::fabs(x) >= DBL_MIN && std::fabs(x) <= DBL_MAX)) return std::nullopt;
        return !(std::fabs(x) < DBL_MIN);
    };
    switch (v.kind()) {
        case qn::Kind::Float: return judged(v.float_value());
        case qn::Kind::Fraction: {
            if (sgn(v.frac()) == 0) return std::nullopt;
            const double d = qn::rational_to_double(v.frac().get_num(), v.frac().get_den());
            return d == 0.0 ? std::optional<bool>(false) : judged(d);
        }
        case qn::Kind::BigInt: return judged(qn::bigint_to_double(v.big()));
        case qn::Kind::List:
            for (const qn::PyValue& item : v.list().items)
                if (const std::optional<bool> out = leaves_floats(item)) return out;
            return std::nullopt;
        default: return std::nullopt;
    }
}

// The inputs a result may be laid to, by name, in order of preference on a tie.
using NamedInputs = std::initializer_list<std::pair<std::string_view, qn::PyValue>>;

// The binary exponents of the nonzero numbers in v (nested lists too) widen [smallest, largest].
inline void widen_exponents(const qn::PyValue& v, int& smallest, int& largest) {
    int e = 0;
    switch (v.kind()) {
        case qn::Kind::Float:
            if (v.float_value() == 0.0 || !std::isfinite(v.float_value())) return;
            std::frexp(v.float_value(), &e);
            break;
        case qn::Kind::Int:
            if (v.int_value() == 0) return;
            std::frexp(double(v.int_value()), &e);
            break;
        case qn::Kind::BigInt: e = int(mpz_sizeinbase(v.big().get_mpz_t(), 2)); break;
        case qn::Kind::Fraction:
            if (sgn(v.frac()) == 0) return;
            e = int(mpz_sizeinbase(v.frac().get_num_mpz_t(), 2)) - int(mpz_sizeinbase(v.frac().get_den_mpz_t(), 2));
            break;
        case qn::Kind::List:
            for (const qn::PyValue& item : v.list().items) widen_exponents(item, smallest, largest);
            return;
        default: return;
    }
    smallest = std::min(smallest, e);
    largest = std::max(largest, e);
}

// The input a result that leaves the normal floats is laid to: the one holding a magnitude
// farthest from 1, in powers of two. An input off the others' scale is the cause whichever way
// the result left (a huge divisor makes a tiny result, a tiny one a huge result), and when every
// input is scaled alike any of them is. The earlier input wins a tie.
inline std::string_view blamed_input(NamedInputs inputs) {
    std::string_view blamed = inputs.begin()->first;
    int farthest = -1;
    for (const auto& [name, value] : inputs) {
        int smallest = INT_MAX, largest = INT_MIN;
        widen_exponents(value, smallest, largest);
        if (largest == INT_MIN) continue;  // all zeros
        // frexp puts 1 at exponent 1.
        const int distance = std::max(std::abs(largest - 1), std::abs(smallest - 1));
        if (distance > farthest) {
            farthest = distance;
            blamed = name;
        }
    }
    return blamed;
}

// v unchanged while every number in it is normal or 0, else the range message naming the input
// that its way out of the floats is laid to.
inline qn::PyResult normal_or_refused(const qn::PyValue& v, NamedInputs inputs) {
    if (leaves_floats(v)) return outside_range(blamed_input(inputs));
    return v;
}

// A list output (nested lists too) whose exact entries below the normal floats are proven so:
// each becomes the smallest subnormal of its sign, which the reply shows as 0 and counts (a float
// entry already that subnormal was proven below by its procedure). Refused (naming the input)
// when an entry is past the largest float or is another float below the normal ones (its exact
// value unknown). A list with no normal entry is the reply's to judge: refused there only when
// no other output has a normal number to show.
namespace detail {
struct EntryCount {
    std::size_t normal = 0, below = 0;
    bool refused = false;
};
inline qn::PyValue below_as_least_subnormal(const qn::PyValue& v, EntryCount& count) {
    switch (v.kind()) {
        case qn::Kind::Fraction: {
            const int sign = sgn(v.frac());
            if (sign == 0) return v;
            // |v| within [2^(a - b - 1), 2^(a - b + 1)) for numerator and denominator of a and b
            // bits: the exact comparisons only where that range straddles a float limit.
            const long a = long(mpz_sizeinbase(v.frac().get_num_mpz_t(), 2)), b = long(mpz_sizeinbase(v.frac().get_den_mpz_t(), 2));
            const bool below = a - b + 1 <= -1022 || (a - b - 1 < -1022 && abs(v.frac()) < mpq_class(DBL_MIN));
            if (below) {
                ++count.below;
                return qn::py_float(std::copysign(DBL_TRUE_MIN, double(sign)));
            }
            if (a - b + 1 > 1023 && std::isinf(qn::rational_to_double(v.frac().get_num(), v.frac().get_den()))) count.refused = true;
            ++count.normal;
            return v;
        }
        case qn::Kind::Float:
            if (v.float_value() == 0.0) return v;
            if (std::fabs(v.float_value()) == DBL_TRUE_MIN) {
                ++count.below;
                return v;
            }
            if (without_normal_float(v.float_value(), true)) count.refused = true;
            ++count.normal;
            return v;
        case qn::Kind::BigInt:
            if (std::isinf(qn::bigint_to_double(v.big()))) count.refused = true;
            ++count.normal;
            return v;
        case qn::Kind::Int:
            if (v.int_value() != 0) ++count.normal;
            return v;
        case qn::Kind::List: {
            qn::ValueVec out;
            out.reserve(v.list().items.size());
            for (const qn::PyValue& item : v.list().items) out.push_back(below_as_least_subnormal(item, count));
            return qn::new_list(std::move(out));
        }
        default: return v;
    }
}
}  // namespace detail

// A list entry's float rounded once from its exact value of the given sign: below the normal
// floats only when that value is, so it is marked as the smallest subnormal of that sign.
inline double marked_if_below(double rounded, int sign) {
    return sign != 0 && std::fabs(rounded) < DBL_MIN ? std::copysign(DBL_TRUE_MIN, double(sign)) : rounded;
}

// The list with its proven entries below the normal floats marked, or nothing where it is refused.
inline std::optional<qn::PyValue> entries_below_marked(const qn::PyValue& list) {
    detail::EntryCount count;
    qn::PyValue out = detail::below_as_least_subnormal(list, count);
    if (count.refused) return std::nullopt;
    return out;
}
inline qn::PyResult normal_or_below(const qn::PyValue& list, std::string_view input) {
    if (std::optional<qn::PyValue> out = entries_below_marked(list)) return *std::move(out);
    return outside_range(input);
}
inline qn::PyResult normal_or_below(const qn::PyValue& list, NamedInputs inputs) {
    if (std::optional<qn::PyValue> out = entries_below_marked(list)) return *std::move(out);
    return outside_range(blamed_input(inputs));
}

// An output with the input its way out of the floats is laid to.
struct BlamedOutput {
    const char* symbol;
    qn::PyValue value;
    std::string_view input;
    // floor(log10) of its exact value, for a value marked below the normal floats; asked only
    // when the reply has nothing normal to show.
    std::function<std::optional<long>()> size = {};
};

// The result dict of outputs whose exact values below the normal floats are proven so (numbers
// and list entries alike): each is marked as the smallest subnormal of its sign, which the reply
// shows as 0 with a note. Refused, naming the output's input, where a value is past the largest
// float or is another float below the normal ones; and where no output has a normal number to
// show, naming the input of the first output below them.
inline qn::PyResult shown_or_refused(std::initializer_list<BlamedOutput> outputs) {
    qn::PairVec pairs;
    std::size_t normal = 0;
    const BlamedOutput* first_below = nullptr;
    for (const BlamedOutput& o : outputs) {
        detail::EntryCount count;
        qn::PyValue marked = detail::below_as_least_subnormal(o.value, count);
        if (count.refused) return outside_range(o.input);
        if (count.below > 0 && !first_below) first_below = &o;
        normal += count.normal;
        pairs.emplace_back(qn::new_str(o.symbol), std::move(marked));
    }
    if (first_below && normal == 0) {
        // The first output whose exact size is known, named by it; else the input.
        for (const BlamedOutput& o : outputs) {
            std::optional<long> m = decimal_magnitude(o.value);
            if (!m && o.size) m = o.size();
            if (m) return effectively_zero(o.symbol, *m);
        }
        return outside_range(first_below->input);
    }
    return qn::new_dict(std::move(pairs));
}

// Whether the floats of a reply's outputs hold a value below the normal floats and no normal
// one: such a reply shows nothing but zeros, and is refused as effectively zero instead.
inline bool only_below_normal(std::initializer_list<std::span<const double>> outputs) {
    bool below = false;
    for (std::span<const double> values : outputs)
        for (double x : values) {
            if (std::fabs(x) >= DBL_MIN) return false;
            below = below || x != 0.0;
        }
    return below;
}

// The refusal of a reply that would show nothing normal: named by its primary output's size,
// found (only then) by size, where that size is below the normal floats; else nothing.
template <class Size>
std::optional<qn::PyError> none_normal(std::initializer_list<std::span<const double>> outputs, std::string_view output,
                                       Size size) {
    if (!only_below_normal(outputs)) return std::nullopt;
    const std::optional<long> m = size();
    if (!m || *m >= -307) return std::nullopt;
    return effectively_zero(output, *m);
}

// x 2^k: a value computed on scaled rows, scaled back; refused (naming the input) when the
// true value is a nonzero one that no normal float holds.
inline qn::Result<double> scaled_back(double x, int k, std::string_view input) {
    return normal_or_refused(std::ldexp(x, k), x != 0.0, input);
}

// The exponent e that brings the largest magnitude among xs to [0.5, 1) by 2^-e (0 for all zeros).
inline int largest_exponent(std::span<const double> xs) {
    double largest = 0.0;
    for (double x : xs) largest = std::max(largest, std::fabs(x));
    int e = 0;
    std::frexp(largest, &e);
    return e;
}

// sum x_i^2 as s 2^(2e): the squares of the scaled values neither overflow nor lose the large
// ones to underflow, whatever the range of the values.
struct ScaledSquares {
    double s;
    int e;
};
inline ScaledSquares scaled_sum_of_squares(std::span<const double> xs) {
    const int e = largest_exponent(xs);
    std::vector<double> squares;
    squares.reserve(xs.size());
    for (double x : xs) {
        const double y = std::ldexp(x, -e);
        squares.push_back(y * y);
    }
    return {qn::fsum_of(squares), e};
}

// The Euclidean norm, overflowing or underflowing only when the norm itself does.
inline double scaled_norm(std::span<const double> xs) {
    const ScaledSquares q = scaled_sum_of_squares(xs);
    return std::ldexp(std::sqrt(q.s), q.e);
}

}  // namespace dsml::kernels
