/*
 * Checks one Adam update, from plain arithmetic to values whose intermediates leave the range of a
 * double. Most cases call the procedure directly through a helper with default hyperparameters and
 * compare the printed result or the error text. A table of reference rows runs Adam and its
 * weight-decay variant through the same loop and compares only the new parameters, within a
 * tolerance. The last tests send JSON requests through the engine, where a division by zero must
 * come back as an INVALID_INPUT reply.
 */
#include "procedures/optimizers.h"

#include <limits>
#include <vector>

#include "procedures/procedure_cases.h"
#include "procedures/result_values.h"
#include "qn/engine/compute_json.h"
#include "qn/py/value.h"

namespace dsml {
namespace {

using namespace test;

const double kInf = std::numeric_limits<double>::infinity();
// NaN as lr must give the finite-number message, not the range message, so finiteness has to be
// tested first.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The vectors and t stay PyValue so that cases can pass wrong kinds, such as a bool element or a
// float t; the scalars are plain doubles and are wrapped here.
qn::PyResult adam(PyValue w, PyValue grad, PyValue m, PyValue v, PyValue t, double lr = 0.001, double beta1 = 0.9,
              double beta2 = 0.999, double eps = 1e-8) {
    // The last slot is where ml_adamw_step takes its weight decay; plain Adam gets None there.
    return ml_adam_step(w, grad, m, v, t, F(lr), F(beta1), F(beta2), F(eps), qn::py_none());
}

// In the first case m_new is 0.1 * 0.5 = 0.05 and v_new is 0.001 * 0.25 = 0.00025. Dividing by 1 -
// beta1 and 1 - beta2 restores 0.5 and 0.25, so the step is 0.001 * 0.5 / (0.5 + 1e-8) and w
// becomes 0.99900000002.
TEST(AdamStep, OneBiasCorrectedStep) {
    // One message covers four bounds. The betas may be 0 but not 1: at 1 the correction 1 - beta^t
    // would be 0 and the moments would be divided by it.
    const std::string range = value_error_text("need lr > 0, 0 <= beta1, beta2 < 1, eps >= 0");
    expect_cases({
        {"first step from zero moments", [] { return adam(Fl({1, -2}), Fl({0.5, -1}), Fl({0, 0}), Fl({0, 0}), I(1)); },
         "dict {'m_new': [0.05, -0.1], 'v_new': [0.00025, 0.001], 'w_new': [0.99900000002, -1.99900000001]}"},
        {"step ten",
         [] {
             // The corrections are 1 - 0.9^10, about 0.6513, and 1 - 0.999^10, about 0.00996. The
             // first element moves by 0.01 * 0.0445 / 0.3231, about 0.00138.
             return adam(Fl({0.3, 0.1}), Fl({0.2, -0.05}), Fl({0.01, -0.02}), Fl({0.001, 0.0004}), I(10), 0.01);
         },
         "dict {'m_new': [0.029, -0.023], 'v_new': [0.001039, 0.0004021], 'w_new': [0.298621781734, 0.101757067997]}"},
        // w - lr / (1 + eps) with w = lr: the rounded step kept 7 digits of the difference
        // (mpmath reference).
        {"a step nearly equal to w", [] { return adam(Fl({0.001}), Fl({1}), Fl({0}), Fl({0}), I(1)); },
         "dict {'m_new': [0.1], 'v_new': [0.001], 'w_new': [9.9999999e-12]}"},
        {"a zero gradient does not move", [] { return adam(Fl({1}), Fl({0}), Fl({0}), Fl({0}), I(1)); },
         "dict {'m_new': [0.0], 'v_new': [0.0], 'w_new': [1.0]}"},
        {"betas and eps of 0 are accepted",
         [] { return adam(Fl({1}), Fl({0.5}), Fl({0}), Fl({0}), I(1), 0.001, 0, 0, 0); },
         "dict {'m_new': [0.5], 'v_new': [0.25], 'w_new': [0.999]}"},
        {"a huge t makes both corrections 1",
         [] {
             // This t does not fit a 64-bit integer, hence the mpz_class. Both beta^t vanish, so
             // the step is 0.1 * 0.14 / sqrt(0.04021), about 0.0698.
             return ml_adam_step(Fl({1}), Fl({0.5}), Fl({0.1}), Fl({0.04}), qn::int_value(mpz_class("1000000000000000000000000000000")),
                                 F(0.1), F(0.9), F(0.999), F(1e-8), qn::py_none());
         },
         "dict {'m_new': [0.14], 'v_new': [0.04021], 'w_new': [0.930183033117]}"},
        {"eps 0 over a zero second moment", [] { return adam(Fl({1}), Fl({0}), Fl({0}), Fl({0}), I(1), 0.001, 0.9, 0.999, 0); },
         "ZeroDivision"},
        {"-0.0 in v passes", [] { return adam(Fl({1}), Fl({0}), Fl({0}), Fl({-0.0}), I(1)); },
         "dict {'m_new': [0.0], 'v_new': [0.0], 'w_new': [1.0]}"},
        {"lr 0", [] { return adam(Fl({1}), Fl({0.5}), Fl({0}), Fl({0}), I(1), 0); }, range},
        {"beta1 1", [] { return adam(Fl({1}), Fl({0.5}), Fl({0}), Fl({0}), I(1), 0.001, 1); }, range},
        {"beta2 1.4686", [] { return adam(Fl({1}), Fl({0.5}), Fl({0}), Fl({0}), I(1), 0.001, 0.9, 1.4686); }, range},
        {"negative eps", [] { return adam(Fl({1}), Fl({0.5}), Fl({0}), Fl({0}), I(1), 0.001, 0.9, 0.999, -1e-8); }, range},
        {"NaN lr is not a range failure", [] { return adam(Fl({1}), Fl({0.5}), Fl({0}), Fl({0}), I(1), kNaN); },
         value_error_text("lr must be a finite number")},
        {"t 0", [] { return adam(Fl({1}), Fl({0.5}), Fl({0}), Fl({0}), I(0)); },
         value_error_text("t (the step number after this update) must be a whole number >= 1")},
        {"t 2.0 is not a whole number by kind", [] { return adam(Fl({1}), Fl({0.5}), Fl({0}), Fl({0}), F(2.0)); },
         value_error_text("t (the step number after this update) must be a whole number >= 1")},
        {"vectors before t and the scalars",
         [] { return adam(Fl({1}), Fl({0.5}), Fl({0}), Fl({kInf}), I(0), kNaN); },
         value_error_text("every value in v must be a finite number")},
        {"negative second moment", [] { return adam(Fl({1, 1}), Fl({0.5, 0.5}), Fl({0, 0}), Fl({0.001, -0.0004}), I(1)); },
         value_error_text("the second-moment estimate v must be >= 0")},
        {"lengths 2, 2, 2 and 3", [] { return adam(Fl({1, 1}), Fl({0.5, 0.5}), Fl({0, 0}), Fl({0, 0, 0}), I(1)); },
         value_error_text("the vectors (w, grad, m, v) must have the same length")},
        {"empty grad", [] { return adam(Fl({1}), Fl({}), Fl({0}), Fl({0}), I(1)); },
         value_error_text("grad needs at least 1 value")},
        {"a bool in w", [] { return adam(L({B(true)}), Fl({0.5}), Fl({0}), Fl({0}), I(1)); },
         value_error_text("every value in w must be a finite number")},
    });
}

// m / c1 and v / c2 beyond the floats while the step is not: the step is formed on scaled
// operands (references: mpmath at 300 bits).
TEST(AdamStep, BiasCorrectedMomentsBeyondTheFloats) {
    // In the first case v_new is 0.001 * 1e310 = 1e307, still a double, but dividing by 0.001
    // gives 1e310, which is not. Its root 1e155 equals the corrected m, so the step is just lr.
    // Only a step that itself overflows is refused: 9e308 over a root near 3e-149.
    expect_cases({
        {"v / c2 is 1e310", [] { return adam(Fl({1, -2}), Fl({1e155, -1e155}), Fl({0, 0}), Fl({0, 0}), I(1)); },
         "dict {'m_new': [1e+154, -1e+154], 'v_new': [1e+307, 1e+307], 'w_new': [0.999, -1.999]}"},
        {"t 3", [] { return adam(Fl({1}), Fl({1e155}), Fl({0}), Fl({0}), I(3)); },
         "dict {'m_new': [1e+154], 'v_new': [1e+307], 'w_new': [0.999361186401]}"},
        {"m / c1 is 9e308", [] { return adam(Fl({1}), Fl({0}), Fl({1e308}), Fl({1e300}), I(1)); },
         "dict {'m_new': [9e+307], 'v_new': [9.99e+299], 'w_new': [-2.84747398726e+154]}"},
        {"lr m / c1 is 1e454", [] { return adam(Fl({1e308}), Fl({-1e154}), Fl({0}), Fl({0}), I(1), 1e300); },
         "dict {'m_new': [-1e+153], 'v_new': [1e+305], 'w_new': [1.00000001e+308]}"},
        {"a step past the floats", [] { return adam(Fl({1}), Fl({0}), Fl({1e308}), Fl({1e-300}), I(1)); },
         value_error_text("m is outside the range this computation handles")},
        {"a step below them", [] { return adam(Fl({0}), Fl({1}), Fl({0}), Fl({0}), I(1), 1e-320); },
         "dict {'m_new': [0.1], 'v_new': [0.001], 'w_new': [-5e-324]}"},
        // The moments scale with the inputs: one below the normal floats is refused, not shown
        // as a subnormal or 0.0.
        {"m_new 2.07e-308", [] { return adam(Fl({1}), Fl({0}), Fl({2.3e-308}), Fl({1}), I(1)); },
         "dict {'m_new': [5e-324], 'v_new': [0.999], 'w_new': [1.0]}"},
        {"m_new 1e-600", [] { return adam(Fl({1}), Fl({0}), Fl({1e-300}), Fl({1}), I(1), 0.001, 1e-300); },
         "dict {'m_new': [5e-324], 'v_new': [0.999], 'w_new': [1.0]}"},
        {"m_new 1e-308 from the gradient", [] { return adam(Fl({1}), Fl({1e-307}), Fl({0}), Fl({1}), I(1)); },
         "dict {'m_new': [5e-324], 'v_new': [0.999], 'w_new': [1.0]}"},
    });
}

// The published update rule in NumPy (reference_values.py); -1 as weight decay: plain Adam.
TEST(AdamStep, AgreesWithTheReferenceUpdate) {
    // The four input vectors and w_new have equal length within a row. A negative weight_decay
    // selects Adam, while 0.0 still runs ml_adamw_step with no decay.
    struct Row {
        std::vector<double> w, grad, m, v;
        int t;
        double lr, beta1, beta2, eps, weight_decay;
        std::vector<double> w_new;
    };
    // In the second row the decay first scales w by 1 - 0.001 * 0.01, giving about -2.3157768; the
    // Adam step of about 0.000541 then leads to -2.316318.
    const Row rows[] = {
        {{-1.1718}, {-0.8554}, {-0.462}, {0.0825}, 44, 0.001, 0.8, 0.999, 1e-08, -1, {-1.171410858321514}},
        {{-2.3158}, {0.2324}, {0.4216}, {0.0166}, 27, 0.001, 0.9, 0.999, 1e-08, 0.01, {-2.3163179693482947}},
        {{1.0369}, {0.7565}, {0.0225}, {0.3143}, 49, 0.001, 0.0, 0.999, 1e-08, -1, {1.0366049713423147}},
        {{-0.2818, 1.1503, 1.4067}, {0.7315, 0.6782, -0.4128}, {0.4128, 0.4582, -0.1217}, {0.3375, 0.3047, 0.3102}, 12,
         0.001, 0.0, 0.99, 1e-08, 0.0, {-0.28222318271542246, 1.1498869182521854, 1.4069503904083012}},
        {{1.4095, 2.6678, -0.9003}, {0.4766, -0.8842, -0.5873}, {0.1917, 0.4872, -0.3257}, {0.3258, 0.0918, 0.2549}, 24,
         0.05, 0.8, 0.99, 1e-06, -1, {1.3993519527533842, 2.6520378294262446, -0.8829170723196008}},
        {{-1.1891, 1.4758}, {-0.5221, 0.269}, {-0.1457, 0.4309}, {0.3034, 0.1271}, 17, 0.01, 0.0, 0.99, 1e-08, 0.1,
         {-1.1841525699380877, 1.4713274873345008}},
    };
    auto list = [](const std::vector<double>& xs) {
        qn::ValueVec items;
        for (double x : xs) items.push_back(F(x));
        return qn::new_list(std::move(items));
    };
    for (const Row& r : rows) {
        // Both procedures must keep the same signature, or this choice of a function pointer does
        // not compile.
        const auto step = r.weight_decay < 0 ? ml_adam_step : ml_adamw_step;
        const qn::PyResult got = step(list(r.w), list(r.grad), list(r.m), list(r.v), I(r.t), F(r.lr), F(r.beta1),
                                  F(r.beta2), F(r.eps), r.weight_decay < 0 ? qn::py_none() : F(r.weight_decay));
        // The t values differ from row to row, so the label identifies the failing row.
        expect_near_all(output_numbers(got, "w_new"), r.w_new, 1e-10, "t " + std::to_string(r.t));
    }
}

}  // namespace
}  // namespace dsml

