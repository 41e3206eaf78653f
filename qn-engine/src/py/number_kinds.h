// The number kinds that the operator rules speak of.
#pragma once

#include "qn/py/value.h"

namespace qn {

// bool, int and big int.
inline bool is_integer_kind(const PyValue& v) {
    return v.is(Kind::Bool) || v.is(Kind::Int) || v.is(Kind::BigInt);
}

// The kinds that the float rules take through to_f64: the integer kinds, float and mpf.
// A Fraction is not among them: its own rules come first.
inline bool is_float_convertible(const PyValue& v) {
    return is_integer_kind(v) || v.is(Kind::Float) || v.is(Kind::Mpf);
}

}  // namespace qn
