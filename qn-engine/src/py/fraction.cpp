#include "qn/py/fraction.h"

#include <cstdint>
#include <string>

#include "qn/base/ascii.h"
#include "qn/py/num.h"
#include "qn/unicode/unicode.h"

namespace qn {

namespace {

// Bound on the numbers one text or one power can create.
constexpr std::int64_t kMaxExactExponent = 100000;
// Exact results beyond this many bits are refused, as products and integer powers are.
constexpr std::uint64_t kMaxExactBits = 4194304;

bool all_digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!is_ascii_digit(c)) return false;
    return true;
}

// The integer written by ASCII digits (validated by the caller).
mpz_class digits_value(std::string_view digits) {
    mpz_class z;
    mpz_set_str(z.get_mpz_t(), std::string(digits).c_str(), 10);
    return z;
}

std::size_t digit_run(std::string_view s, std::size_t i) {
    while (i < s.size() && is_ascii_digit(s[i])) ++i;
    return i;
}

// A signed 64-bit decimal exponent: an optional sign and one or more digits, all of s.
std::optional<std::int64_t> parse_exponent(std::string_view s) {
    bool neg = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        neg = s[0] == '-';
        s.remove_prefix(1);
    }
    if (!all_digits(s)) return std::nullopt;
    // Accumulate negatively so that the most negative value fits.
    std::int64_t v = 0;
    for (char c : s) {
        if (__builtin_mul_overflow(v, 10, &v) || __builtin_sub_overflow(v, c - '0', &v)) return std::nullopt;
    }
    if (neg) return v;
    if (v == INT64_MIN) return std::nullopt;
    return -v;
}

mpz_class pow10(std::int64_t n) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(n));
    return p;
}

// The unsigned value of the text after its sign: "n/d" or a decimal. nullopt: not a literal.
std::optional<Result<mpq_class>> parse_unsigned(std::string_view s) {
    if (auto slash = s.find('/'); slash != std::string_view::npos) {
        std::string_view num = s.substr(0, slash), den = s.substr(slash + 1);
        if (!all_digits(num) || !all_digits(den)) return std::nullopt;
        mpz_class d = digits_value(den);
        if (sgn(d) == 0) return Result<mpq_class>(zero_division());
        mpq_class r(digits_value(num), d);
        r.canonicalize();
        return Result<mpq_class>(std::move(r));
    }
    // Mantissa: digits, or digits "." digits with either side (not both) empty.
    std::size_t int_end = digit_run(s, 0);
    std::string digits(s.substr(0, int_end));
    std::size_t i = int_end;
    std::int64_t frac_digits = 0;
    if (i < s.size() && s[i] == '.') {
        std::size_t frac_end = digit_run(s, i + 1);
        frac_digits = static_cast<std::int64_t>(frac_end - i - 1);
        digits.append(s.substr(i + 1, frac_end - i - 1));
        i = frac_end;
    }
    if (digits.empty()) return std::nullopt;
    std::int64_t exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        auto e = parse_exponent(s.substr(i + 1));
        if (!e) return std::nullopt;
        exponent = *e;
        i = s.size();
    }
    if (i != s.size()) return std::nullopt;
    std::int64_t scale;
    if (__builtin_sub_overflow(exponent, frac_digits, &scale) || scale < -kMaxExactExponent ||
        scale > kMaxExactExponent)
        return Result<mpq_class>(unsupported("a decimal exponent beyond 100000"));
    mpz_class m = digits_value(digits);
    if (scale >= 0) return Result<mpq_class>(mpq_class(m * pow10(scale)));
    mpq_class r(m, pow10(-scale));
    r.canonicalize();
    return Result<mpq_class>(std::move(r));
}

// floor(a / b) for b != 0.
mpz_class floor_quotient(const mpq_class& a, const mpq_class& b) {
    mpq_class t = a / b;
    mpz_class q;
    mpz_fdiv_q(q.get_mpz_t(), t.get_num_mpz_t(), t.get_den_mpz_t());
    return q;
}

// Whether n to the power e stays within the exact size limit (e >= 0).
bool power_fits(const mpz_class& n, std::int64_t e) {
    auto bits = static_cast<std::uint64_t>(mpz_sizeinbase(n.get_mpz_t(), 2));
    return bits <= 1 || static_cast<std::uint64_t>(e) * (bits - 1) <= kMaxExactBits;
}

}  // namespace

