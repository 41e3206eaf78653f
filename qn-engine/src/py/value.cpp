/*
 * Creates the engine's Python-like values and converts them to C++ numbers, truth values, type
 * names and item lists. Each function switches on the value's kind, so a new kind has to be
 * considered in each switch here. Integers pass through int_value, which picks the small or the
 * big form, and other functions rely on that choice. Containers with a borrow flag are copied out
 * under a ReadBorrow, which faults if a write is in progress.
 */
#include "qn/py/value.h"

#include "qn/py/mpf.h"
#include "qn/py/symbolic.h"
#include "qn/sym/evalf.h"

#include <cmath>
#include <cstring>

namespace qn {

static_assert(sizeof(long) == 8, "mpz's long conversions carry the 64-bit int kind");

// The state is the number of active readers, or -1 during a write. Readers can therefore nest, as
// when the same list is read at two levels.
ReadBorrow::ReadBorrow(BorrowFlag& f) : f_(f) {
    if (f_.state < 0) internal_fault("read of a container under a write borrow");
    ++f_.state;
}

// Needs a state of exactly 0, since -1 would overwrite the count of active readers. The writes
// counter goes up once for each write borrow.
WriteBorrow::WriteBorrow(BorrowFlag& f) : f_(f) {
    if (f_.state != 0) internal_fault("write to a borrowed container");
    f_.state = -1;
    ++f_.writes;
}

// The count is taken from the member text, because the parameter has already been moved from. This
// needs text to be declared before chars in the class.
StrObj::StrObj(std::string t) : text(std::move(t)), chars(utf8_length(text)) {}

// A number that fits in 64 bits always becomes an Int, and BigInt is left for those beyond. truthy
// and to_i64 depend on this rule, so big integers should be created through here.
PyValue int_value(const mpz_class& v) {
    if (mpz_fits_slong_p(v.get_mpz_t())) return PyValue::integer(mpz_get_si(v.get_mpz_t()));
    return PyValue::adopt(Kind::BigInt, new BigIntObj(v));
}

PyValue int_value(mpz_class&& v) {
    if (mpz_fits_slong_p(v.get_mpz_t())) return PyValue::integer(mpz_get_si(v.get_mpz_t()));
    return PyValue::adopt(Kind::BigInt, new BigIntObj(std::move(v)));
}

PyValue new_str(std::string text) { return PyValue::adopt(Kind::Str, new StrObj(std::move(text))); }
PyValue new_list(ValueVec items) { return PyValue::adopt(Kind::List, new ListObj(std::move(items))); }
PyValue new_tuple(ValueVec items) { return PyValue::adopt(Kind::Tuple, new TupleObj(std::move(items))); }
PyValue new_dict(PairVec pairs) { return PyValue::adopt(Kind::Dict, new DictObj(std::move(pairs))); }
PyValue new_set(ValueVec items) { return PyValue::adopt(Kind::Set, new SetObj(std::move(items))); }
PyValue new_fraction(mpq_class r) { return PyValue::adopt(Kind::Fraction, new FractionObj(std::move(r))); }
PyValue new_function(PyCallable fn) { return PyValue::adopt(Kind::Function, new FunctionObj(std::move(fn))); }

PyValue new_float_list(std::span<const double> xs) {
    ValueVec v;
    v.reserve(xs.size());
    for (double x : xs) v.push_back(PyValue::flt(x));
    return new_list(std::move(v));
}

bool truthy(const PyValue& v) {
    switch (v.kind()) {
        case Kind::None: return false;
        case Kind::Bool: return v.bool_value();
        case Kind::Int: return v.int_value() != 0;
        // Zero fits in 64 bits, so int_value never makes it a BigInt.
        case Kind::BigInt: return true;
        case Kind::Float: return v.float_value() != 0.0;  // NaN != 0 is true
        case Kind::Complex: return v.real() != 0.0 || v.imag() != 0.0;
        case Kind::Fraction: return sgn(v.frac()) != 0;
        case Kind::Str: return !v.text().empty();
        case Kind::List: return !v.list().items.empty();
        case Kind::Tuple: return !v.tuple().items.empty();
        case Kind::Dict: return !v.dict().items.empty();
        case Kind::Set: return !v.set().items.empty();
        case Kind::Function:
        case Kind::Pattern:
        case Kind::Match: return true;
        // Only an expression that is literally the number 0 is false. One that still has symbols
        // or functions is true without being evaluated.
        case Kind::Expr: return !expr_of(v).is(ExprKind::Num) || sgn(expr_of(v).num()) != 0;
        // Both coefficient lists are checked because a symbolic Poly keeps its coefficients
        // outside coeffs.
        case Kind::Poly: return !poly_of(v).coeffs.empty() || (poly_of(v).symbolic && !poly_of(v).symbolic->empty());
        case Kind::Mpf: return !mpfr_zero_p(mpf_of(v));  // NaN and the infinities are true
    }
    return true;
}

Result<double> to_f64(const PyValue& v) {
    switch (v.kind()) {
        case Kind::Bool:
        case Kind::Int: return double(v.int_value());
        case Kind::BigInt: {
            double d = bigint_to_double(v.big());
            // An integer too large for a double is reported as an overflow, not passed on as
            // infinity.
            if (std::isinf(d)) return overflow_error();
            return d;
        }
        case Kind::Float: return v.float_value();
        case Kind::Fraction: return rational_to_double(v.frac().get_num(), v.frac().get_den());
        case Kind::Mpf: return mpf_to_f64(mpf_of(v));
        case Kind::Expr: {
            auto d = expr_evalf(expr_of(v));
            if (!d.ok()) return type_error("Cannot convert expression to float");
            return d.value();
        }
        default: return type_error("a number is required");
    }
}

// Accepts integer kinds only, so even a whole float such as 2.0 is a type error. A BigInt is out
// of range by the rule of int_value.
Result<std::int64_t> to_i64(const PyValue& v) {
    switch (v.kind()) {
        case Kind::Bool:
        case Kind::Int: return v.int_value();
        case Kind::BigInt: return unsupported("an integer beyond 64 bits");
        default: return type_error("an integer is required");
    }
}

std::optional<mpz_class> to_bigint(const PyValue& v) {
    switch (v.kind()) {
        case Kind::Bool:
        case Kind::Int: return mpz_class(static_cast<long>(v.int_value()));
        case Kind::BigInt: return v.big();
        default: return std::nullopt;
    }
}

// Real kinds go through to_f64 and get a zero imaginary part. Its errors, overflow included, all
// become nullopt, so the reason is lost to the caller.
std::optional<std::pair<double, double>> to_complex(const PyValue& v) {
    if (v.is(Kind::Complex)) return std::pair{v.real(), v.imag()};
    switch (v.kind()) {
        case Kind::Bool:
        case Kind::Int:
        case Kind::BigInt:
        case Kind::Float:
        case Kind::Fraction:
        case Kind::Mpf:
        case Kind::Expr: {
            auto d = to_f64(v);
            if (!d.ok()) return std::nullopt;
            return std::pair{d.value(), 0.0};
        }
        default: return std::nullopt;
    }
}

// Gives exact values only. A float yields nullopt here, and float_as_ratio is the way to its exact
// ratio.
std::optional<mpq_class> to_rational(const PyValue& v) {
    switch (v.kind()) {
        case Kind::Bool:
        case Kind::Int: return mpq_class(mpz_class(static_cast<long>(v.int_value())));
        case Kind::BigInt: return mpq_class(v.big());
        case Kind::Fraction: return v.frac();
        default: return std::nullopt;
    }
}

// Takes the double apart into sign, exponent field e and significand m, so the ratio is exact. For
// 0.5, e is 1022 and m is 2^52, which gives 2^52 / 2^53 = 1/2.
Result<mpq_class> float_as_ratio(double x) {
    if (std::isnan(x)) return value_error("cannot convert NaN to integer ratio");
    if (std::isinf(x)) return overflow_error();
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    bool neg = bits >> 63;
    long e = long((bits >> 52) & 0x7ff);
    std::uint64_t frac = bits & ((std::uint64_t(1) << 52) - 1);
    // A normal number has an implied leading 1 bit above its 52 stored bits, which is added back
    // here.
    std::uint64_t m = e ? (frac | (std::uint64_t(1) << 52)) : frac * 2;
    // For e = 0 the fraction bits are doubled with exponent 0, so both cases read m * 2^(e-1075).
    mpz_class mz(static_cast<unsigned long>(m));
    mpq_class r;
    // From e = 1075 up the power of two is not negative and the value is whole. Below that,
    // 2^(1075-e) goes into the denominator.
    if (e > 1074) {
        mpz_class n;
        mpz_mul_2exp(n.get_mpz_t(), mz.get_mpz_t(), mp_bitcnt_t(e - 1075));
        r = mpq_class(n);
    } else {
        mpz_class d;
        mpz_ui_pow_ui(d.get_mpz_t(), 2, static_cast<unsigned long>(1075 - e));
        r = mpq_class(mz, d);
        // Building from numerator and denominator does not reduce them, and GMP's rational
        // arithmetic expects reduced operands.
        r.canonicalize();
    }
    // A rational has no signed zero, so -0.0 comes out as plain 0.
    if (neg) r = -r;
    return r;
}

// Returns a copy of the items, so the borrow ends with this call and the caller may change the
// container while looping over the result.
Result<ValueVec> iterate(const PyValue& v) {
    switch (v.kind()) {
        case Kind::Str: {
            const std::string& s = v.text();
            ValueVec out;
            out.reserve(v.str_obj().chars);
            for (std::size_t i = 0; i < s.size();) {
                std::size_t start = i;
                // Moves i past one whole character, so each item is a one-character string even
                // when it takes several bytes.
                str_next_char(s, i);
                out.push_back(new_str(s.substr(start, i - start)));
            }
            return out;
        }
        case Kind::List: {
            ReadBorrow b(v.list().borrow);
            return ValueVec(v.list().items);
        }
        case Kind::Tuple: return ValueVec(v.tuple().items);
        case Kind::Set: {
            ReadBorrow b(v.set().borrow);
            return ValueVec(v.set().items);
        }
        case Kind::Dict: {
            ReadBorrow b(v.dict().borrow);
            ValueVec out;
            out.reserve(v.dict().items.size());
            for (const auto& kv : v.dict().items) out.push_back(kv.first);
            return out;
        }
        default: return type_error("object is not iterable");
    }
}

const char* type_name(const PyValue& v) {
    switch (v.kind()) {
        case Kind::None: return "NoneType";
        case Kind::Bool: return "bool";
        // Both forms share one name because the split is internal to the engine.
        case Kind::Int:
        case Kind::BigInt: return "int";
        case Kind::Float: return "float";
        case Kind::Complex: return "complex";
        case Kind::Fraction: return "Fraction";
        case Kind::Str: return "str";
        case Kind::List: return "list";
        case Kind::Tuple: return "tuple";
        case Kind::Dict: return "dict";
        case Kind::Set: return "set";
        case Kind::Function: return "function";
        case Kind::Pattern: return "re.Pattern";
        case Kind::Match: return "re.Match";
        case Kind::Expr: return "Expr";
        case Kind::Poly: return "Poly";
        case Kind::Mpf: return "mpf";
    }
    return "object";
}

}  // namespace qn
