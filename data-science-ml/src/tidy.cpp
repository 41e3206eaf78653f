#include "dsml/tidy.h"

#include <charconv>
#include <cmath>
#include <system_error>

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

// True when the float's shortest round-trip decimal has at most 12 significant digits. Then
// that decimal is also its 12-digit rounding (the float lies within half an ulp of it, far
// inside half a step of the 12-digit grid), and reading it back gives the float itself.
bool holds_twelve_digits(double x) {
    char buf[40];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    if (ec != std::errc()) return false;
    int digits = 0;
    for (const char* p = buf; p != end && *p != 'e'; ++p) digits += *p >= '0' && *p <= '9';
    return digits <= 12;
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
            double x = v.float_value();
            // The text round trip below leaves these as they are; the step is still taken.
            if (x != 0.0 && std::isfinite(x) && holds_twelve_digits(x)) return py_add(v, qn::py_float(0.0));
            break;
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
    const PyValue rounded = TRY(py_float(new_str(TRY(format_value(v, ".12g")))));
    // An ordinary addition, so it takes its step of the budget like any other.
    return py_add(rounded, qn::py_float(0.0));
}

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
