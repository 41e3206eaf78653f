#include "dsml/tidy.h"
#include "dsml/bounded.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>
#include <system_error>

#include "kernels/float_pair.h"
#include "qn/base/number_text.h"
#include "qn/base/rational_double.h"
#include "qn/libm/nearest_rounding.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/format.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;

namespace {

thread_local FractionWitness* fraction_witness = nullptr;
thread_local std::vector<std::string>* bare_witness = nullptr;
thread_local bool decide_every = false;

// One output's walk: its stated bound (nullptr: none), the place of the next number, and
// whether a float without a bound was met.
struct OutputWalk {
    const FloatBound* bound = nullptr;
    std::size_t entry = 0;
    bool bare = false;
    bool zero_below = false;  // a bounded output's: below the normal floats it shows 0.0, unnoted
};

PyResult tidy_walk(const PyValue& v, OutputWalk& walk);

// A fraction outside the normal floats leaves as its nearest float, rounded once.
const FloatBound kExactFloat = proved_floats();

PyResult tidy_items(const ValueVec& items, OutputWalk& walk) {
    ValueVec out;
    out.reserve(items.size());
    for (const PyValue& item : items) out.push_back(TRY(tidy_walk(item, walk)));
    return new_list(std::move(out));
}

const mpz_class& ten_to(unsigned long k) {
    thread_local std::vector<mpz_class> powers;
    while (powers.size() <= k) {
        mpz_class p;
        mpz_ui_pow_ui(p.get_mpz_t(), 10, powers.size());
        powers.push_back(std::move(p));
    }
    return powers[k];
}

// q 10^k exactly, k of either sign.
mpq_class scaled_by_ten(const mpq_class& q, long k) {
    mpq_class out = q;
    if (k >= 0) out.get_num() *= ten_to(static_cast<unsigned long>(k));
    else out.get_den() *= ten_to(static_cast<unsigned long>(-k));
    out.canonicalize();
    return out;
}

// num 10^k / den as a numerator and a positive denominator, not reduced: the comparisons and
// the floor below need no common factor taken out, and its gcd is the cost on long fractions.
struct TenScaled {
    mpz_class num, den;
    TenScaled(const mpz_class& n, const mpz_class& d, long k) : num(n), den(d) {
        if (k >= 0) num *= ten_to(static_cast<unsigned long>(k));
        else den *= ten_to(static_cast<unsigned long>(-k));
    }
    // The value against the whole number m.
    int compare(const mpz_class& m) const { return cmp(num, m * den); }
};

// The float nearest to sign N 10^-k, N of 12 digits, when it is a normal float. MPFR rounds
// once and does not follow the thread's rounding mode.
std::optional<double> decimal_as_float(const mpz_class& N, long k, bool negative) {
    mpq_class d = scaled_by_ten(mpq_class(N), -k);
    if (negative) d = -d;
    mpfr_t x;
    mpfr_init2(x, 53);
    mpfr_set_q(x, d.get_mpq_t(), MPFR_RNDN);
    const double out = mpfr_get_d(x, MPFR_RNDN);
    mpfr_clear(x);
    if (!(std::fabs(out) >= DBL_MIN && std::fabs(out) <= DBL_MAX)) return std::nullopt;
    return out;
}

// The powers of ten that are exact doubles.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// 11 - floor(log10(a)) for 1e-11 <= a < 1e11, or a neighbour of it: the callers check the product
// a 10^k and take their general path where it is not of 12 digits. a's binary exponent e gives
// floor(e log10 2) (1233 / 4096 is exact enough for |e| < 1000), and floor(log10(a)) is that or
// one more: one less k where the product reaches 10^12.
int twelve_digit_scale(double a) {
    const int k = std::min(11 - ((std::ilogb(a) * 1233) >> 12), 22);
    return k >= 1 && a * kPow10[k] >= 1e12 ? k - 1 : k;
}

// 10^k as a pair of floats within 2^-105 of it, for kLeastTen <= k <= kMostTen: every scale
// that brings a normal float from 1e-300 to 1e300 to 12 digits before the point.
constexpr int kLeastTen = -300, kMostTen = 320;
const kernels::FloatPair& ten_pair(int k) {
    static const std::vector<kernels::FloatPair> table = [] {
        std::vector<kernels::FloatPair> out;
        mpfr_t p, rest;
        mpfr_inits2(256, p, rest, static_cast<mpfr_ptr>(nullptr));
        for (int k = kLeastTen; k <= kMostTen; ++k) {
            mpfr_set_ui(p, 10, MPFR_RNDN);
            mpfr_pow_si(p, p, k, MPFR_RNDN);
            const double hi = mpfr_get_d(p, MPFR_RNDN);
            mpfr_sub_d(rest, p, hi, MPFR_RNDN);
            out.push_back({hi, mpfr_get_d(rest, MPFR_RNDN)});
        }
        mpfr_clears(p, rest, static_cast<mpfr_ptr>(nullptr));
        return out;
    }();
    return table[std::size_t(k - kLeastTen)];
}

// Outside 1e-11 to 1e11, where 10^k is no double or a will not meet the fast paths, for a from
// 1e-300 to 1e300: a 10^k as hi + lo within hi 2^-100 of it (10^k's pair within 2^-105, the
// product's high part split exactly, its low part rounded twice), with hi of 12 digits before
// the point. False for any other a, or hi outside.
bool wide_twelve_digit_product(double a, int& k, double& hi, double& lo) {
    if (!(a >= 1e-300 && a <= 1e300)) return false;
    const auto scaled = [&](int by) {
        const kernels::FloatPair& p = ten_pair(by);
        hi = a * p.hi;
        lo = std::fma(a, p.hi, -hi) + a * p.lo;
    };
    k = 11 - ((std::ilogb(a) * 1233) >> 12);
    if (k < kLeastTen + 1 || k > kMostTen) return false;
    scaled(k);
    if (hi >= 1e12) scaled(--k);
    return hi > 1e11 && hi < 999999999999.0;
}

// The nearest float to N 10^-k, N a whole number of 12 digits, as reading its text gives it:
// N times 10^-k's pair (within 2^-100 of the decimal) rounded once, where no rounding boundary
// between floats lies within that error of it; else the text read back.
double decimal_float(double N, int k) {
    if (-k >= kLeastTen && -k <= kMostTen) {
        const kernels::FloatPair& p = ten_pair(-k);
        const double hi = N * p.hi, lo = std::fma(N, p.hi, -hi) + N * p.lo;
        const double r = hi + lo;
        if (r >= 0x1p-1000 && r <= 0x1p1000) {
            // r's distance from hi + lo (hi - r is exact), against half the gap to the float on
            // that side: the gap below a power of two is half the one above.
            const double d = (hi - r) + lo;
            const std::uint64_t bits = std::bit_cast<std::uint64_t>(r);
            const double gap = d >= 0 ? std::bit_cast<double>(bits + 1) - r : r - std::bit_cast<double>(bits - 1);
            if (std::fabs(d) + std::ldexp(r, -98) + std::ldexp(std::fabs(d), -50) < gap / 2) return r;
        }
    }
    char buf[40];
    char* end = std::to_chars(buf, buf + 20, static_cast<unsigned long long>(N)).ptr;
    *end++ = 'e';
    end = std::to_chars(end, buf + sizeof buf, -k).ptr;
    double out = 0.0;
    std::from_chars(buf, end, out);
    return out;
}

// An exponent k with 10^11 <= sqrt-or-value 10^k near its decimal size: exact correction follows.
long first_guess(const mpz_class& num, const mpz_class& den, int root) {
    const long digits = long(mpz_sizeinbase(num.get_mpz_t(), 10)) - long(mpz_sizeinbase(den.get_mpz_t(), 10));
    return 11 - digits / root;
}

}  // namespace

