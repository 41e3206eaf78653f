#include "dsml/tidy.h"
#include "dsml/bounded.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <system_error>

#include "qn/base/number_text.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/format.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;

namespace {

PyResult tidy_items(const ValueVec& items) {
    ValueVec out;
    out.reserve(items.size());
    for (const PyValue& item : items) out.push_back(TRY(tidy_value(item)));
    return new_list(std::move(out));
}

// The nearest float to x's 12-significant-digit decimal (fewer below the normal floats, where
// x holds fewer): the text ".12g" writes (to_chars rounds the exact binary value, ties to even)
// read back, without boxing either. x finite.
double twelve_digit_float(double x) {
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double a = std::fabs(x);
    // From 1e-11 to 1e11 the decimal is N / 10^k with N of 12 digits and 10^k an exact double:
    // N is the exact product a 10^k = hi + lo rounded to a whole number, ties to even, and
    // the division rounds N / 10^k once, as reading the text does.
    if (a >= 1e-11 && a < 1e11) {
        const int k = 11 - int(std::floor(std::log10(a)));
        if (k >= 0 && k <= 22) {
            const double p = kPow10[k];
            const double hi = a * p;
            const double lo = std::fma(a, p, -hi);
            // hi's ulp is at most 2^-12 here: only an exact half of hi can be moved by lo.
            if (hi > 1e11 && hi < 999999999999.0) {
                double n = std::nearbyint(hi);
                const double t = hi - n;
                if (t == 0.5 && lo > 0) n += 1;
                else if (t == -0.5 && lo < 0) n -= 1;
                return std::copysign(n / p, x);
            }
        }
    }
    char buf[40];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, int(qn::held_digits(12, a)) - 1);
    double back = x;
    if (ec == std::errc()) std::from_chars(buf, end, back);
    return back;
}

}  // namespace

PyResult tidy_value(const PyValue& v) {
    switch (v.kind()) {
        case Kind::None:
        case Kind::Bool:
        case Kind::Str:
        case Kind::Int:
        case Kind::BigInt: return v;
        case Kind::Fraction: return tidy_value(TRY(py_float(v)));
        case Kind::Float: {
            const double x = v.float_value();
            if (x == 0.0) return qn::py_float(0.0);
            if (!std::isfinite(x)) return v;
#ifdef QN_ROUNDING_PROBE
            // The rounding-mode probe compares the floats as computed, before any cut.
            return v;
#endif
            // The same float as the text round trip below, and the same counted step.
            return py_add(qn::py_float(twelve_digit_float(x)), qn::py_float(0.0));
        }
        case Kind::List: {
            ReadBorrow b(v.list().borrow);
            return tidy_items(v.list().items);
        }
        case Kind::Tuple: return tidy_items(v.tuple().items);
        default: break;
    }
    if (value_eq(v, py_int(0))) return qn::py_float(0.0);
    // NaN and the infinities pass; anything that is not a real number fails here.
    if (!truthy(TRY(math_function("isfinite", v)))) return v;
    // Read back the 12-digit text: the nearest float to the rounded decimal.
    PyValue rounded = TRY(py_float(new_str(TRY(format_value(v, ".12g")))));
    if (const double r = rounded.float_value(); r != 0.0 && qn::held_digits(12, r) < 12)
        rounded = qn::py_float(twelve_digit_float(r));
    // An ordinary addition, so it takes its step of the budget like any other.
    return py_add(rounded, qn::py_float(0.0));
}

PyValue below_normal_as_zero(const PyValue& v) {
    switch (v.kind()) {
        case Kind::Float: return std::fabs(v.float_value()) < DBL_MIN ? qn::py_float(0.0) : v;
        case Kind::List:
        case Kind::Tuple: {
            ValueVec out;
            for (const PyValue& item : v.is(Kind::List) ? v.list().items : v.tuple().items)
                out.push_back(below_normal_as_zero(item));
            return new_list(std::move(out));
        }
        case Kind::Dict: {
            PairVec pairs;
            for (const auto& [key, value] : v.dict().items) pairs.emplace_back(key, below_normal_as_zero(value));
            return new_dict(std::move(pairs));
        }
        default: return v;
    }
}

PyResult tidy_bounded(const PyValue& d) { return tidy_result(below_normal_as_zero(d)); }

PyResult tidy_result(const PyValue& d) {
    if (!d.is(Kind::Dict)) return unsupported("method .items");
    PairVec pairs;
    {
        ReadBorrow b(d.dict().borrow);
        pairs.reserve(d.dict().items.size());
        for (const auto& [key, value] : d.dict().items) pairs.emplace_back(key, TRY(tidy_value(value)));
    }
    return new_dict(std::move(pairs));
}

}  // namespace dsml