namespace dsml {
namespace {

// eps 0 over a zero moment divides by zero: the user is told so, it is no internal error.
TEST(AdamStep, ADivisionByZeroIsRefusedThroughTheEngine) {
    const std::string reply = qn::compute_request_text(
        model_accessor(),
        R"({"key":"ml_adam_step","inputs":{"w":"[1]","grad":"[0]","m":"[0]","v":"[0]","t":"1","lr":0.001,"beta1":0.9,"beta2":0.999,"eps":0}})");
    // 111 is the length of the expected prefix, up to the comma after the message; change both
    // together. The rest of the reply is not compared.
    EXPECT_EQ(reply.substr(0, 111),
              R"({"outcome":"INVALID_INPUT","message":"Adam optimizer: one update: a division by zero occurs for these inputs.",)");
}

// A gradient near 1e-300 has a second moment near 1e-603: the step divides by its exact root,
// and the moment itself is shown as 0 beside the normal ones; a zero gradient keeps the true
// division by zero.
TEST(AdamStep, SecondMomentsWithoutAFloat) {
    // Only grad and v vary. With eps 0 nothing but the root of the corrected second moment is left
    // in the divisor.
    auto request = [](const char* grad, const char* v) {
        return std::string(R"({"key":"ml_adam_step","inputs":{"w":"[1]","grad":")") + grad + R"(","m":"[0]","v":")" + v +
               R"(","t":"1","lr":0.001,"beta1":0.9,"beta2":0.999,"eps":0}})";
    };
    // For 1e-300, v_new is 0.001 * 1e-600, far below the smallest double. Using the stored 0.0 as
    // divisor would fail, but the exact corrected root is 1e-300, equal to the corrected m, so w
    // moves by lr to 0.999.
    expect_replies({
        {"grad 1e-300", request("[1e-300]", "[0]"), R"(SOLVED [["m_new",[1e-301],""],["v_new",[0.0],""],["w_new",[0.999],""]])"},
        {"grad 1e-150", request("[1e-150]", "[0]"),
         R"(SOLVED [["m_new",[1e-151],""],["v_new",[1e-303],""],["w_new",[0.999],""]])"},
        {"grad 0", request("[0]", "[0]"), "INVALID_INPUT Adam optimizer: one update: a division by zero occurs for these inputs."},
    });
}

}  // namespace
}  // namespace dsml
