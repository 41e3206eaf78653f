// A one-line picture of a PyResult for table-driven tests: "<kind> <repr>" for a value
// ("bigint" marks the big int kind), the error's debugging text for an error.
#pragma once

#include <limits>
#include <string>

#include "qn/py/text.h"
#include "qn/py/value.h"

namespace qn::test {

inline const double kNan = std::numeric_limits<double>::quiet_NaN();

inline std::string value_text(const PyValue& v) {
    return std::string(v.is(Kind::BigInt) ? "bigint" : type_name(v)) + " " + repr(v);
}

inline std::string result_text(const PyResult& r) {
    return r.ok() ? value_text(r.value()) : py_error_debug(r.error());
}

inline PyValue pow2(unsigned long n, int sign = 1) {
    mpz_class v;
    mpz_setbit(v.get_mpz_t(), n);
    return int_value(sign < 0 ? mpz_class(-v) : v);
}

inline PyValue frac(long n, long d) {
    mpq_class q(n, d);
    q.canonicalize();
    return new_fraction(q);
}

}  // namespace qn::test
