// The methods of numbers: conjugate, is_integer, bit_length.
#include <cmath>
#include <cstdint>

#include "type_methods.h"

namespace qn {

namespace {

// Counts the bits of the magnitude, so the sign plays no part: -5 has magnitude 101 in binary and
// gives 3.
int bit_length(const PyValue& v) {
    if (v.is(Kind::BigInt)) return int(mpz_sizeinbase(v.big().get_mpz_t(), 2));
    std::int64_t i = v.int_value();
    // Negating in unsigned arithmetic keeps the smallest int64 valid: its magnitude 2^63 has no
    // signed form, and it gives 64.
    std::uint64_t m = i < 0 ? 0 - static_cast<std::uint64_t>(i) : static_cast<std::uint64_t>(i);
    // Zero is answered apart because __builtin_clzll is undefined for 0.
    return m == 0 ? 0 : 64 - __builtin_clzll(m);
}

}  // namespace

PyResult number_method(const PyValue& x, std::string_view name) {
    bool integer = x.is_small_int() || x.is(Kind::BigInt);
    if (name == "conjugate") {
        switch (x.kind()) {
            // A bool's conjugate is an int, so True gives 1; the other real kinds listed return
            // unchanged.
            case Kind::Bool: return PyValue::integer(x.int_value());
            case Kind::Int:
            case Kind::BigInt:
            case Kind::Float:
            case Kind::Fraction: return x;
            case Kind::Complex: return PyValue::complex(x.real(), -x.imag());
            default: break;
        }
    } else if (name == "is_integer") {
        if (integer) return py_bool(true);
        if (x.is(Kind::Float)) {
            double d = x.float_value();
            // The finite test is needed because trunc leaves an infinity equal to itself, which
            // would otherwise pass as whole.
            return py_bool(std::isfinite(d) && d == std::trunc(d));
        }
        if (x.is(Kind::Fraction)) return py_bool(x.frac().get_den() == 1);
    } else if (name == "bit_length") {
        if (integer) return PyValue::integer(bit_length(x));
    }
    // Reached by an unknown name and also by a known one on a kind its branch does not cover, such
    // as bit_length of a float.
    return no_method(name);
}

}  // namespace qn
