/*
 * Evaluates one-argument math functions by name on dynamically typed values. math_function first
 * handles the cases that must stay exact or would not fit a double: rounding of integers and
 * fractions, and logarithms of huge integers. Everything else is converted to a double, looked up
 * in kNames and run by apply, which turns bad domains and overflows into Python errors. gamma and
 * lgamma share lanczos_sum, and both use sinpi to reach negative arguments through the reflection
 * formula.
 */
#include "qn/py/math_module.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "qn/libm/qn_libm.h"

namespace qn {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kLogPi = 1.1447298858494002;
constexpr double kLanczosG = 6.02468004077673;
// Has to remain kLanczosG - 0.5: gamma uses this value while lgamma forms the same sum from
// kLanczosG.
constexpr double kLanczosGMinusHalf = 5.52468004077673;

// The coefficients of musl's tgamma approximation, for the power x^k at index k.
constexpr std::array<double, 13> kLanczosNum = {
    23531376880.41076,  42919803642.6491,   35711959237.35567,  17921034426.03721, 6039542586.352028,
    1439720407.3117216, 248874557.86205417, 31426415.585400194, 2876370.6289353725, 186056.26539522348,
    8071.672002365816,  210.82427775157936, 2.5066282746310002,
};
// Must have as many entries as kLanczosNum, whose size drives both sums. The zero constant term
// makes D(0) = 0, so lanczos_sum must not be called with 0; its callers deal with arguments below
// 1e-20 first.
constexpr std::array<double, 13> kLanczosDen = {
    0, 39916800, 120543840, 150917976, 105258076, 45995730, 13339535, 2637558, 357423, 32670, 1925, 66, 1,
};

// 0! to 22!, all exact doubles.
constexpr std::array<double, 23> kFactorials = {
    1.0,
    1.0,
    2.0,
    6.0,
    24.0,
    120.0,
    720.0,
    5040.0,
    40320.0,
    362880.0,
    3628800.0,
    39916800.0,
    479001600.0,
    6227020800.0,
    87178291200.0,
    1307674368000.0,
    20922789888000.0,
    355687428096000.0,
    6402373705728000.0,
    121645100408832000.0,
    2432902008176640000.0,
    51090942171709440000.0,
    1124000727777607680000.0,
};

PyError domain_error() { return value_error("math domain error"); }

// N(x) / D(x); past 5 both are divided by x^12 so neither overflows.
double lanczos_sum(double x) {
    double num = 0.0, den = 0.0;
    if (x < 5.0) {
        // Horner's rule from the highest power down; k-- > 0 tests before decrementing, so the
        // unsigned index stops after 0.
        for (std::size_t k = kLanczosNum.size(); k-- > 0;) {
            num = num * x + kLanczosNum[k];
            den = den * x + kLanczosDen[k];
        }
    } else {
        // Going upwards, the coefficient of x^k is divided by x another 12 - k times, which leaves
        // N(x) / x^12 and D(x) / x^12. The common factor cancels in the quotient.
        for (std::size_t k = 0; k < kLanczosNum.size(); ++k) {
            num = num / x + kLanczosNum[k];
            den = den / x + kLanczosDen[k];
        }
    }
    return num / den;
}

Result<double> gamma(double x) {
    if (std::isnan(x)) return x;
    if (std::isinf(x)) {
        if (x > 0) return x;
        return domain_error();
    }
    if (x == 0) return domain_error();
    // Whole arguments are poles when negative and table lookups up to 23: x = 5 reads entry 4,
    // which is 24, and x = 23 reads the last entry. Larger whole numbers go on to the
    // approximation.
    if (x == std::trunc(x)) {
        if (x < 0) return domain_error();
        if (x <= 23) return kFactorials[std::size_t(x) - 1];
    }
    const double a = std::fabs(x);
    // This close to zero gamma(x) equals 1/x to double precision. The quotient itself overflows
    // for the smallest arguments, such as 1e-310.
    if (a < 1e-20) {
        const double r = 1.0 / x;
        if (std::isinf(r)) return overflow_error();
        return r;
    }
    if (a > 200) {
        // The magnitude is below the smallest double, so only the sign is left to find. For x =
        // -200.5 sinpi gives -1 and the result is -0.0.
        if (x < 0) return 0.0 / sinpi(x);
        return overflow_error();
    }
    const double y = a + kLanczosGMinusHalf;
    // dy is the rounding error of y, carried to first order.
    double dy = a > kLanczosGMinusHalf ? (y - a) - kLanczosGMinusHalf : (y - kLanczosGMinusHalf) - a;
    dy = dy * kLanczosG / y;
    double r;
    if (x < 0) {
        // Reflection: gamma(-a) = -pi / (a * sin(pi * a) * gamma(a)). exp and the Lanczos sum
        // therefore trade places compared with the positive branch, the power becomes a divisor,
        // and the dy correction is subtracted.
        r = (-kPi / sinpi(a) / a) * libm::exp(y) / lanczos_sum(a);
        r = r - dy * r;
        if (a < 140) {
            r = r / libm::pow(y, a - 0.5);
        } else {
            // Two half powers: y^(a - 0.5) alone would overflow.
            const double p = libm::pow(y, 0.5 * a - 0.25);
            r = r / p / p;
        }
    } else {
        r = lanczos_sum(a) / libm::exp(y);
        r = dy * r + r;
        if (a < 140) {
            r = r * libm::pow(y, a - 0.5);
        } else {
            // Split as in the negative branch. At a = 150 the full power is near 10^327, beyond a
            // double, while each half is near 10^164; r starts tiny, so multiplying by one half at
            // a time keeps the product in range.
            const double p = libm::pow(y, 0.5 * a - 0.25);
            r = r * p * p;
        }
    }
    // Arguments from about 171.6 up to 200 get past the early test and overflow here.
    if (std::isinf(r)) return overflow_error();
    return r;
}

Result<double> lgamma(double x) {
    if (std::isnan(x)) return x;
    if (std::isinf(x)) return std::numeric_limits<double>::infinity();
    // Zero and the negative integers are poles; gamma(1) = gamma(2) = 1, so their logarithm is
    // returned as an exact 0.
    if (x == std::trunc(x) && x <= 2) {
        if (x <= 0) return domain_error();
        return 0.0;
    }
    const double a = std::fabs(x);
    // gamma(x) is close to 1/x here, so the logarithm of its magnitude is -log(a).
    if (a < 1e-20) return -libm::log(a);
    // The logarithm of the product gamma builds, lanczos_sum(a) * exp(-y) * y^(a - 0.5) with y = a
    // + kLanczosG - 0.5. Adding logarithms avoids the overflow that the product itself would
    // reach.
    double r = libm::log(lanczos_sum(a)) - kLanczosG + (libm::log((kLanczosG + a) - 0.5) - 1) * (a - 0.5);
    // The reflection formula in logarithms; the absolute value drops the sign of gamma, which
    // lgamma does not report.
    if (x < 0) r = kLogPi - libm::log(std::fabs(sinpi(a))) - libm::log(a) - r;
    if (std::isinf(r)) return overflow_error();
    return r;
}

// The exact integer of a whole, finite double. Below 9.2e18 the machine conversion is exact.
PyValue integer_of_whole(double t) {
    // The bound lies just under 2^63, so the cast cannot leave the int64 range.
    if (std::fabs(t) < 9.2e18) return py_int(std::int64_t(t));
    return int_value(mpz_class(t));
}

enum class Rounding { Floor, Ceil, Trunc };

std::optional<Rounding> rounding_of(std::string_view name) {
    if (name == "floor") return Rounding::Floor;
    if (name == "ceil") return Rounding::Ceil;
    if (name == "trunc") return Rounding::Trunc;
    return std::nullopt;
}

PyResult round_double(Rounding how, double x) {
    // NaN and infinity must be rejected here, because integer_of_whole accepts only finite values.
    if (std::isnan(x)) return value_error("cannot convert float NaN to integer");
    if (std::isinf(x)) return overflow_error();
    switch (how) {
        case Rounding::Floor: return integer_of_whole(std::floor(x));
        case Rounding::Ceil: return integer_of_whole(std::ceil(x));
        default: return integer_of_whole(std::trunc(x));
    }
}

// Divides the integers directly, so no precision is lost: for -7/2 floor gives -4, while ceil and
// trunc give -3.
PyValue round_fraction(Rounding how, const mpq_class& q) {
    mpz_class r;
    switch (how) {
        case Rounding::Floor: mpz_fdiv_q(r.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t()); break;
        case Rounding::Ceil: mpz_cdiv_q(r.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t()); break;
        default: mpz_tdiv_q(r.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t()); break;
    }
    return int_value(std::move(r));
}

// log, log2 or log10 of a big int beyond the float range: the logarithm of its leading
// bits as a fraction f in [0.5, 1] plus the bit length times the logarithm of 2.
PyResult big_log(std::string_view name, const mpz_class& x) {
    if (sgn(x) < 0) return domain_error();
    std::size_t n = mpz_sizeinbase(x.get_mpz_t(), 2);
    mpz_class scale;
    mpz_setbit(scale.get_mpz_t(), mp_bitcnt_t(n));
    double f = rational_to_double(x, scale);
    // A long run of leading ones rounds up to 1. For 2^2000 - 1, f becomes 0.5 and n 2001, so log2
    // gives -1 + 2001 = 2000.
    if (f == 1.0) {
        f = 0.5;
        ++n;
    }
    const double bits = double(n);
    if (name == "log") return py_float(libm::log(f) + bits * libm::log(2.0));
    if (name == "log2") return py_float(libm::log2(f) + bits * 1.0);
    return py_float(libm::log(f) * 0.4342944819032518 + bits * 0.3010299956639812);
}

bool is_log_name(std::string_view name) { return name == "log" || name == "log2" || name == "log10"; }

// A new function needs an enumerator here, a name in kNames and a case in apply.
enum class Fn : std::uint8_t {
    Exp, Expm1, Log, Log2, Log10, Log1p, Sqrt, Sin, Cos, Tan, Asin, Acos, Atan, Sinh, Cosh, Tanh, Asinh,
    Acosh, Atanh, Erf, Erfc, Gamma, Lgamma, Radians, Degrees, Fabs, Floor, Ceil, Trunc, Isnan, Isinf, Isfinite,
};

// The procedures' names first: the lookup is a short scan.
constexpr std::pair<std::string_view, Fn> kNames[] = {
    {"log", Fn::Log},       {"sqrt", Fn::Sqrt},       {"exp", Fn::Exp},       {"log1p", Fn::Log1p},
    {"isfinite", Fn::Isfinite}, {"cos", Fn::Cos},     {"floor", Fn::Floor},   {"lgamma", Fn::Lgamma},
    {"ceil", Fn::Ceil},     {"log2", Fn::Log2},       {"tanh", Fn::Tanh},     {"expm1", Fn::Expm1},
    {"log10", Fn::Log10},   {"sin", Fn::Sin},         {"tan", Fn::Tan},       {"asin", Fn::Asin},
    {"acos", Fn::Acos},     {"atan", Fn::Atan},       {"sinh", Fn::Sinh},     {"cosh", Fn::Cosh},
    {"asinh", Fn::Asinh},   {"acosh", Fn::Acosh},     {"atanh", Fn::Atanh},   {"erf", Fn::Erf},
    {"erfc", Fn::Erfc},     {"gamma", Fn::Gamma},     {"radians", Fn::Radians}, {"degrees", Fn::Degrees},
    {"fabs", Fn::Fabs},     {"trunc", Fn::Trunc},     {"isnan", Fn::Isnan},   {"isinf", Fn::Isinf},
};

std::optional<Fn> find_function(std::string_view name) {
    for (const auto& [n, fn] : kNames)
        if (n == name) return fn;
    return std::nullopt;
}

// exp, expm1, sinh and cosh: a finite argument must not give an infinity or a NaN.
PyResult overflow_checked(double x, double r) {
    // An infinite or NaN argument may pass its result through: exp(inf) is inf, but exp(1000) is
    // an overflow error.
    if (std::isfinite(x)) {
        if (std::isinf(r)) return overflow_error();
        if (std::isnan(r)) return domain_error();
    }
    return py_float(r);
}

// A float result when the argument lies in the domain.
PyResult in_domain(bool ok, double r) {
    // The caller has computed r by now even when ok is false; it is then dropped.
    if (!ok) return domain_error();
    return py_float(r);
}

PyResult apply(Fn fn, double x) {
    switch (fn) {
        case Fn::Exp: return overflow_checked(x, libm::exp(x));
        case Fn::Expm1: return overflow_checked(x, libm::expm1(x));
        case Fn::Sinh: return overflow_checked(x, libm::sinh(x));
        case Fn::Cosh: return overflow_checked(x, libm::cosh(x));
        // The domain tests are written so that a NaN passes unless the table says otherwise.
        case Fn::Log: return in_domain(!(x <= 0), libm::log(x));
        case Fn::Log2: return in_domain(!(x <= 0), libm::log2(x));
        case Fn::Log10: return in_domain(!(x <= 0), libm::log10(x));
        case Fn::Log1p: return in_domain(!(x <= -1), libm::log1p(x));
        case Fn::Sqrt: return in_domain(!(x < 0), std::sqrt(x));
        case Fn::Sin: return in_domain(!std::isinf(x), libm::sin(x));
        case Fn::Cos: return in_domain(!std::isinf(x), libm::cos(x));
        case Fn::Tan: return in_domain(!std::isinf(x), libm::tan(x));
        // Unlike the negated tests above, this comparison is false for a NaN, so asin and acos
        // answer it with a domain error.
        case Fn::Asin: return in_domain(std::fabs(x) <= 1, libm::asin(x));
        case Fn::Acos: return in_domain(std::fabs(x) <= 1, libm::acos(x));
        case Fn::Atan: return py_float(libm::atan(x));
        case Fn::Tanh: return py_float(libm::tanh(x));
        case Fn::Asinh: return py_float(libm::asinh(x));
        case Fn::Acosh: return in_domain(!(x < 1), libm::acosh(x));
        case Fn::Atanh: return in_domain(!(std::fabs(x) >= 1), libm::atanh(x));
        case Fn::Erf: return py_float(libm::erf(x));
        case Fn::Erfc: return py_float(libm::erfc(x));
        case Fn::Gamma: return py_float(TRY(gamma(x)));
        case Fn::Lgamma: return py_float(TRY(lgamma(x)));
        case Fn::Radians: return py_float(x * 0.017453292519943295);
        case Fn::Degrees: return py_float(x * 57.29577951308232);
        case Fn::Fabs: return py_float(std::fabs(x));
        case Fn::Floor: return round_double(Rounding::Floor, x);
        case Fn::Ceil: return round_double(Rounding::Ceil, x);
        case Fn::Trunc: return round_double(Rounding::Trunc, x);
        case Fn::Isnan: return py_bool(std::isnan(x));
        case Fn::Isinf: return py_bool(std::isinf(x));
        case Fn::Isfinite: return py_bool(std::isfinite(x));
    }
    return unsupported("math function");  // not reached: the switch covers every Fn
}

}  // namespace

