#include "qn/sym/powers.h"

#include <cstdint>

#include "nodes.h"
#include "qn/base/int_limits.h"
#include "qn/sym/free_symbols.h"
#include "qn/sym/functions.h"
#include "qn/sym/sums_products.h"

namespace qn {

using sym_detail::mul_node;
using sym_detail::pow_node;

namespace {

bool is_integer(const Rational& r) { return r.get_den() == 1; }

bool is_even_integer(const Expr& e) {
    return e.is(ExprKind::Num) && is_integer(e.num()) && mpz_even_p(e.num().get_num_mpz_t());
}

std::optional<std::int64_t> bigint_to_i64(const mpz_class& z) {
    if (!mpz_fits_slong_p(z.get_mpz_t())) return std::nullopt;
    return std::int64_t(mpz_get_si(z.get_mpz_t()));
}

// Whether n**e stays within the runtime's integer size, by the runtime's own estimate:
// (bits of n - 1) * e bits at least.
bool power_within_limit(const mpz_class& n, std::uint64_t e) {
    std::uint64_t bits = mpz_sizeinbase(n.get_mpz_t(), 2);
    std::uint64_t least;
    return bits <= 1 || (!__builtin_mul_overflow(e, bits - 1, &least) && least <= kMaxIntBits);
}

// r**e exactly for a machine exponent, or nothing past the size limit (r nonzero when e < 0).
std::optional<Rational> bounded_pow(const Rational& r, std::int64_t e) {
    Rational base = r;
    // The magnitude of a negative exponent, safe for the lowest 64-bit value.
    std::uint64_t k = e < 0 ? std::uint64_t(0) - std::uint64_t(e) : std::uint64_t(e);
    if (e < 0) mpq_inv(base.get_mpq_t(), base.get_mpq_t());
    if (!power_within_limit(base.get_num(), k) || !power_within_limit(base.get_den(), k)) return std::nullopt;
    // Powers of coprime numerator and denominator stay coprime: the result is reduced.
    Rational out;
    mpz_pow_ui(out.get_num_mpz_t(), base.get_num_mpz_t(), static_cast<unsigned long>(k));
    mpz_pow_ui(out.get_den_mpz_t(), base.get_den_mpz_t(), static_cast<unsigned long>(k));
    return out;
}

// Taking the q-th powers out of a root tries about 10**5 divisors of the whole number; beyond
// this size that would take seconds, so only an exact root is taken there.
constexpr std::uint64_t kMaxTrialRootBits = 8192;

bool too_large_for_trial(const Rational& r) {
    return mpz_sizeinbase(r.get_num_mpz_t(), 2) > kMaxTrialRootBits ||
           mpz_sizeinbase(r.get_den_mpz_t(), 2) > kMaxTrialRootBits;
}

// r**(p/q) of a large r: exact when numerator and denominator are both q-th powers, else
// nothing, and the root stays a node as a power beyond its limit does.
std::optional<Expr> large_root_exact(const Rational& r, const mpz_class& p, unsigned long q) {
    Rational root;
    if (!mpz_root(root.get_num_mpz_t(), r.get_num_mpz_t(), q) || !mpz_root(root.get_den_mpz_t(), r.get_den_mpz_t(), q))
        return std::nullopt;
    auto e = bigint_to_i64(p);
    if (!e) return std::nullopt;
    auto out = bounded_pow(root, *e);
    if (!out) return std::nullopt;
    return Expr::number(std::move(*out));
}

}  // namespace

std::pair<mpz_class, mpz_class> split_perfect_power(mpz_class x, unsigned long q) {
    mpz_class a = 1, dq, s;
    for (unsigned long d = 2; d < 100000; ++d) {
        if (mpz_cmp_ui(x.get_mpz_t(), d * d) < 0) break;
        // d**q > x once q * (bits of d - 1) reaches the bits of x: no larger d divides either.
        std::uint64_t xbits = mpz_sizeinbase(x.get_mpz_t(), 2);
        std::uint64_t dbits = 64 - std::uint64_t(__builtin_clzl(d));
        std::uint64_t least;
        if (__builtin_mul_overflow(std::uint64_t(q), dbits - 1, &least) || least >= xbits) break;
        mpz_ui_pow_ui(dq.get_mpz_t(), d, q);
        while (mpz_divisible_p(x.get_mpz_t(), dq.get_mpz_t())) {
            mpz_divexact(x.get_mpz_t(), x.get_mpz_t(), dq.get_mpz_t());
            a *= d;
        }
    }
    if (mpz_root(s.get_mpz_t(), x.get_mpz_t(), q) != 0) {
        a *= s;
        x = 1;
    }
    return {a, x};
}

std::optional<Expr> rational_pow_exact(const Rational& base, const Rational& exponent) {
    const mpz_class& p = exponent.get_num();
    const mpz_class& q = exponent.get_den();
    int base_sign = sgn(base);
    if (q == 1) {
        // Integer exponent.
        auto e = bigint_to_i64(p);
        if (!e) return std::nullopt;
        if (base_sign == 0) return *e > 0 ? Expr::integer(0) : Expr::zoo();
        auto r = bounded_pow(base, *e);
        if (!r) return std::nullopt;
        return Expr::number(std::move(*r));
    }
    // Fractional exponent.
    if (base_sign == 0) return sgn(p) > 0 ? Expr::integer(0) : Expr::zoo();
    if (base_sign < 0) return std::nullopt;  // no real root is taken
    if (!mpz_fits_ulong_p(q.get_mpz_t()) || q >= mpz_class(1) << 32) return std::nullopt;
    unsigned long qn = q.get_ui();
    if (too_large_for_trial(base)) return large_root_exact(base, p, qn);
    // 0 < r < q, p = k*q + r.
    mpz_class k, r;
    mpz_fdiv_qr(k.get_mpz_t(), r.get_mpz_t(), p.get_mpz_t(), q.get_mpz_t());
    auto k64 = bigint_to_i64(k);
    if (!k64) return std::nullopt;
    auto c = bounded_pow(base, *k64);
    if (!c) return std::nullopt;
    Rational coeff = std::move(*c);
    auto [an, bn] = split_perfect_power(base.get_num(), qn);
    auto [ad, bd] = split_perfect_power(base.get_den(), qn);
    unsigned long rn = r.get_ui();
    mpz_class an_r, ad_r;
    mpz_pow_ui(an_r.get_mpz_t(), an.get_mpz_t(), rn);
    mpz_pow_ui(ad_r.get_mpz_t(), ad.get_mpz_t(), rn);
    coeff *= Rational(an_r, ad_r);
    coeff.canonicalize();
    // The root factors, as nodes: their bases are free of q-th powers already.
    std::vector<Expr> roots;
    Rational root_exp(r, q);
    if (bn != 1) roots.push_back(pow_node(Expr::number(Rational(bn)), Expr::number(root_exp)));
    if (bd != 1) roots.push_back(pow_node(Expr::number(Rational(bd)), Expr::number(-root_exp)));
    if (roots.empty()) return Expr::number(std::move(coeff));
    Expr f = roots.size() == 1 ? std::move(roots[0]) : mul_node(std::move(roots));
    return coeff_times_term(coeff, f);
}

Expr make_pow(Expr base, Expr exponent) {
    // 1. Undefined operands, the exponents 0 and 1, the bases 1, E and zoo.
    if (base.is(ExprKind::Nan) || exponent.is(ExprKind::Nan)) return Expr::nan();
    if (exponent.is_num(0)) return Expr::integer(1);
    if (exponent.is_num(1)) return base;
    if (base.is_num(1)) return Expr::integer(1);
    if (base.is(ExprKind::E)) return make_func(FuncKind::Exp, std::move(exponent));
    if (base.is(ExprKind::Zoo)) {
        if (!exponent.is(ExprKind::Num)) return Expr::nan();
        return sgn(exponent.num()) > 0 ? Expr::zoo() : Expr::integer(0);
    }
    // 2. A symbolic exponent stays.
    if (!exponent.is(ExprKind::Num)) return pow_node(std::move(base), std::move(exponent));
    // 3. A number exponent n.
    const Rational& n = exponent.num();
    // 8.1 Abs(u)**even is u**even.
    if (base.is_func(FuncKind::Abs) && is_even_integer(exponent)) return make_pow(base.arg(), std::move(exponent));
    // 8.2 sqrt(b**(2m)) is Abs(b)**m for a b with symbols.
    if (base.is(ExprKind::Pow) && n == Rational(1, 2) && is_even_integer(base.exponent()) &&
        sgn(base.exponent().num()) > 0 && !is_symbol_free(base.base())) {
        return make_pow(make_func(FuncKind::Abs, base.base()), Expr::number(base.exponent().num() / 2));
    }
    // 8.3 Numbers fold exactly where they can.
    if (base.is(ExprKind::Num)) {
        if (auto r = rational_pow_exact(base.num(), n)) return std::move(*r);
        if (sgn(base.num()) == 0) return sgn(n) < 0 ? Expr::zoo() : Expr::integer(0);
    }
    // 8.4 Integer powers of exp, of powers and of products.
    if (is_integer(n)) {
        if (base.is_func(FuncKind::Exp)) return make_func(FuncKind::Exp, expr_mul(base.arg(), std::move(exponent)));
        if (base.is(ExprKind::Pow)) return make_pow(base.base(), expr_mul(base.exponent(), std::move(exponent)));
        if (base.is(ExprKind::Mul)) {
            std::vector<Expr> factors;
            factors.reserve(base.items().size());
            for (const Expr& f : base.items()) factors.push_back(make_pow(f, exponent));
            return mul_factors(std::move(factors));
        }
    }
    // 8.5 Otherwise the node; powers of sums are never expanded here.
    return pow_node(std::move(base), std::move(exponent));
}

Expr make_sqrt(Expr e) { return make_pow(std::move(e), Expr::number(rational_from_ints(1, 2))); }

}  // namespace qn