void watch_fractions(FractionWitness* witness) { fraction_witness = witness; }
void watch_bare_floats(std::vector<std::string>* witness) { bare_witness = witness; }
void decide_every_bounded_float(bool on) { decide_every = on; }

std::optional<double> twelve_digit_of(const mpq_class& q) {
    if (sgn(q) == 0) return std::nullopt;
    // Most values lie far from a midpoint: their float, within one unit of its last place
    // (mpq_get_d truncates), rounds to the same 12 digits. Only a near one is taken exactly.
    if (const double near = mpq_get_d(q.get_mpq_t()); std::fabs(near) > 1e-300 && std::fabs(near) < 1e300 &&
                                                       !near_twelve_digit_tie(near, 50))
        return twelve_digit_float(near);
    const mpz_class a = abs(q.get_num());
    const mpz_class& den = q.get_den();
    static const mpz_class kLow("100000000000"), kHigh("1000000000000");
    long k = first_guess(a, den, 1);
    TenScaled s(a, den, k);
    while (s.compare(kLow) < 0) s = TenScaled(a, den, ++k);
    while (s.compare(kHigh) >= 0) s = TenScaled(a, den, --k);
    // N = s rounded to a whole number, an exact half to the even one: 2 (s - N) against 1.
    mpz_class N, rest;
    mpz_fdiv_qr(N.get_mpz_t(), rest.get_mpz_t(), s.num.get_mpz_t(), s.den.get_mpz_t());
    const int half = cmp(2 * rest, s.den);
    if (half > 0 || (half == 0 && mpz_odd_p(N.get_mpz_t()))) ++N;
    if (N == kHigh) N = kLow, --k;
    return decimal_as_float(N, k, sgn(q) < 0);
}