double sinpi(double x) {
    if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
    // The sine has period 2 in these units, so a lies in [0, 2); its sign is put back at the end.
    const double a = libm::fmod(std::fabs(x), 2.0);
    // Reduce to the quarter period where sin or cos is accurate.
    double r;
    // Rounding 2a picks the nearest multiple of a half, which keeps the angle passed to sin or cos
    // within pi/4 of zero. For a = 1.75, 3.5 rounds to 4 and the default case takes sin(-pi/4).
    // Whole x gives an exact zero.
    switch (int(std::round(a * 2.0))) {
        case 0: r = libm::sin(kPi * a); break;
        case 1: r = libm::cos(kPi * (a - 0.5)); break;
        case 2: r = libm::sin(kPi * (1.0 - a)); break;
        case 3: r = -libm::cos(kPi * (a - 1.5)); break;
        default: r = libm::sin(kPi * (a - 2.0)); break;
    }
    return std::copysign(1.0, x) * r;
}

PyResult math_function(std::string_view name, const PyValue& x) {
    // 1. Exact arguments that never pass through a float.
    const std::optional<Rounding> rounding = rounding_of(name);
    switch (x.kind()) {
        case Kind::BigInt:
            // An integer is its own floor, ceil and trunc. Returning it unchanged keeps digits
            // that a double would lose.
            if (rounding) return x;
            // Only integers whose double is infinite need big_log; smaller ones take the ordinary
            // path below.
            if (is_log_name(name) && std::isinf(bigint_to_double(x.big()))) return big_log(name, x.big());
            break;
        case Kind::Fraction:
            if (rounding) return round_fraction(*rounding, x.frac());
            break;
        case Kind::Int:
            if (rounding) return x;
            break;
        default: break;
    }
    const double d = TRY(to_f64(x));
    // 2. The name is looked up only now, so a non-number fails as a non-number.
    const std::optional<Fn> fn = find_function(name);
    if (!fn) return unsupported("math." + std::string(name));
    return apply(*fn, d);
}

}  // namespace qn
