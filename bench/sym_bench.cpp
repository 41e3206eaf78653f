// The symbolic layer's constructors and printer on long sums and products: 200 mixed terms
// collected into one sum, 200 factors multiplied into one product, each built and printed; the
// square-free decomposition of a degree-30 polynomial, and (x + y + 1)**20 multiplied out; and
// formulas of huge exact numbers and nested square roots read and printed as `qn-cli formula` does.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "qn/py/sym_formula.h"
#include "qn/sym/expr.h"
#include "qn/sym/algebra.h"
#include "qn/sym/functions.h"
#include "qn/sym/poly.h"
#include "qn/sym/powers.h"
#include "qn/sym/sums_products.h"
#include "qn/sym/text.h"

namespace {

using namespace qn;

constexpr int kItems = 200;

Expr num(long n, unsigned long d = 1) { return Expr::number(rational_from_ints(n, d)); }

// Terms of several shapes over a few symbols, with repeats so that like terms collect.
std::vector<Expr> mixed_terms() {
    const Expr syms[] = {Expr::symbol("x"), Expr::symbol("y"), Expr::symbol("z"), Expr::symbol("t")};
    std::vector<Expr> terms;
    for (int i = 0; i < kItems; ++i) {
        const Expr& s = syms[i % 4];
        switch (i % 5) {
            case 0: terms.push_back(num(i + 1, 3)); break;
            case 1: terms.push_back(expr_mul(num(i % 7 - 3), make_pow(s, num(i % 6 + 1)))); break;
            case 2: terms.push_back(make_func(FuncKind(i % 12), expr_mul(num(i % 9 + 1), s))); break;
            case 3: terms.push_back(expr_mul(s, syms[(i + 1) % 4])); break;
            default: terms.push_back(make_pow(add_terms({s, num(i % 4 + 1)}), num(-1, i % 3 + 2))); break;
        }
    }
    return terms;
}

// Factors: powers of symbols that merge, numbers, roots, functions and sums.
std::vector<Expr> mixed_factors() {
    const Expr syms[] = {Expr::symbol("x"), Expr::symbol("y"), Expr::symbol("z"), Expr::symbol("t")};
    std::vector<Expr> factors;
    for (int i = 0; i < kItems; ++i) {
        const Expr& s = syms[i % 4];
        switch (i % 5) {
            case 0: factors.push_back(num(i % 5 + 2, i % 3 + 1)); break;
            case 1: factors.push_back(make_pow(s, num(i % 3 == 0 ? -1 : 1, 2))); break;
            case 2: factors.push_back(make_func(FuncKind(i % 14), s)); break;
            case 3: factors.push_back(make_sqrt(num(i % 11 + 2))); break;
            default: factors.push_back(add_terms({s, num(i % 50)})); break;
        }
    }
    return factors;
}

void BM_SumOf200Terms(benchmark::State& state) {
    const std::vector<Expr> terms = mixed_terms();
    for (auto _ : state) {
        Expr sum = add_terms(terms);
        std::string text = expr_to_text(sum);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_SumOf200Terms)->Unit(benchmark::kMicrosecond);

void BM_ProductOf200Factors(benchmark::State& state) {
    const std::vector<Expr> factors = mixed_factors();
    for (auto _ : state) {
        Expr product = mul_factors(factors);
        std::string text = expr_to_text(product);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_ProductOf200Factors)->Unit(benchmark::kMicrosecond);

// (x - 1)**4 (x + 2)**6 (2x - 3)**5 (x**2 + 1/3)**3 (x - 5)**9: degree 30, five factors.
Poly degree_30() {
    auto P = [](std::vector<Rational> c) { return make_poly("x", std::move(c)); };
    Poly p = P({1});
    p = poly_mul(p, poly_pow(P({-1, 1}), 4));
    p = poly_mul(p, poly_pow(P({2, 1}), 6));
    p = poly_mul(p, poly_pow(P({-3, 2}), 5));
    p = poly_mul(p, poly_pow(P({Rational(1, 3), 0, 1}), 3));
    p = poly_mul(p, poly_pow(P({-5, 1}), 9));
    return p;
}

void BM_SquareFreeDegree30(benchmark::State& state) {
    const Poly p = degree_30();
    for (auto _ : state) {
        SquareFree s = poly_sqf_list(p);
        if (s.factors.size() != 5) state.SkipWithError("wrong decomposition");
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_SquareFreeDegree30)->Unit(benchmark::kMicrosecond);

void BM_ExpandSumOfThreeToThe20th(benchmark::State& state) {
    const Expr power = make_pow(add_terms({Expr::symbol("x"), Expr::symbol("y"), num(1)}), num(20));
    for (auto _ : state) {
        Expr e = sym_expand(power);
        if (e.items().size() != 231) state.SkipWithError("wrong expansion");
        benchmark::DoNotOptimize(e);
    }
}
BENCHMARK(BM_ExpandSumOfThreeToThe20th)->Unit(benchmark::kMillisecond);

// A is 2**4194304, the largest exact power. Within the 300 characters a formula may multiply or
// take roots of such numbers: each is refused or kept as a node, within about a second.
const std::string kA = "(((2^64)^64)^64)^16";

std::string ten_products() {
    std::string s = kA;
    for (int i = 1; i < 10; ++i) s += "*" + kA;
    return s;
}

void BM_HugeNumberFormula(benchmark::State& state, const std::string& formula) {
    for (auto _ : state) {
        auto e = parse_formula(formula);
        std::string text = e.ok() ? expr_to_text(e.value()) : e.error();
        if (text.size() > 1300000) state.SkipWithError("printed beyond the largest power");
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK_CAPTURE(BM_HugeNumberFormula, the_largest_power, kA)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HugeNumberFormula, ten_products_under_a_root, "sqrt(" + ten_products() + "+1)")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HugeNumberFormula, ten_products, ten_products())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HugeNumberFormula, root_beside_one, "sqrt(" + kA + "+1)")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HugeNumberFormula, root_of_three_times, "sqrt(3*" + kA + ")")->Unit(benchmark::kMillisecond);

// Nested square roots read and written as `qn-cli formula` does, by depth: the time grows with
// the length of the text, not doubling with each level.
std::string nested(const std::string& open, const std::string& inner, int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += inner;
    return s + std::string(std::size_t(depth), ')');
}

void BM_NestedRoots(benchmark::State& state, const std::string& open, const std::string& inner) {
    const std::string formula = nested(open, inner, int(state.range(0)));
    for (auto _ : state) {
        auto e = parse_formula(formula);
        if (!e.ok()) state.SkipWithError(e.error().c_str());
        std::string text = e.ok() ? expr_to_text(e.value()) : std::string();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK_CAPTURE(BM_NestedRoots, around_x, "sqrt(", "x")->Arg(24)->Arg(28)->Arg(40)->Arg(49)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_NestedRoots, one_plus, "sqrt(1+", "x")->Arg(12)->Arg(24)->Arg(26)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_NestedRoots, around_a_huge_number, "sqrt(", "(((2^64)^64)^64)+1")->Arg(12)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
