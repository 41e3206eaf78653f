// Test helpers: short value constructors and one text for a value or an error, so that
// tables of cases compare a single string.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "qn/py/text.h"
#include "qn/py/value.h"
#include "result_text.h"

namespace qn::testing {

inline PyValue I(std::int64_t v) { return PyValue::integer(v); }
inline PyValue B(bool v) { return PyValue::boolean(v); }
inline PyValue F(double v) { return PyValue::flt(v); }
inline PyValue S(std::string t) { return new_str(std::move(t)); }
inline PyValue Big(const char* digits) { return int_value(mpz_class(digits)); }
inline PyValue Frac(long n, long d) { return qn::test::frac(n, d); }
inline PyValue L(std::initializer_list<PyValue> items) { return new_list(ValueVec(items)); }
inline PyValue T(std::initializer_list<PyValue> items) { return new_tuple(ValueVec(items)); }
inline PyValue Set(std::initializer_list<PyValue> items) { return new_set(ValueVec(items)); }
inline PyValue D(std::initializer_list<std::pair<PyValue, PyValue>> pairs) { return new_dict(PairVec(pairs)); }
inline PyValue None() { return PyValue::none(); }

// repr of a value (sets and dicts in insertion order), or Kind("message").
inline std::string show(const Result<PyValue>& r) {
    if (!r.ok()) return py_error_debug(r.error());
    return repr(r.value());
}
inline std::string show(const Result<void>& r) { return r.ok() ? "ok" : py_error_debug(r.error()); }

}  // namespace qn::testing
