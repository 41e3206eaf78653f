#include "qn/py/mpf.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "qn/py/num.h"

namespace qn {

static_assert(GMP_NUMB_BITS == 64, "the rounding to double reads 64-bit significand words");

namespace {

// Set by the constants' destructor; plain data, so it stays readable while the thread's
// other storage is torn down.
thread_local bool t_constants_gone = false;

// The thread's hold on MPFR's per-thread caches (log 2, pi and the integer pool that
// conversions and real powers fill). MPFR keeps them until told otherwise, so a thread
// that ends without releasing them would leak them.
struct MpfConstants {
    BorrowFlag borrow;
    MpfConstants() {
        // Without thread-local caches two compute threads would race on MPFR's state.
        if (!mpfr_buildopt_tls_p()) internal_fault("mpmath constants");
    }
    ~MpfConstants() {
        mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE);
        t_constants_gone = true;
    }
    MpfConstants(const MpfConstants&) = delete;
    MpfConstants& operator=(const MpfConstants&) = delete;
};

// The constants of the calling thread, made on first use.
MpfConstants& thread_constants() {
    if (t_constants_gone) internal_fault("mpf constants used after the thread's exit");
    thread_local MpfConstants constants;
    return constants;
}

PyValue adopt_mpf(std::unique_ptr<MpfObj> obj) { return PyValue::adopt(Kind::Mpf, obj.release()); }

PyValue result_float(mpfr_srcptr r) { return py_float(mpf_to_f64(r)); }

// x^n (n >= 0) at the result precision by square-and-multiply: at most ~60 products
// whatever n is, where plain repeated multiplication would take up to n.
void integer_power(mpfr_ptr r, mpfr_srcptr x, unsigned long n) {
    MpfObj base(kMpfResultPrec);
    mpfr_set(base.v, x, MPFR_RNDN);
    mpfr_set_ui(r, 1, MPFR_RNDN);
    for (;;) {
        if (n & 1) mpfr_mul(r, r, base.v, MPFR_RNDN);
        n >>= 1;
        if (n == 0) break;
        mpfr_sqr(base.v, base.v, MPFR_RNDN);
    }
}

PyResult mpf_power(mpfr_srcptr x, mpfr_srcptr y) {
    MpfObj r(kMpfResultPrec);
    // mpfr_integer_p: finite with no bits below the binary point (zero included).
    if (mpfr_integer_p(y) && std::fabs(mpf_to_f64(y)) < 1e9) {
        if (mpfr_zero_p(x) && mpfr_sgn(y) < 0) return zero_division();
        long n = mpfr_get_si(y, MPFR_RNDN);
        integer_power(r.v, x, static_cast<unsigned long>(n < 0 ? -n : n));
        if (n < 0) mpfr_ui_div(r.v, 1, r.v, MPFR_RNDN);
        return result_float(r.v);
    }
    if (mpfr_nan_p(x) || (!mpfr_signbit(x) && !mpfr_zero_p(x))) {
        WriteBorrow hold(thread_constants().borrow);
        mpfr_pow(r.v, x, y, MPFR_RNDN);
        return result_float(r.v);
    }
    if (mpfr_zero_p(x) && !mpfr_signbit(x)) {
        bool negative = mpfr_sgn(y) < 0;  // NaN gives 0
        if (negative) return zero_division();
        return py_float(0.0);
    }
    return unsupported("a complex power (mpc) of a negative mpf");
}

}  // namespace

std::string MpfObj::repr_text() const { return "mpf('" + float_repr(mpf_to_f64(v)) + "')"; }

PyValue new_mpf(mpfr_srcptr x) {
    auto obj = std::make_unique<MpfObj>(mpfr_get_prec(x));
    mpfr_set(obj->v, x, MPFR_RNDN);
    return adopt_mpf(std::move(obj));
}

double mpf_to_f64(mpfr_srcptr x) {
    if (mpfr_nan_p(x)) return NAN;
    if (mpfr_inf_p(x)) return mpfr_signbit(x) ? -INFINITY : INFINITY;
    if (mpfr_zero_p(x)) return 0.0;
    // x = 0.m * 2^e with the top bit of the highest word set.
    const auto* words = static_cast<const mp_limb_t*>(mpfr_custom_get_significand(x));
    std::size_t top = std::size_t(mpfr_get_prec(x) - 1) / GMP_NUMB_BITS;
    bool sticky = std::any_of(words, words + top, [](mp_limb_t w) { return w != 0; });
    mp_limb_t h = words[top];
    std::uint64_t q = h >> 11;
    std::uint64_t low = h & 0x7ff;
    if (low > 1024 || (low == 1024 && (sticky || (q & 1)))) ++q;
    // Beyond +-2200 every q (at most 2^53) overflows or underflows alike.
    long scale = std::clamp(long(mpfr_get_exp(x)) - 53, -2200L, 2200L);
    double r = std::ldexp(double(q), int(scale));
    return mpfr_signbit(x) ? -r : r;
}