std::optional<double> twelve_digit_root(const mpq_class& given, bool negative) {
    // A positive denominator is all the comparisons need; reducing given would cost a gcd.
    mpz_class num = given.get_num(), den = given.get_den();
    if (sgn(den) < 0) num = -num, den = -den;
    if (sgn(num) <= 0 || sgn(den) == 0) return std::nullopt;
    // sqrt(r) 10^k in [10^11, 10^12) exactly when r 10^2k lies in [10^22, 10^24).
    static const mpz_class kLow("10000000000000000000000"), kHigh("1000000000000000000000000");
    long k = first_guess(num, den, 2);
    TenScaled s(num, den, 2 * k);
    while (s.compare(kLow) < 0) s = TenScaled(num, den, 2 * ++k);
    while (s.compare(kHigh) >= 0) s = TenScaled(num, den, 2 * --k);
    // N = floor(sqrt(s)) = floor(sqrt(floor(s))); then up when s > (N + 1/2)^2, i.e. 4 s > (2N + 1)^2.
    mpz_class whole, N;
    mpz_fdiv_q(whole.get_mpz_t(), s.num.get_mpz_t(), s.den.get_mpz_t());
    mpz_sqrt(N.get_mpz_t(), whole.get_mpz_t());
    const mpz_class odd = 2 * N + 1;
    const int above = cmp(4 * s.num, odd * odd * s.den);
    if (above > 0 || (above == 0 && mpz_odd_p(N.get_mpz_t()))) ++N;
    static const mpz_class kTwelveDigits("1000000000000");
    if (N == kTwelveDigits) N = mpz_class("100000000000"), --k;
    return decimal_as_float(N, k, negative);
}

std::optional<double> twelve_digit_between(mpfr_srcptr lo, mpfr_srcptr hi) {
    if (!mpfr_regular_p(lo) || !mpfr_regular_p(hi) || mpfr_sgn(lo) != mpfr_sgn(hi)) return std::nullopt;
    char lo_digits[16], hi_digits[16];
    mpfr_exp_t lo_exp = 0, hi_exp = 0;
    // Each end rounded to 12 digits once; rounding is monotone, so equal ends hold every value between.
    mpfr_get_str(lo_digits, &lo_exp, 10, 12, lo, MPFR_RNDN);
    mpfr_get_str(hi_digits, &hi_exp, 10, 12, hi, MPFR_RNDN);
    if (lo_exp != hi_exp || std::strcmp(lo_digits, hi_digits) != 0) return std::nullopt;
    const bool negative = lo_digits[0] == '-';
    const mpz_class N(lo_digits + (negative ? 1 : 0), 10);
    // 0.DDDDDDDDDDDD 10^e = N 10^(e - 12).
    return decimal_as_float(N, 12 - long(lo_exp), negative);
}

