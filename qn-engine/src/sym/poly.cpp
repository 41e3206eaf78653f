/*
 * Implements dense polynomials in one generator with rational coefficients, where index i holds
 * the coefficient of the i-th power. Results go through make_poly, which trims zeros at the top so
 * that the last entry is the leading coefficient. Division depends on this, and gcd and the
 * square-free routines are built on division. Binary operations take the generator of the first
 * operand and do not compare it with the second.
 */
#include "qn/sym/poly.h"

#include "qn/sym/powers.h"
#include "qn/sym/sums_products.h"

namespace qn {

namespace {

void trim(std::vector<Rational>& c) {
    while (!c.empty() && c.back() == 0) c.pop_back();
}

Poly with_generator_of(const Poly& model, std::vector<Rational> coeffs) {
    return make_poly(model.generator, std::move(coeffs));
}

}  // namespace

Poly make_poly(std::string generator, std::vector<Rational> coeffs) {
    trim(coeffs);
    return Poly{std::move(coeffs), std::move(generator), nullptr};
}

Expr poly_as_expr(const Poly& p) {
    const Expr g = Expr::symbol(p.generator);
    std::vector<Expr> terms;
    // A Poly with symbolic coefficients has no rational ones: its value is in the others.
    if (p.symbolic) {
        for (std::size_t i = 0; i < p.symbolic->size(); ++i)
            terms.push_back(mul_factors({(*p.symbolic)[i], make_pow(g, Expr::integer(long(i)))}));
        return add_terms(std::move(terms));
    }
    for (std::size_t i = 0; i < p.coeffs.size(); ++i)
        if (auto t = poly_term(p.coeffs[i], g, i)) terms.push_back(std::move(*t));
    if (terms.empty()) return Expr::integer(0);
    return add_terms(std::move(terms));
}

std::vector<Rational> poly_all_coeffs(const Poly& p) {
    // Coefficients come out highest power first, and zero yields a single 0 instead of an empty
    // list.
    if (p.is_zero()) return {Rational(0)};
    return {p.coeffs.rbegin(), p.coeffs.rend()};
}

Poly poly_add(const Poly& a, const Poly& b) {
    std::vector<Rational> c(std::max(a.length(), b.length()));
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (i < a.length()) c[i] += a.coeffs[i];
        if (i < b.length()) c[i] += b.coeffs[i];
    }
    return with_generator_of(a, std::move(c));
}

Poly poly_neg(const Poly& a) {
    std::vector<Rational> c = a.coeffs;
    for (Rational& x : c) x = -x;
    return with_generator_of(a, std::move(c));
}

Poly poly_mul(const Poly& a, const Poly& b) {
    // Besides saving work, this keeps the length below from wrapping around when both lists are
    // empty.
    if (a.is_zero() || b.is_zero()) return with_generator_of(a, {});
    std::vector<Rational> c(a.length() + b.length() - 1);
    for (std::size_t i = 0; i < a.length(); ++i)
        for (std::size_t j = 0; j < b.length(); ++j) c[i + j] += a.coeffs[i] * b.coeffs[j];
    return with_generator_of(a, std::move(c));
}

Poly poly_pow(const Poly& p, std::uint32_t n) {
    // Starting from 1 makes the zeroth power 1, even for the zero polynomial.
    Poly result = with_generator_of(p, {Rational(1)});
    for (std::uint32_t k = 0; k < n; ++k) result = poly_mul(result, p);
    return result;
}

Poly poly_monic(const Poly& p) {
    if (p.is_zero()) return p;
    const Rational r = 1 / p.coeffs.back();
    std::vector<Rational> c = p.coeffs;
    for (Rational& x : c) x *= r;
    return with_generator_of(p, std::move(c));
}

Poly poly_diff(const Poly& p) {
    std::vector<Rational> c;
    for (std::size_t i = 1; i < p.length(); ++i) c.push_back(Rational(mpz_class(i)) * p.coeffs[i]);
    return with_generator_of(p, std::move(c));
}

Poly poly_integrate(const Poly& p) {
    // The constant of integration is 0: [1, 2] becomes [0, 1, 1].
    std::vector<Rational> c{Rational(0)};
    for (std::size_t i = 0; i < p.length(); ++i) c.push_back(p.coeffs[i] / Rational(mpz_class(i + 1)));
    return with_generator_of(p, std::move(c));
}

std::pair<Poly, Poly> poly_divmod(const Poly& a, const Poly& b) {
    // b must not be zero, since its leading coefficient is read and divided by.
    const std::size_t m = b.length();
    if (a.length() < m) return {with_generator_of(a, {}), a};
    const Rational& lead = b.coeffs[m - 1];
    std::vector<Rational> r = a.coeffs;
    std::vector<Rational> q(a.length() - m + 1);
    // Long division from the top; the test before the decrement lets the unsigned k reach 0. For
    // x^2 - 1 by x - 1, k = 1 and k = 0 both give c = 1, so the quotient is x + 1 with remainder
    // 0.
    for (std::size_t k = a.length() - m + 1; k-- > 0;) {
        const Rational c = r[k + m - 1] / lead;
        // Exact arithmetic makes r[k + m - 1] exactly 0 here. After trimming, the remainder is
        // shorter than b, which is what ends the loop in poly_gcd.
        for (std::size_t j = 0; j < m; ++j) r[k + j] -= c * b.coeffs[j];
        q[k] = c;
    }
    return {with_generator_of(a, std::move(q)), with_generator_of(a, std::move(r))};
}

Poly poly_gcd(const Poly& a, const Poly& b) {
    Poly u = a, v = b;
    while (!v.is_zero()) {
        Poly r = poly_divmod(u, v).second;
        u = std::move(v);
        v = std::move(r);
    }
    // A gcd is fixed only up to a constant factor; making it monic gives one answer.
    return poly_monic(u);
}

Poly poly_sqf_part(const Poly& p) {
    if (p.length() < 2) return poly_monic(p);
    // The gcd with the derivative holds each repeated factor one time fewer than p does, so the
    // quotient keeps each once: (x-1)^2 becomes x - 1.
    return poly_monic(poly_divmod(p, poly_gcd(p, poly_diff(p))).first);
}

SquareFree poly_sqf_list(const Poly& p) {
    if (p.is_zero()) return {Rational(0), {}};
    if (p.length() == 1) return {p.coeffs[0], {}};
    // The leading coefficient is kept apart because the factors are monic.
    SquareFree out{p.coeffs.back(), {}};
    const Poly f = poly_monic(p);
    const Poly f1 = poly_diff(f);
    const Poly g = poly_gcd(f, f1);
    Poly b = poly_divmod(f, g).first;
    Poly w = poly_divmod(f1, g).first;
    Poly d = poly_add(w, poly_neg(poly_diff(b)));
    // Yun's algorithm: round i splits off the factors of multiplicity i. For (x-1)^2*(x+2), b
    // starts as (x-1)(x+2) and d as x + 2, so round 1 yields x + 2. Then b is x - 1 and d is 0, so
    // round 2 yields x - 1 and b becomes constant.
    for (std::uint64_t i = 1; b.length() >= 2; ++i) {
        Poly a = poly_gcd(b, d);
        // A constant gcd means that no factor has multiplicity i.
        if (a.length() >= 2) out.factors.emplace_back(a, i);
        b = poly_divmod(b, a).first;
        w = poly_divmod(d, a).first;
        d = poly_add(w, poly_neg(poly_diff(b)));
    }
    return out;
}

}  // namespace qn