PyResult py_fraction(std::span<const PyValue> args) {
    if (args.size() == 2) {
        // Fraction(n, d) takes exact operands only; a float is refused.
        auto n = to_rational(args[0]);
        auto d = to_rational(args[1]);
        if (!n || !d) return unsupported_operand("Fraction");
        if (sgn(*d) == 0) return zero_division();
        return new_fraction(mpq_class(*n / *d));
    }
    if (args.size() != 1) return unsupported_operand("Fraction");
    const PyValue& x = args[0];
    if (x.is(Kind::Float)) return new_fraction(TRY(float_as_ratio(x.float_value())));
    if (x.is(Kind::Str)) return new_fraction(TRY(parse_fraction_text(x.text())));
    if (auto r = to_rational(x)) return new_fraction(std::move(*r));
    return type_error("argument should be a string or a Rational instance");
}

Result<mpq_class> parse_fraction_text(std::string_view text) {
    std::string_view s = unicode::trim_white_space(text);
    // The sign applies to the whole value, "-3/4" as "-.5".
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    auto parsed = parse_unsigned(s);
    if (!parsed) return value_error("Invalid literal for Fraction: " + quoted_text_repr(text));
    mpq_class r = TRY(std::move(*parsed));
    if (negative) r = -r;
    return r;
}

std::optional<std::pair<mpq_class, mpq_class>> fraction_operands(const PyValue& a, const PyValue& b) {
    if (!a.is(Kind::Fraction) && !b.is(Kind::Fraction)) return std::nullopt;
    auto x = to_rational(a);
    auto y = to_rational(b);
    if (!x || !y) return std::nullopt;
    return std::pair{std::move(*x), std::move(*y)};
}

PyResult fraction_binary_op(std::string_view op, const mpq_class& a, const mpq_class& b) {
    if (op == "+") return new_fraction(a + b);
    if (op == "-") return new_fraction(a - b);
    if (op == "*") return new_fraction(a * b);
    bool division = op == "/" || op == "//" || op == "%";
    if (!division) return unsupported_operand(op);
    if (sgn(b) == 0) return zero_division();
    if (op == "/") return new_fraction(a / b);
    mpz_class q = floor_quotient(a, b);
    if (op == "//") return int_value(std::move(q));
    return new_fraction(a - b * mpq_class(q));
}

std::optional<std::pair<PyValue, PyValue>> fraction_float_operands(const PyValue& a, const PyValue& b) {
    bool fraction_float = a.is(Kind::Fraction) && b.is(Kind::Float);
    bool float_fraction = a.is(Kind::Float) && b.is(Kind::Fraction);
    if (!fraction_float && !float_fraction) return std::nullopt;
    // The double of a Fraction never fails: past the float range it is an infinity.
    auto as_float = [](const PyValue& v) {
        return v.is(Kind::Float) ? v : py_float(rational_to_double(v.frac().get_num(), v.frac().get_den()));
    };
    return std::pair{as_float(a), as_float(b)};
}

Result<mpq_class> rational_pow(const mpq_class& r, std::int64_t e) {
    if (e < -kMaxExactExponent || e > kMaxExactExponent) return unsupported("an exact power beyond 100000");
    mpq_class base = r;
    if (e < 0) {
        if (sgn(base) == 0) return zero_division();
        mpq_inv(base.get_mpq_t(), base.get_mpq_t());
        e = -e;
    }
    // Refuse what the integer powers refuse, before any memory is spent on it.
    if (!power_fits(base.get_num(), e) || !power_fits(base.get_den(), e))
        return unsupported("an integer beyond 64 bits");
    // Powers of coprime numerator and denominator stay coprime: the result is reduced.
    mpq_class out;
    mpz_pow_ui(out.get_num_mpz_t(), base.get_num_mpz_t(), static_cast<unsigned long>(e));
    mpz_pow_ui(out.get_den_mpz_t(), base.get_den_mpz_t(), static_cast<unsigned long>(e));
    return out;
}

mpq_class poly_eval_exact(std::span<const mpq_class> coefficients, const mpq_class& x) {
    mpq_class v = 0;
    for (auto c = coefficients.rbegin(); c != coefficients.rend(); ++c) v = v * x + *c;
    return v;
}

}  // namespace qn