// The nearest float to x's 12-significant-digit decimal (fewer below the normal floats, where
// x holds fewer): the text ".12g" writes (to_chars rounds the exact binary value, ties to even)
// read back, without boxing either. x finite. The exact product and the one rounding of the
// division hold under round-to-nearest only.
double twelve_digit_float(double x) {
    const qn::libm::NearestRounding nearest;
    const double a = std::fabs(x);
    // From 1e-11 to 1e11 the decimal is N / 10^k with N of 12 digits and 10^k an exact double:
    // N is the exact product a 10^k = hi + lo rounded to a whole number, ties to even, and
    // the division rounds N / 10^k once, as reading the text does.
    if (a >= 1e-11 && a < 1e11) {
        const int k = twelve_digit_scale(a);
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
    // Below, N is decided where hi + lo lies clear of the half by far more than its error; the
    // decimal is read back as its text would be.
    int k = 0;
    double hi = 0.0, lo = 0.0;
    if (wide_twelve_digit_product(a, k, hi, lo)) {
        const double n = std::nearbyint(hi);
        const double d = (hi - n) + lo;
        if (std::fabs(std::fabs(d) - 0.5) > 0x1p-30) {
            const double N = d > 0.5 ? n + 1 : (d < -0.5 ? n - 1 : n);
            if (N >= 1e11 && N < 1e12) return std::copysign(decimal_float(N, k), x);
        }
    }
    char buf[40];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, int(qn::held_digits(12, a)) - 1);
    double back = x;
    if (ec == std::errc()) std::from_chars(buf, end, back);
    return back;
}

FloatBound rounded_once(std::function<Result<mpq_class>(std::size_t entry)> exact) {
    // Half a unit of the last place, a whole one in any rounding mode.
    return FloatBound{0x1p-52, 0.0, [exact = std::move(exact)](std::size_t entry) -> Result<double> {
                          const mpq_class q = TRY(exact(entry));
                          if (const std::optional<double> x = twelve_digit_of(q)) return *x;
                          return rational_to_double(q.get_num(), q.get_den());
                      }};
}

bool near_twelve_digit_tie(double x, double error) {
    if (!std::isfinite(x) || x == 0.0) return false;
    return twelve_digit_float(x - error) != twelve_digit_float(x + error);
}

bool near_twelve_digit_tie(double x, int reach_bits) {
    if (!std::isfinite(x) || x == 0.0) return false;
    const double a = std::fabs(x);
    // From 1e-11 to 1e11, at one product: a 10^k = hi + lo exactly (the fma's result is exact in
    // any rounding mode) with hi of 12 digits before the point, and a midpoint lies within the
    // reach when the fraction of hi + lo is within hi 2^-reach_bits of 1/2. hi's fraction is
    // exact; the last sum's rounding is far below the reach, which is widened by 2^-20 for it.
    if (a >= 1e-11 && a < 1e11) {
        const int k = twelve_digit_scale(a);
        if (k >= 0 && k <= 22) {
            const double hi = a * kPow10[k];
            const double lo = std::fma(a, kPow10[k], -hi);
            if (hi > 1e11 && hi < 999999999999.0) {
                const double from_half = std::fabs((hi - std::floor(hi) - 0.5) + lo);
                return from_half <= std::ldexp(hi, -reach_bits) * (1 + 0x1p-20);
            }
        }
    }
    // Elsewhere the same test on the product through 10^k's pair, widened by a unit of x's last
    // place as x -+ the reach are rounded where two decimals are compared.
    int k = 0;
    double hi = 0.0, lo = 0.0;
    if (wide_twelve_digit_product(a, k, hi, lo)) {
        const double from_half = std::fabs((hi - std::floor(hi) - 0.5) + lo);
        return from_half <= std::ldexp(hi, -reach_bits) * (1 + 0x1p-20) + std::ldexp(hi, -52);
    }
    const double reach = std::ldexp(a, -reach_bits);
    return twelve_digit_float(x - reach) != twelve_digit_float(x + reach);
}

