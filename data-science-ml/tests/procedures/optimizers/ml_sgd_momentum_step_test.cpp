/*
 * Checks one SGD update with momentum as whole reply texts, as exact numbers and with the count of
 * steps it took. The figures follow g = grad + weight_decay w, then buf_new = momentum buf + g.
 * The weights move by lr buf_new, or by lr (g + momentum buf_new) when nesterov is truthy. Refused
 * inputs must give the exact error text, which also pins the order of the checks.
 */
#include "procedures/optimizers.h"

#include <limits>
#include <vector>

#include "procedures/procedure_cases.h"
#include "procedures/step_cases.h"
#include "procedures/result_values.h"

namespace dsml {
namespace {

using namespace test;

// Wraps the three scalars as floats, while the vectors and nesterov stay Python values so that a
// case can pass an int flag or a list holding a bool. A case that needs a whole-number lr or
// weight_decay has to call the procedure directly.
qn::PyResult sgd(PyValue w, PyValue grad, PyValue buf, double lr, double momentum, PyValue nesterov, double weight_decay) {
    return ml_sgd_momentum_step(w, grad, buf, F(lr), F(momentum), nesterov, F(weight_decay));
}

TEST(SgdMomentumStep, OneExactStep) {
    // One text covers all three limits, so lr 0, momentum 1 and decay -0.01 must give the same
    // reply. The bounds differ: momentum 0 and decay 0 are accepted, lr 0 is not.
    const std::string range = value_error_text("need lr > 0, 0 <= momentum < 1, weight_decay >= 0");
    // A NaN must be reported as not finite, under the name of its parameter, and not as a breach
    // of the range above.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Nesterov with decay, traced: g = 0.2 + 0.01 * 0.3 = 0.203 and buf_new = 0.9 * 0 + 0.203. The
    // look-ahead step is 0.203 + 0.9 * 0.203 = 0.3857, so w_new = 0.3 - 0.003857 = 0.296143.
    // Without it, w_new = 0.3 - 0.00203 = 0.29797.
    expect_cases({
        {"plain momentum", [] { return sgd(Fl({1, -2}), Fl({0.5, -1}), Fl({0.1, 0.2}), 0.1, 0.9, B(false), 0); },
         "dict {'buf_new': [0.59, -0.82], 'w_new': [0.941, -1.918]}"},
        {"Nesterov with decay", [] { return sgd(Fl({0.3}), Fl({0.2}), Fl({0}), 0.01, 0.9, B(true), 0.01); },
         "dict {'buf_new': [0.203], 'w_new': [0.296143]}"},
        {"the same without Nesterov", [] { return sgd(Fl({0.3}), Fl({0.2}), Fl({0}), 0.01, 0.9, B(false), 0.01); },
         "dict {'buf_new': [0.203], 'w_new': [0.29797]}"},
        {"momentum 0, plain", [] { return sgd(Fl({1}), Fl({0.5}), Fl({3}), 0.1, 0, B(false), 0); },
         "dict {'buf_new': [0.5], 'w_new': [0.95]}"},
        {"momentum 0, Nesterov", [] { return sgd(Fl({1}), Fl({0.5}), Fl({3}), 0.1, 0, B(true), 0); },
         "dict {'buf_new': [0.5], 'w_new': [0.95]}"},
        {"an int 2 as nesterov looks ahead", [] { return sgd(Fl({0.3}), Fl({0.2}), Fl({0}), 0.01, 0.9, I(2), 0.01); },
         "dict {'buf_new': [0.203], 'w_new': [0.296143]}"},
        // Both results scale with the inputs: one that no normal float holds is refused.
        {"buf_new 2.07e-308", [] { return sgd(Fl({1}), Fl({0}), Fl({2.3e-308}), 0.1, 0.9, B(false), 0); },
         "dict {'buf_new': [5e-324], 'w_new': [1.0]}"},
        {"w_new near 1.1e309", [] { return sgd(Fl({1e308}), Fl({-1e308}), Fl({0}), 10, 0.9, B(false), 0); },
         value_error_text("w is outside the range this computation handles")},
        {"lr 0", [] { return sgd(Fl({1}), Fl({0.5}), Fl({0}), 0, 0.9, B(false), 0); }, range},
        {"momentum 1", [] { return sgd(Fl({1}), Fl({0.5}), Fl({0}), 0.1, 1, B(false), 0); }, range},
        {"negative decay", [] { return sgd(Fl({1}), Fl({0.5}), Fl({0}), 0.1, 0.9, B(false), -0.01); }, range},
        {"NaN lr", [&] { return sgd(Fl({1}), Fl({0.5}), Fl({0}), nan, 0.9, B(false), 0); },
         value_error_text("lr must be a finite number")},
        {"vectors before the scalars", [] { return sgd(Fl({1}), Fl({0.5}), Fl({std::numeric_limits<double>::infinity()}), 0, 0.9, B(false), 0); },
         value_error_text("every value in buf must be a finite number")},
        {"a bool in grad", [] { return sgd(Fl({1}), L({B(true)}), Fl({0}), 0.1, 0.9, B(false), 0); },
         value_error_text("every value in grad must be a finite number")},
        {"lengths 2, 2 and 3", [] { return sgd(Fl({1, 2}), Fl({0.5, 1}), Fl({0, 0, 0}), 0.1, 0.9, B(false), 0); },
         value_error_text("the vectors (w, grad, buf) must have the same length")},
    });
}

// Exact references in fractions, tidied to 12 digits (reference_values.py).
TEST(SgdMomentumStep, AgreesWithTheExactReference) {
    // The fields follow the argument order of sgd, then the two expected lists. The rows are
    // filled by position, so a reordered field would silently take another's numbers.
    struct Row {
        std::vector<double> w, grad, buf;
        double lr, momentum;
        bool nesterov;
        double weight_decay;
        std::vector<double> buf_new, w_new;
    };
    // First row: g = -0.519 + 0.01 * -0.213 = -0.52113, buf_new = 0.5 * -0.411 - 0.52113 =
    // -0.72663, and w_new = -0.213 + 0.0072663 = -0.2057337. Where nesterov is true the momentum
    // is 0, so the look-ahead term vanishes and w_new is the plain one.
    const Row rows[] = {
        {{-0.213}, {-0.519}, {-0.411}, 0.01, 0.5, false, 0.01, {-0.72663}, {-0.2057337}},
        {{2.909, -1.341}, {-0.09, -0.116}, {0.15, -0.454}, 0.5, 0.0, true, 0.01, {-0.06091, -0.12941}, {2.939455, -1.276295}},
        {{0.586, -0.394, 2.295}, {-0.317, -0.477, -0.678}, {-0.664, -0.62, 0.077}, 0.5, 0.9, false, 0.1,
         {-0.856, -1.0744, -0.3792}, {1.014, 0.1432, 2.4846}},
        {{-1.506, 0.349}, {-0.574, -0.54}, {-0.621, 0.587}, 0.1, 0.0, true, 0.01, {-0.58906, -0.53651}, {-1.447094, 0.402651}},
        {{-1.346, 0.223, 0.855}, {0.603, 0.537, -0.624}, {0.071, 0.298, -0.028}, 0.5, 0.5, false, 0.0,
         {0.6385, 0.686, -0.638}, {-1.66525, -0.12, 1.174}},
    };
    auto list = [](const std::vector<double>& xs) {
        qn::ValueVec items;
        for (double x : xs) items.push_back(F(x));
        return qn::new_list(std::move(items));
    };
    // The lists are compared with ==, without a tolerance, so each result must be the very double
    // its literal denotes, and the lengths must match too.
    for (const Row& r : rows) {
        const qn::PyResult got = sgd(list(r.w), list(r.grad), list(r.buf), r.lr, r.momentum, B(r.nesterov), r.weight_decay);
        EXPECT_EQ(output_numbers(got, "buf_new"), r.buf_new);
        EXPECT_EQ(output_numbers(got, "w_new"), r.w_new);
    }
}

// Entries far apart in size, negative zero, whole-number parameters (one beyond 64 bits),
// with the steps their operations take: two more per entry looking ahead.
TEST(SgdMomentumStep, ExtremeMagnitudesAndTheirSteps) {
    // Entry i of w, grad and buf belong together, so the three lists must keep one length and
    // order. Three of the cases below share them.
    const PyValue w = Fl({1e300, -1e-300, 5e-324, -0.0, 3});
    const PyValue grad = Fl({-1e300, 1e-300, 0.1, 0.0, -2e-320});
    const PyValue buf = Fl({1e-20, 1e300, -5e-324, -0.0, 0.5});
    // The step count is part of the expected text, so a change in the work done fails here even
    // when the numbers hold. Looking ahead on five entries costs 5 * 2 = 10 more: 45 becomes 55.
    // The entry that starts as -0.0 is expected back as 0.0.
    expect_step_cases({
        {"plain", [&] { return ml_sgd_momentum_step(w, grad, buf, F(0.01), F(0.9), B(false), F(0.01)); },
         "dict {'buf_new': [-9.9e+299, 9e+299, 0.1, 0.0, 0.48], 'w_new': [1.0099e+300, -9e+297, -0.001, 0.0, 2.9952]} in 45 steps"},
        {"looking ahead", [&] { return ml_sgd_momentum_step(w, grad, buf, F(0.01), F(0.9), B(true), F(0.01)); },
         "dict {'buf_new': [-9.9e+299, 9e+299, 0.1, 0.0, 0.48], 'w_new': [1.01881e+300, -8.1e+297, -0.0019, 0.0, 2.99538]} in 55 steps"},
        {"whole-number rate and decay",
         [&] { return ml_sgd_momentum_step(Fl({0.5, -0.25}), Fl({0.1, 3}), Fl({1, -1}), I(3), I(0), B(true), Big("100000000000000000000000")); },
         "dict {'buf_new': [5e+22, -2.5e+22], 'w_new': [-1.5e+23, 7.5e+22]} in 27 steps"},
        // w_new[2] is 5e-324 less a step near 2.5e-625: below the normal floats, marked as the
        // least subnormal, which the reply shows as 0 beside the normal entries.
        {"tiny rate and momentum", [&] { return ml_sgd_momentum_step(w, grad, buf, F(5e-324), F(1e-300), B(true), F(0)); },
         "dict {'buf_new': [-1e+300, 1.0, 0.1, 0.0, 5e-301], 'w_new': [1e+300, -1e-300, 5e-324, 0.0, 3.0]} in 55 steps"},
        {"tiny rate and momentum, normal results",
         [] { return ml_sgd_momentum_step(Fl({1e300, -1e-300, 0.0, 3}), Fl({-1e300, 1e-300, 0.0, -2e-320}),
                                          Fl({1e-20, 1e300, -0.0, 0.5}), F(5e-324), F(1e-300), B(true), F(0)); },
         "dict {'buf_new': [-1e+300, 1.0, 0.0, 5e-301], 'w_new': [1e+300, -1e-300, 0.0, 3.0]} in 45 steps"},
    });
}

}  // namespace
}  // namespace dsml
