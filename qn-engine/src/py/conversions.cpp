// float(x) and int(x).
#include <cmath>
#include <string>
#include <string_view>

#include "qn/base/ascii.h"
#include "qn/py/builtins.h"
#include "qn/py/num.h"
#include "qn/py/symbolic.h"
#include "qn/py/text.h"
#include "qn/unicode/unicode.h"

namespace qn {

namespace {

// NaN and the infinities are turned away here because int_from_float needs a finite value.
PyResult int_of_double(double t) {
    if (std::isnan(t)) return value_error("cannot convert float NaN to integer");
    if (std::isinf(t)) return overflow_error();
    return int_from_float(t);
}

// Quotes the whole argument, with the white space and sign that int_of_text has already cut from
// its own view.
PyError invalid_int_literal(const PyValue& arg) {
    return value_error("invalid literal for int() with base 10: " + repr(arg));
}

// int(str): an optional sign, then ASCII digits with single underscores between them.
PyResult int_of_text(const PyValue& arg) {
    std::string_view s = unicode::trim_white_space(arg.text());
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // A lone sign such as "-" leaves s empty here, and so does blank text.
    if (s.empty() || s.front() == '_' || s.back() == '_') return invalid_int_literal(arg);
    std::string digits;
    digits.reserve(s.size());
    // "1_0" collects "10", while "1__0" fails at its first underscore because another one follows.
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (is_ascii_digit(c)) {
            digits += c;
        } else if (c == '_' && s[i + 1] != '_') {  // never the last character: checked above
            continue;
        } else {
            return invalid_int_literal(arg);
        }
    }
    // Only digits count towards the limit, leading zeros included; the sign and underscores do
    // not.
    if (digits.size() > std::size_t(kIntMaxStrDigits)) {
        return value_error("Exceeds the limit (" + std::to_string(kIntMaxStrDigits) +
                           " digits) for integer string conversion: value has " + std::to_string(digits.size()) +
                           " digits; use sys.set_int_max_str_digits() to increase the limit");
    }
    if (digits.size() <= 18) {  // fits a 64-bit int whatever the digits
        std::int64_t v = 0;
        // At most 10^18 - 1, below the 64-bit maximum of about 9.22e18, so neither this loop nor
        // the negation can overflow.
        for (char c : digits) v = v * 10 + (c - '0');
        return PyValue::integer(negative ? -v : v);
    }
    // The explicit base matters: left to detect it, GMP would read a leading zero as octal.
    mpz_class v(digits, 10);
    if (negative) v = -v;
    return int_value(std::move(v));
}

}  // namespace

// Truncates toward zero, so -2.7 gives -2. The caller must pass a finite t: a NaN or infinity
// fails the range test and would reach mpz_set_d, which has no integer for it.
PyValue int_from_float(double t) {
    // Below 9.2e18 the truncated value always fits a 64-bit int; above, every double is an
    // integer already and mpz_set_d builds it exactly from significand and exponent.
    if (std::fabs(t) < 9.2e18) return PyValue::integer(static_cast<std::int64_t>(std::trunc(t)));
    mpz_class v;
    mpz_set_d(v.get_mpz_t(), t);
    return int_value(std::move(v));
}

// Only strings are parsed here; other kinds go through to_f64, whose error is passed on.
PyResult py_float(const PyValue& x) {
    if (x.is(Kind::Str)) {
        auto d = parse_float_text(x.text());
        if (!d) return value_error("could not convert string to float: " + repr(x));
        return PyValue::flt(*d);
    }
    return PyValue::flt(TRY(to_f64(x)));
}

PyResult py_int(const PyValue& x) {
    switch (x.kind()) {
        // A bool becomes a plain int, so True gives 1, whereas ints of either size are returned as
        // they are.
        case Kind::Bool: return PyValue::integer(x.int_value());
        case Kind::Int:
        case Kind::BigInt: return x;
        case Kind::Float: return int_of_double(x.float_value());
        case Kind::Fraction: {
            mpz_class q;
            // Division that truncates toward zero, as for floats: -7/2 gives -3, where flooring
            // would give -4.
            mpz_tdiv_q(q.get_mpz_t(), x.frac().get_num_mpz_t(), x.frac().get_den_mpz_t());
            return int_value(std::move(q));
        }
        case Kind::Str: return int_of_text(x);
        case Kind::Expr:
            // An exact rational is divided as integers, since a detour through a double could
            // round a large value; other expressions are evaluated to a double first.
            if (expr_of(x).is(ExprKind::Num)) {
                const Rational& r = expr_of(x).num();
                mpz_class q;
                mpz_tdiv_q(q.get_mpz_t(), r.get_num_mpz_t(), r.get_den_mpz_t());
                return int_value(std::move(q));
            }
            return int_of_double(TRY(to_f64(x)));
        case Kind::Mpf: return int_of_double(TRY(to_f64(x)));
        default: return unsupported_operand("int");
    }
}

}  // namespace qn
