#include "qn/py/value.h"

#include "qn/py/mpf.h"

#include <cmath>
#include <cstring>

namespace qn {

static_assert(sizeof(long) == 8, "mpz's long conversions carry the 64-bit int kind");

ReadBorrow::ReadBorrow(BorrowFlag& f) : f_(f) {
    if (f_.state < 0) internal_fault("read of a container under a write borrow");
    ++f_.state;
}

WriteBorrow::WriteBorrow(BorrowFlag& f) : f_(f) {
    if (f_.state != 0) internal_fault("write to a borrowed container");
    f_.state = -1;
    ++f_.writes;
}

StrObj::StrObj(std::string t) : text(std::move(t)), chars(utf8_length(text)) {}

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
        case Kind::Match:
        case Kind::Expr:  // no symbolic value exists in this build; a non-number node is true
        case Kind::Poly: return true;
        case Kind::Mpf: return !mpfr_zero_p(mpf_of(v));  // NaN and the infinities are true
    }
    return true;
}

// m * 2^exp2 with the bits below the kept precision folded into `sticky`, rounded to the
// nearest double (ties to even), subnormals and overflow included. m > 0.
static double round_scaled(const mpz_class& m, long exp2, bool sticky) {
    long bits = long(mpz_sizeinbase(m.get_mpz_t(), 2));
    long lead = bits - 1 + exp2;  // binary exponent of the leading bit
    // Keep 53 bits, or fewer where the result is subnormal (lowest kept bit 2^-1074).
    long keep_from = std::max(lead - 52, -1074L);  // exponent of the lowest kept bit
    long shift = keep_from - exp2;
    if (shift <= 0) {
        // Exact: fewer than 53 significant bits.
        return std::ldexp(m.get_d(), int(std::max(std::min(exp2, 100000L), -100000L)));
    }
    mpz_class q, r;
    mpz_fdiv_q_2exp(q.get_mpz_t(), m.get_mpz_t(), mp_bitcnt_t(shift));
    mpz_fdiv_r_2exp(r.get_mpz_t(), m.get_mpz_t(), mp_bitcnt_t(shift));
    mpz_class half;
    mpz_setbit(half.get_mpz_t(), mp_bitcnt_t(shift - 1));
    int c = cmp(r, half);
    bool up = c > 0 || (c == 0 && (sticky || mpz_odd_p(q.get_mpz_t())));
    if (c == 0 && sticky) up = true;
    if (c < 0) up = false;
    if (up) q += 1;
    if (keep_from > 971) return INFINITY;  // beyond the largest finite exponent
    double d = q.get_d();  // at most 54 bits: exact
    double res = std::ldexp(d, int(keep_from));
    return res;
}

double rational_to_double(const mpz_class& num, const mpz_class& den) {
    int s = sgn(num) * sgn(den);
    if (s == 0) return 0.0;
    mpz_class a = abs(num), d = abs(den);
    long la = long(mpz_sizeinbase(a.get_mpz_t(), 2));
    long ld = long(mpz_sizeinbase(d.get_mpz_t(), 2));
    // Scale so the quotient has at least 55 bits; the remainder becomes the sticky bit.
    long k = 55 - la + ld;
    mpz_class q, r;
    if (k >= 0) {
        mpz_class sa;
        mpz_mul_2exp(sa.get_mpz_t(), a.get_mpz_t(), mp_bitcnt_t(k));
        mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), sa.get_mpz_t(), d.get_mpz_t());
    } else {
        mpz_class sd;
        mpz_mul_2exp(sd.get_mpz_t(), d.get_mpz_t(), mp_bitcnt_t(-k));
        mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), a.get_mpz_t(), sd.get_mpz_t());
    }
    double v = round_scaled(q, -k, sgn(r) != 0);
    return s < 0 ? -v : v;
}

double bigint_to_double(const mpz_class& v) { return rational_to_double(v, mpz_class(1)); }

Result<double> to_f64(const PyValue& v) {
    switch (v.kind()) {
        case Kind::Bool:
        case Kind::Int: return double(v.int_value());
        case Kind::BigInt: {
            double d = bigint_to_double(v.big());
            if (std::isinf(d)) return overflow_error();
            return d;
        }
        case Kind::Float: return v.float_value();
        case Kind::Fraction: return rational_to_double(v.frac().get_num(), v.frac().get_den());
        case Kind::Mpf: return mpf_to_f64(mpf_of(v));
        case Kind::Expr: return type_error("Cannot convert expression to float");
        default: return type_error("a number is required");
    }
}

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

std::optional<mpq_class> to_rational(const PyValue& v) {
    switch (v.kind()) {
        case Kind::Bool:
        case Kind::Int: return mpq_class(mpz_class(static_cast<long>(v.int_value())));
        case Kind::BigInt: return mpq_class(v.big());
        case Kind::Fraction: return v.frac();
        default: return std::nullopt;
    }
}

Result<mpq_class> float_as_ratio(double x) {
    if (std::isnan(x)) return value_error("cannot convert NaN to integer ratio");
    if (std::isinf(x)) return overflow_error();
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    bool neg = bits >> 63;
    long e = long((bits >> 52) & 0x7ff);
    std::uint64_t frac = bits & ((std::uint64_t(1) << 52) - 1);
    std::uint64_t m = e ? (frac | (std::uint64_t(1) << 52)) : frac * 2;
    // For e = 0 the fraction bits are doubled with exponent 0, so both cases read m * 2^(e-1075).
    mpz_class mz(static_cast<unsigned long>(m));
    mpq_class r;
    if (e > 1074) {
        mpz_class n;
        mpz_mul_2exp(n.get_mpz_t(), mz.get_mpz_t(), mp_bitcnt_t(e - 1075));
        r = mpq_class(n);
    } else {
        mpz_class d;
        mpz_ui_pow_ui(d.get_mpz_t(), 2, static_cast<unsigned long>(1075 - e));
        r = mpq_class(mz, d);
        r.canonicalize();
    }
    if (neg) r = -r;
    return r;
}

Result<ValueVec> iterate(const PyValue& v) {
    switch (v.kind()) {
        case Kind::Str: {
            const std::string& s = v.text();
            ValueVec out;
            out.reserve(v.str_obj().chars);
            for (std::size_t i = 0; i < s.size();) {
                std::size_t start = i;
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
