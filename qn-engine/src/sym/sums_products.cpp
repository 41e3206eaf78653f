/*
 * Puts sums and products into canonical form. A sum is split into numbers and rests, and the
 * numbers of equal rests are added; a product collects the exponents of equal bases and rebuilds
 * each power with make_pow. The two sides call each other, since collected exponents form a sum
 * and a number times a sum is distributed over its terms. Operands must already be canonical,
 * because flattening opens just one level. The small helpers at the end reduce to add_terms and
 * mul_factors.
 */
#include "qn/sym/sums_products.h"

#include <algorithm>
#include <map>

#include "nodes.h"
#include "qn/sym/compare.h"
#include "qn/sym/functions.h"
#include "qn/sym/powers.h"

namespace qn {

using sym_detail::add_node;
using sym_detail::canonical_sort;
using sym_detail::mul_node;

namespace {

// Items of nested sums (products) in place of the nested node; one level suffices because
// a canonical sum (product) never holds another.
std::vector<Expr> flatten(std::vector<Expr> items, ExprKind kind) {
    if (std::none_of(items.begin(), items.end(), [&](const Expr& e) { return e.is(kind); })) return items;
    std::vector<Expr> flat;
    flat.reserve(items.size());
    for (Expr& e : items) {
        if (e.is(kind)) flat.insert(flat.end(), e.items().begin(), e.items().end());
        else flat.push_back(std::move(e));
    }
    return flat;
}

bool any_of_kind(const std::vector<Expr>& items, ExprKind kind) {
    return std::any_of(items.begin(), items.end(), [&](const Expr& e) { return e.is(kind); });
}

}  // namespace

Expr add_terms(std::vector<Expr> terms) {
    // 1. Flatten.
    std::vector<Expr> items = flatten(std::move(terms), ExprKind::Add);
    // 2. Undefined operands decide.
    if (any_of_kind(items, ExprKind::Nan)) return Expr::nan();
    // Two infinities may cancel, so their sum is undefined, while a single one absorbs the other
    // terms.
    auto zoos = std::count_if(items.begin(), items.end(), [](const Expr& e) { return e.is(ExprKind::Zoo); });
    if (zoos >= 2) return Expr::nan();
    if (zoos == 1) return Expr::zoo();
    // 3. Collect like terms by their rest.
    Rational constant = 0;
    std::map<Expr, Rational, ExprLess> collected;
    for (const Expr& item : items) {
        if (item.is(ExprKind::Num)) {
            constant += item.num();
            continue;
        }
        // 2*x and 3*x both have the rest x, so their coefficients meet under one key and add up to
        // 5.
        auto [c, rest] = split_coefficient(item);
        auto it = collected.find(rest);
        if (it != collected.end()) it->second += c;
        else collected.emplace(std::move(rest), std::move(c));
    }
    // 4. Rebuild the terms, the constant in front.
    std::vector<Expr> out;
    out.reserve(collected.size() + 1);
    if (sgn(constant) != 0) out.push_back(Expr::number(std::move(constant)));
    // Coefficients that cancelled, as in x - x, leave no term behind.
    for (const auto& [rest, c] : collected)
        if (sgn(c) != 0) out.push_back(coeff_times_term(c, rest));
    // 5. Assemble.
    if (out.empty()) return Expr::integer(0);
    if (out.size() == 1) return std::move(out[0]);
    canonical_sort(out);
    return add_node(std::move(out));
}

// Relies on a canonical product holding its number in front: 2*x gives {2, x} and 2*x*y gives {2,
// x*y}. The remaining factors keep their order, so they need no new sort.
std::pair<Rational, Expr> split_coefficient(const Expr& t) {
    if (t.is(ExprKind::Num)) return {t.num(), Expr::integer(1)};
    if (t.is(ExprKind::Mul) && t.items()[0].is(ExprKind::Num)) {
        auto f = t.items();
        if (f.size() == 2) return {f[0].num(), f[1]};
        return {f[0].num(), mul_node(std::vector<Expr>(f.begin() + 1, f.end()))};
    }
    return {Rational(1), t};
}

// Apart from 1, t must carry no number of its own: c is put in front of the factors without
// merging, and two numbers in one product would break the canonical form.
Expr coeff_times_term(const Rational& c, const Expr& t) {
    if (sgn(c) == 0) return Expr::integer(0);
    if (expr_is_one(t)) return Expr::number(c);
    if (c == 1) return t;
    // 2*(x + 3) becomes 2*x + 6; mul_factors folds c into the coefficient each part already has.
    if (t.is(ExprKind::Add)) {
        std::vector<Expr> terms;
        terms.reserve(t.items().size());
        for (const Expr& u : t.items()) terms.push_back(mul_factors({Expr::number(c), u}));
        return add_terms(std::move(terms));
    }
    std::vector<Expr> factors{Expr::number(c)};
    if (t.is(ExprKind::Mul)) factors.insert(factors.end(), t.items().begin(), t.items().end());
    else factors.push_back(t);
    return mul_node(std::move(factors));
}

Expr mul_factors(std::vector<Expr> factors) {
    // 1. Flatten.
    std::vector<Expr> items = flatten(std::move(factors), ExprKind::Mul);
    // 2. Undefined operands and zero decide.
    if (any_of_kind(items, ExprKind::Nan)) return Expr::nan();
    // Zero times infinity is undefined, so zeros are looked for before an infinity may decide the
    // product.
    bool has_zero = std::any_of(items.begin(), items.end(), [](const Expr& e) { return e.is_num(0); });
    if (any_of_kind(items, ExprKind::Zoo)) return has_zero ? Expr::nan() : Expr::zoo();
    if (has_zero) return Expr::integer(0);
    // 3. Collect the exponents of each base; exp(x) counts as E**x.
    Rational coeff = 1;
    std::map<Expr, std::vector<Expr>, ExprLess> collected;
    auto collect = [&](const Expr& base, const Expr& exponent) {
        auto it = collected.find(base);
        if (it != collected.end()) it->second.push_back(exponent);
        else collected.emplace(base, std::vector<Expr>{exponent});
    };
    for (const Expr& item : items) {
        if (item.is(ExprKind::Num)) coeff *= item.num();
        else if (item.is(ExprKind::Pow)) collect(item.base(), item.exponent());
        else if (item.is_func(FuncKind::Exp)) collect(Expr::e(), item.arg());
        else collect(item, Expr::integer(1));
    }
    // 4. One power per base, rebuilt.
    std::vector<Expr> out;
    out.reserve(collected.size());
    // Adding exponents can change the kind of the result: sqrt(2)*sqrt(2) folds to the number 2,
    // and three such roots give 2*sqrt(2), a product whose number has to move into coeff.
    for (auto& [base, exponents] : collected) {
        Expr p = exponents.size() == 1 ? make_pow(base, std::move(exponents[0]))
                                       : make_pow(base, add_terms(std::move(exponents)));
        switch (p.kind()) {
            case ExprKind::Num: coeff *= p.num(); break;
            case ExprKind::Mul:
                for (const Expr& f : p.items()) {
                    if (f.is(ExprKind::Num)) coeff *= f.num();
                    else out.push_back(f);
                }
                break;
            case ExprKind::Zoo: return Expr::zoo();
            default: out.push_back(std::move(p));
        }
    }
    // 5. Assemble.
    if (sgn(coeff) == 0) return Expr::integer(0);
    if (out.empty()) return Expr::number(std::move(coeff));
    if (out.size() == 1 && coeff == 1) return std::move(out[0]);
    // 2*(x + 1) becomes 2*x + 2, while 2*y*(x + 1) stays a product.
    if (out.size() == 1 && out[0].is(ExprKind::Add)) return coeff_times_term(coeff, out[0]);  // distributed
    canonical_sort(out);
    // Inserted after the sort so that the number comes first, where split_coefficient looks for
    // it.
    if (coeff != 1) out.insert(out.begin(), Expr::number(std::move(coeff)));
    return mul_node(std::move(out));
}

Expr expr_mul(Expr a, Expr b) { return mul_factors({std::move(a), std::move(b)}); }

Expr expr_neg(Expr a) { return mul_factors({Expr::integer(-1), std::move(a)}); }

// A zero divisor turns into zoo through the power -1, so 1/0 is zoo and 0/0 is nan.
Expr expr_div(Expr a, Expr b) { return mul_factors({std::move(a), make_pow(std::move(b), Expr::integer(-1))}); }

std::optional<Expr> poly_term(const Rational& c, const Expr& g, std::uint64_t degree) {
    if (sgn(c) == 0) return std::nullopt;
    // The denominator starts as 1, so setting the numerator alone gives a reduced whole number.
    Rational d;
    mpz_set_ui(d.get_num_mpz_t(), static_cast<unsigned long>(degree));
    return mul_factors({Expr::number(c), make_pow(g, Expr::number(std::move(d)))});
}

Expr expr_add(Expr a, Expr b) { return add_terms({std::move(a), std::move(b)}); }

Expr expr_sub(Expr a, Expr b) { return add_terms({std::move(a), expr_neg(std::move(b))}); }

}  // namespace qn
