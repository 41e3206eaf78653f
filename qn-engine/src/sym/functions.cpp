/*
 * Builds function applications in reduced form. make_func settles infinite and undefined
 * arguments, then sends the circular functions to trig, four odd functions to odd_inverse, and
 * treats the others in place. Exact values are tried first, then a minus sign is moved out or
 * dropped where parity allows, and what remains becomes a raw node through func_node.
 * extract_minus_sign decides which of an argument and its negation is kept.
 */
#include "qn/sym/functions.h"

#include "nodes.h"
#include "qn/sym/compare.h"
#include "qn/sym/powers.h"
#include "qn/sym/sums_products.h"

namespace qn {

using sym_detail::func_node;

namespace {

Expr num(std::int64_t n, std::uint64_t d = 1) { return Expr::number(rational_from_ints(n, d)); }

// k with arg = k*pi, in the three shapes pi, c*pi and 0.
std::optional<Rational> pi_coefficient(const Expr& arg) {
    if (arg.is(ExprKind::Pi)) return Rational(1);
    if (arg.is_num(0)) return Rational(0);
    // Relies on a product storing its number in front. (3/4)*pi gives 3/4, while 2*pi*x has three
    // items and gives nothing.
    if (arg.is(ExprKind::Mul) && arg.items().size() == 2 && arg.items()[0].is(ExprKind::Num) &&
        arg.items()[1].is(ExprKind::Pi))
        return arg.items()[0].num();
    return std::nullopt;
}

// Valid only for the kinds handed to with_sign_out, which are the circular ones and those of
// odd_inverse. Exp and Abs would also be reported as odd.
bool is_odd(FuncKind k) { return k != FuncKind::Cos && k != FuncKind::Sec && k != FuncKind::Cosh; }

// f(-n) as f(n) or -f(n) by the function's parity.
Expr with_sign_out(FuncKind kind, Expr n) {
    Expr f = make_func(kind, std::move(n));
    return is_odd(kind) ? expr_neg(std::move(f)) : f;
}

Expr trig(FuncKind kind, Expr arg) {
    if (auto k = pi_coefficient(arg)) {
        auto s = exact_sin_of_pi_multiple(*k);
        // cos(k*pi) equals sin((k + 1/2)*pi), so one table serves both. For k = 1/3 the shifted
        // multiple 5/6 folds to 1/6 and gives 1/2.
        auto c = exact_sin_of_pi_multiple(*k + Rational(1, 2));
        if (s && c) {
            switch (kind) {
                case FuncKind::Sin: return std::move(*s);
                case FuncKind::Cos: return std::move(*c);
                // A zero denominator is caught before the division. For tan(pi/2) the cosine comes
                // out as 0 and the result is zoo.
                case FuncKind::Tan: return c->is_num(0) ? Expr::zoo() : expr_div(std::move(*s), std::move(*c));
                case FuncKind::Sec: return c->is_num(0) ? Expr::zoo() : expr_div(num(1), std::move(*c));
                case FuncKind::Csc: return s->is_num(0) ? Expr::zoo() : expr_div(num(1), std::move(*s));
                // Only Cot is left for the default.
                default: return s->is_num(0) ? Expr::zoo() : expr_div(std::move(*c), std::move(*s));
            }
        }
    }
    if (auto n = extract_minus_sign(arg)) return with_sign_out(kind, std::move(*n));
    return func_node(kind, std::move(arg));
}

// asin, atan, sinh, tanh.
Expr odd_inverse(FuncKind kind, Expr arg) {
    if (arg.is_num(0)) return num(0);
    // Only Atan and Asin have a closed value at 1 and -1, for example asin(-1) = -pi/2. Sinh and
    // Tanh leave v unused and continue to the sign step.
    if (arg.is_num(1) || arg.is_num(-1)) {
        Expr v;
        if (kind == FuncKind::Atan) v = expr_div(Expr::pi(), num(4));
        if (kind == FuncKind::Asin) v = expr_div(Expr::pi(), num(2));
        if (kind == FuncKind::Atan || kind == FuncKind::Asin) return arg.is_num(1) ? v : expr_neg(std::move(v));
    }
    if (auto n = extract_minus_sign(arg)) return with_sign_out(kind, std::move(*n));
    return func_node(kind, std::move(arg));
}

}  // namespace

Expr make_func(FuncKind kind, Expr arg) {
    if (arg.is(ExprKind::Zoo)) return kind == FuncKind::Log || kind == FuncKind::Abs ? Expr::zoo() : Expr::nan();
    if (arg.is(ExprKind::Nan)) return Expr::nan();
    switch (kind) {
        case FuncKind::Sin:
        case FuncKind::Cos:
        case FuncKind::Tan:
        case FuncKind::Sec:
        case FuncKind::Csc:
        case FuncKind::Cot: return trig(kind, std::move(arg));
        case FuncKind::Asin:
        case FuncKind::Atan:
        case FuncKind::Sinh:
        case FuncKind::Tanh: return odd_inverse(kind, std::move(arg));
        case FuncKind::Acos:
            if (arg.is_num(0)) return expr_div(Expr::pi(), num(2));
            if (arg.is_num(1)) return num(0);
            if (arg.is_num(-1)) return Expr::pi();
            return func_node(kind, std::move(arg));
        case FuncKind::Cosh:
            if (arg.is_num(0)) return num(1);
            if (auto n = extract_minus_sign(arg)) return make_func(kind, std::move(*n));
            return func_node(kind, std::move(arg));
        case FuncKind::Exp:
            if (arg.is_num(0)) return num(1);
            if (arg.is_num(1)) return Expr::e();
            // Exp and Log cancel when directly nested. For log(exp(u)) this is the identity for
            // real u.
            if (arg.is_func(FuncKind::Log)) return arg.arg();
            return func_node(kind, std::move(arg));
        case FuncKind::Log:
            if (arg.is_num(1)) return num(0);
            if (arg.is_num(0)) return Expr::zoo();
            if (arg.is(ExprKind::E)) return num(1);
            if (arg.is_func(FuncKind::Exp)) return arg.arg();
            return func_node(kind, std::move(arg));
        case FuncKind::Abs:
            if (arg.is(ExprKind::Num)) return abs_number(arg.num());
            if (auto n = extract_minus_sign(arg)) return make_func(kind, std::move(*n));
            // An even integer power of a real base is never negative, so |x^2| is just x^2. The
            // denominator test keeps out exponents such as 4/3.
            if (arg.is(ExprKind::Pow) && arg.exponent().is(ExprKind::Num) && arg.exponent().num().get_den() == 1 &&
                mpz_even_p(arg.exponent().num().get_num_mpz_t()))
                return arg;
            if (arg.is_func(FuncKind::Abs)) return arg;
            return func_node(kind, std::move(arg));
    }
    return func_node(kind, std::move(arg));
}

std::optional<Expr> exact_sin_of_pi_multiple(const Rational& k) {
    // 1. m = k modulo 2, in [0, 2).
    mpz_class t = k.get_num() / (2 * k.get_den());  // truncates toward zero
    // Since t truncates toward zero, a negative k leaves m in (-2, 0] and needs the extra 2. For k
    // = -7/3, t is -1, m is -1/3 and then 5/3.
    Rational m = k - Rational(2 * t);
    if (sgn(m) < 0) m += 2;
    // 2. Fold into [0, 1/2] with a sign.
    long sign = 1;
    // Half a turn flips the sign, and sin(m*pi) = sin((1 - m)*pi) folds the rest. Continuing from
    // 5/3: the sign is -1, m becomes 2/3 and then 1/3, giving -sqrt(3)/2.
    if (m >= 1) {
        sign = -1;
        m -= 1;
    }
    if (m > Rational(1, 2)) m = 1 - m;
    // 3. The table.
    Expr value;
    if (sgn(m) == 0) value = num(0);
    else if (m == Rational(1, 6)) value = num(1, 2);
    else if (m == Rational(1, 4)) value = mul_factors({make_sqrt(num(2)), make_pow(num(2), num(-1))});
    else if (m == Rational(1, 3)) value = mul_factors({make_sqrt(num(3)), make_pow(num(2), num(-1))});
    else if (m == Rational(1, 2)) value = num(1);
    else return std::nullopt;
    // 5.
    return mul_factors({num(sign), std::move(value)});
}

bool looks_negative(const Expr& e) {
    if (sgn(split_coefficient(e).first) < 0) return true;
    if (e.is(ExprKind::Add)) {
        // The first term that is not a number decides alone. In 3 - x the 3 is passed over and -x
        // makes the sum look negative.
        for (const Expr& t : e.items())
            if (!t.is(ExprKind::Num)) return sgn(split_coefficient(t).first) < 0;
    }
    return false;
}

std::optional<Expr> extract_minus_sign(const Expr& e) {
    if (!looks_negative(e)) return std::nullopt;
    Expr n = expr_neg(e);
    // When e and its negation both look negative, the canonical order breaks the tie and the
    // smaller one stays as it is. Without this, make_func could swap between the two forever.
    if (looks_negative(n) && expr_cmp(n, e) > 0) return std::nullopt;
    return n;
}

}  // namespace qn
