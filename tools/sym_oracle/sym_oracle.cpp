// Prints seeded random expressions built through the canonical constructors, one a line:
// the construction (a prefix form), the expression's text and its value at fixed points
// (x = 5/8, y = 11/8, z = -7/8, t = 9/4), tab-separated. A developer's tool: its output feeds
// qn-engine/tests/sym/oracle_cases.py, which checks it and writes the test table.
//
//   sym_oracle [count] [seed]
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "qn/base/number_text.h"
#include "qn/sym/evalf.h"
#include "qn/sym/functions.h"
#include "qn/sym/powers.h"
#include "qn/sym/sums_products.h"
#include "qn/sym/text.h"
#include "oracle_points.h"

namespace {

using namespace qn;

// One expression in two shapes: `form` records the constructor calls as requested, `e` is what
// those constructors returned.
struct Built {
    std::string form;
    Expr e;
};

// Draws random expressions from a single generator. Each draw advances rng_, so adding, removing
// or moving one changes the expressions that follow it.
class Sampler {
public:
    explicit Sampler(unsigned seed) : rng_(seed) {}

    // Every nested call gets a smaller depth, so the recursion ends at an atom; above depth 0 a
    // quarter of the calls stop early as well. Of the seven equally likely picks two make a sum,
    // and the others make one kind of node each.
    Built expr(int depth) {
        if (depth == 0 || chance(0.25)) return atom();
        switch (pick(7)) {
            case 0:
            case 1: {
                std::vector<Built> items;
                // n is drawn once, in the initialiser, giving 2 to 4 terms; the product below
                // takes 2 or 3 factors.
                for (int i = 0, n = 2 + pick(3); i < n; ++i) items.push_back(expr(depth - 1));
                return list("add", items, add_terms);
            }
            case 2: {
                std::vector<Built> items;
                for (int i = 0, n = 2 + pick(2); i < n; ++i) items.push_back(expr(depth - 1));
                return list("mul", items, mul_factors);
            }
            case 3: {
                // The initialisers run left to right, so the base's draws come before the
                // exponent's.
                Built b = expr(depth - 1), x = exponent(depth - 1);
                return {"(pow " + b.form + " " + x.form + ")", make_pow(b.e, x.e)};
            }
            case 4: {
                Built a = expr(depth - 1), b = expr(depth - 1);
                return {"(div " + a.form + " " + b.form + ")", expr_div(a.e, b.e)};
            }
            case 5: {
                Built a = expr(depth - 1);
                return {"(neg " + a.form + ")", expr_neg(a.e)};
            }
            default: {
                // The cast needs the FuncKind values to run from 0 to kFuncKindCount - 1 without
                // gaps.
                auto k = FuncKind(pick(kFuncKindCount));
                Built a = chance(0.3) ? pi_multiple() : expr(depth - 1);
                return {"(" + std::string(func_name(k)) + " " + a.form + ")", make_func(k, a.e)};
            }
        }
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

    Built number(long n, unsigned long d) {
        Rational r = rational_from_ints(n, d);
        return {r.get_str(), Expr::number(r)};
    }

    Built atom() {
        static const char* names[] = {"x", "y", "z", "t"};
        switch (pick(6)) {
            case 0:
            case 1:
            case 2: {
                const char* n = names[pick(4)];
                return {n, Expr::symbol(n)};
            }
            case 3: return chance(0.5) ? Built{"pi", Expr::pi()} : Built{"E", Expr::e()};
            default: {
                // The repeated 1 makes whole numbers more frequent. Numerators run from -4 to 4: a
                // pick of 7 over dens[3] gives 3/2.
                static const long dens[] = {1, 1, 1, 2, 3, 4, 6};
                return number(pick(9) - 4, dens[pick(7)]);
            }
        }
    }

    // Four times in five the exponent is a small fixed rational, including 0 and 1; otherwise it
    // is a whole subexpression.
    Built exponent(int depth) {
        static const long nums[][2] = {{2, 1}, {3, 1}, {-1, 1}, {-2, 1}, {1, 2}, {-1, 2}, {1, 3}, {3, 2}, {2, 3}, {0, 1}, {1, 1}, {4, 1}};
        if (chance(0.8)) {
            auto [n, d] = nums[pick(12)];
            return number(n, d);
        }
        return expr(depth);
    }

    // A rational multiple of pi as a function's argument: a pick of 7 gives -5, and with dens[5]
    // the result is -5/6 times pi. Zero is possible too.
    Built pi_multiple() {
        static const long dens[] = {1, 2, 3, 4, 5, 6, 12};
        Built k = number(pick(25) - 12, dens[pick(7)]);
        return {"(mul " + k.form + " pi)", mul_factors({k.e, Expr::pi()})};
    }

    // The text lists the items in the order they were drawn, whatever order `build` gives them in
    // its result.
    template <class F>
    Built list(const char* head, const std::vector<Built>& items, F build) {
        std::string form = std::string("(") + head;
        std::vector<Expr> es;
        for (const Built& b : items) {
            form += " " + b.form;
            es.push_back(b.e);
        }
        return {form + ")", build(es)};
    }

    std::mt19937 rng_;
};

}  // namespace

int main(int argc, char** argv) {
    // atoi turns a count that is not a number into 0, and then nothing is printed.
    int count = argc > 1 ? std::atoi(argv[1]) : 400;
    unsigned seed = argc > 2 ? unsigned(std::atoi(argv[2])) : 20261214u;
    Sampler sampler(seed);
    for (int i = 0; i < count; ++i) {
        Built b = sampler.expr(3);
        auto v = expr_evalf(b.e, symtest::oracle_point);
        // A failed evaluation still fills the third column: the kind of failure stands where the
        // number would.
        std::string value = v.ok() ? float_repr(v.value()) : v.error() == EvalFailure::Domain ? "Domain" : "Undefined";
        std::printf("%s\t%s\t%s\n", b.form.c_str(), expr_to_text(b.e).c_str(), value.c_str());
    }
}