std::optional<PyValue> to_mpf(const PyValue& v) {
    if (v.is(Kind::Mpf)) return v;  // immutable: the copy shares the payload
    auto obj = std::make_unique<MpfObj>(kMpfOperandPrec);
    switch (v.kind()) {
        case Kind::Bool:
        case Kind::Int: mpfr_set_si(obj->v, v.int_value(), MPFR_RNDN); break;
        // Rounding the exact integer is what reading its decimal text at 64 bits gives,
        // without writing out up to millions of digits.
        case Kind::BigInt: mpfr_set_z(obj->v, v.big().get_mpz_t(), MPFR_RNDN); break;
        case Kind::Float: mpfr_set_d(obj->v, v.float_value(), MPFR_RNDN); break;
        case Kind::Fraction: {
            // Numerator and denominator are each rounded to 64 bits before the division.
            MpfObj den(kMpfOperandPrec);
            mpfr_set_z(obj->v, v.frac().get_num_mpz_t(), MPFR_RNDN);
            mpfr_set_z(den.v, v.frac().get_den_mpz_t(), MPFR_RNDN);
            mpfr_div(obj->v, obj->v, den.v, MPFR_RNDN);
            break;
        }
        default: return std::nullopt;
    }
    return adopt_mpf(std::move(obj));
}

PyResult parse_mpf_decimal(std::string_view text, long prec) {
    if (prec < MPFR_PREC_MIN || prec > kMpfMaxPrec)
        return value_error("mpf precision must be from 1 to " + std::to_string(kMpfMaxPrec) + " bits");
    // The library reads a C string: an embedded NUL would cut the text short unseen.
    if (text.find('\0') != std::string_view::npos) return value_error("invalid decimal text for mpf");
    std::string s(text);
    auto obj = std::make_unique<MpfObj>(prec);
    WriteBorrow hold(thread_constants().borrow);
    if (mpfr_set_str(obj->v, s.c_str(), 10, MPFR_RNDN) != 0) return value_error("invalid decimal text for mpf");
    return adopt_mpf(std::move(obj));
}

PartialOrdering mpf_compare(const PyValue& a, const PyValue& b) {
    auto x = to_mpf(a), y = to_mpf(b);
    if (!x || !y) return std::nullopt;
    mpfr_srcptr p = mpf_of(*x), q = mpf_of(*y);
    if (mpfr_nan_p(p) || mpfr_nan_p(q)) return std::nullopt;
    // Zeros of either sign are equal; infinities order as the extended reals.
    int c = mpfr_cmp(p, q);
    return c < 0 ? Ordering::Less : c > 0 ? Ordering::Greater : Ordering::Equal;
}

std::optional<PyResult> mpf_operator_hook(const PyValue& a, const PyValue& b, std::string_view op) {
    if (!a.is(Kind::Mpf) && !b.is(Kind::Mpf)) return std::nullopt;
    if (a.is(Kind::Complex) || b.is(Kind::Complex)) return std::nullopt;
    auto x = to_mpf(a), y = to_mpf(b);
    if (!x || !y) return PyResult(type_error("unsupported operand type(s) for " + std::string(op)));
    mpfr_srcptr p = mpf_of(*x), q = mpf_of(*y);
    MpfObj r(kMpfResultPrec);
    if (op == "+") {
        mpfr_add(r.v, p, q, MPFR_RNDN);
    } else if (op == "-") {
        mpfr_sub(r.v, p, q, MPFR_RNDN);
    } else if (op == "*") {
        mpfr_mul(r.v, p, q, MPFR_RNDN);
    } else if (op == "/") {
        if (mpfr_zero_p(q)) return PyResult(zero_division());
        mpfr_div(r.v, p, q, MPFR_RNDN);
    } else if (op == "**") {
        return mpf_power(p, q);
    } else {
        return std::nullopt;  // the other operators see an mpf through its double
    }
    return PyResult(result_float(r.v));
}

}  // namespace qn