namespace {

// A relative bound as a reach of at least its size, two units of the last place more: x -+ the
// error are themselves rounded.
int reach_of(double relative) { return -(std::ilogb(relative + 0x1p-51) + 1); }

// The shown float of x, within 2^-reach_bits of its value, where one product a 10^k shows no
// 12-digit midpoint within that reach (from 1e-11 to 1e11, as in the two functions above, whose
// test and rounding it takes in one); nothing otherwise.
[[maybe_unused]] std::optional<double> shown_clear_of_tie(double x, int reach_bits) {
    const double a = std::fabs(x);
    if (!(a >= 1e-11 && a < 1e11)) return std::nullopt;
    const qn::libm::NearestRounding nearest;
    const int k = twelve_digit_scale(a);
    const double p = kPow10[k];
    const double hi = a * p;
    const double lo = std::fma(a, p, -hi);
    if (!(hi > 1e11 && hi < 999999999999.0)) return std::nullopt;
    if (std::fabs((hi - std::floor(hi) - 0.5) + lo) <= std::ldexp(hi, -reach_bits) * (1 + 0x1p-20)) return std::nullopt;
    // hi + lo rounded to a whole number, as twelve_digit_float rounds it.
    double n = std::nearbyint(hi);
    const double t = hi - n;
    if (t == 0.5 && lo > 0) n += 1;
    else if (t == -0.5 && lo < 0) n -= 1;
    return std::copysign(n / p, x);
}

#ifndef QN_ROUNDING_PROBE
// Whether x, below the normal floats, may stand for a normal value: a float form that cancels
// to 0 or a subnormal within an error that reaches them.
bool may_be_normal(double x, const FloatBound& bound) {
    if (bound.proved || !bound.evaluate || !bound.reaching_below) return false;
    const double a = std::fabs(x);
    return a + bound.relative * a + bound.absolute >= DBL_MIN;
}
#endif

// The float shown for x, an entry of an output with the stated bound: where a 12-digit midpoint
// lies within the bound, the procedure's evaluator decides it.
Result<double> bounded_float(double x, const FloatBound& bound, std::size_t entry) {
    if (bound.proved || !std::isfinite(x) || std::fabs(x) < DBL_MIN) return x;
    // Two units of x's last place more: x -+ error are themselves rounded.
    const double a = std::fabs(x);
    if (!decide_every) {
        const bool near = bound.absolute == 0.0
                              ? near_twelve_digit_tie(x, reach_of(bound.relative))
                              : near_twelve_digit_tie(x, bound.relative * a + bound.absolute + std::ldexp(a, -51));
        if (!near) return x;
    }
    if (!bound.evaluate) return x;
    return bound.evaluate(entry);
}

PyResult tidy_walk(const PyValue& v, OutputWalk& walk) {
    switch (v.kind()) {
        case Kind::None:
        case Kind::Str: return v;
        case Kind::Fraction:
            ++walk.entry;
#ifdef QN_ROUNDING_PROBE
        {
            // The probe compares values before any cut: the float nearest the exact value, which
            // MPFR rounds whatever the thread's rounding mode.
            mpfr_t x;
            mpfr_init2(x, 53);
            mpfr_set_q(x, v.frac().get_mpq_t(), MPFR_RNDN);
            const double d = mpfr_get_d(x, MPFR_RNDN);
            mpfr_clear(x);
            return qn::py_float(d);
        }
#endif
            // Rounded once from the exact value: through a float first, a value within a float's
            // step of a 12-digit midpoint could take the wrong last digit.
            if (const std::optional<double> x = twelve_digit_of(v.frac())) {
                if (fraction_witness) fraction_witness->emplace_back(v.frac(), *x);
                return py_add(qn::py_float(*x), qn::py_float(0.0));
            }
            {
                // Outside the normal floats: its nearest float, which is no bare one.
                OutputWalk exact{&kExactFloat};
                return tidy_walk(TRY(py_float(v)), exact);
            }
        case Kind::Float: {
            double x = v.float_value();
            const std::size_t entry = walk.entry++;
#ifndef QN_ROUNDING_PROBE
            if (std::fabs(x) < DBL_MIN && walk.bound && may_be_normal(x, *walk.bound)) {
                // The exact value decides; one below the normal floats too is marked as proved
                // there (the least subnormal), so the reply says it shows 0. Its digits may round
                // to 0 where the procedure's own mark says it is not.
                const double marked = std::numeric_limits<double>::denorm_min();
                const double decided = TRY(walk.bound->evaluate(entry));
                if (std::fabs(decided) >= DBL_MIN) return py_add(qn::py_float(twelve_digit_float(decided)), qn::py_float(0.0));
                if (walk.zero_below) return qn::py_float(0.0);
                if (decided != 0.0) return qn::py_float(std::copysign(marked, decided));
                return qn::py_float(std::fabs(x) == marked ? x : 0.0);
            }
#endif
            if (walk.zero_below && std::fabs(x) < DBL_MIN) x = 0.0;
            if (x == 0.0) return qn::py_float(0.0);
            if (!std::isfinite(x)) return v;
            if (walk.bound) {
#ifndef QN_ROUNDING_PROBE
                // The common case at one product: a relative bound clear of every midpoint.
                if (!walk.bound->proved && walk.bound->absolute == 0.0 && std::fabs(x) >= DBL_MIN)
                    if (const std::optional<double> shown = shown_clear_of_tie(x, reach_of(walk.bound->relative)))
                        return py_add(qn::py_float(*shown), qn::py_float(0.0));
#endif
                x = TRY(bounded_float(x, *walk.bound, entry));
            } else if (std::fabs(x) >= DBL_MIN) {
                // Below the normal floats a value shows no digits: the entry's last guard
                // shows it as 0 with its note or refuses it.
                walk.bare = true;
            }
#ifdef QN_ROUNDING_PROBE
            // The rounding-mode probe compares the floats as computed, before any cut.
            return v;
#endif
            // The same float as the text round trip below, and the same counted step.
            return py_add(qn::py_float(twelve_digit_float(x)), qn::py_float(0.0));
        }
        case Kind::List: {
            ReadBorrow b(v.list().borrow);
            return tidy_items(v.list().items, walk);
        }
        case Kind::Tuple: return tidy_items(v.tuple().items, walk);
        case Kind::Int:
        case Kind::BigInt:
        case Kind::Bool: ++walk.entry; return v;
        default: break;
    }
    ++walk.entry;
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

}  // namespace

PyResult tidy_value(const PyValue& v) {
    OutputWalk walk;
    return tidy_walk(v, walk);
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

namespace {

PyResult tidy_outputs(const PyValue& d, const FloatBounds& bounds, bool zero_below) {
    if (!d.is(Kind::Dict)) return unsupported("method .items");
    PairVec pairs;
    {
        ReadBorrow b(d.dict().borrow);
        pairs.reserve(d.dict().items.size());
        for (const auto& [key, value] : d.dict().items) {
            OutputWalk walk;
            walk.zero_below = zero_below;
            const std::string_view name = key.is(Kind::Str) ? std::string_view(key.text()) : std::string_view();
            for (const auto& [stated, bound] : bounds)
                if (stated == name) walk.bound = &bound;
            pairs.emplace_back(key, TRY(tidy_walk(value, walk)));
            // A float whose digits nothing vouches for may show a wrong last digit: no answer.
            // QN_DEBUG shows this text to the developer, who is told the three ways out.
            if (walk.bare) {
                if (bare_witness) bare_witness->emplace_back(name);
                const std::string output(name);
                return other_error("a float of " + output + " reached the writer with no exact value, bound or proof; " +
                                   "return its exact value (an integer, or new_fraction of the exact rational), or state " +
                                   "it beside the dict, tidy_result(d, {{\"" + output + "\", bound}}), with rounded_once(exact) " +
                                   "for a float rounded once from an exact rational, a FloatBound of the float form's " +
                                   "error and its evaluator, or proved_floats() where kernels::refine proved its digits");
            }
        }
    }
    return new_dict(std::move(pairs));
}

}  // namespace

PyResult tidy_bounded(const PyValue& d) { return tidy_outputs(d, {}, true); }

PyResult tidy_bounded(const PyValue& d, const FloatBounds& bounds) { return tidy_outputs(d, bounds, true); }

PyResult tidy_result(const PyValue& d) { return tidy_outputs(d, {}, false); }

PyResult tidy_result(const PyValue& d, const FloatBounds& bounds) { return tidy_outputs(d, bounds, false); }

}  // namespace dsml
