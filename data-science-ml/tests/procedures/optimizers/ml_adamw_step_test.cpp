#include "procedures/optimizers.h"

#include <limits>

#include "procedures/procedure_cases.h"
#include "procedures/result_values.h"
#include "qn/engine/compute_json.h"
#include "qn/py/value.h"

namespace dsml {
namespace {

using namespace test;

qn::PyResult adamw(PyValue w, PyValue grad, PyValue m, PyValue v, PyValue t, double lr, double weight_decay) {
    return ml_adamw_step(w, grad, m, v, t, F(lr), F(0.9), F(0.999), F(1e-8), F(weight_decay));
}

TEST(AdamWStep, DecaysThenSteps) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::string decay = value_error_text("weight_decay must be >= 0");
    expect_cases({
        {"first step, decay 0.01", [] { return adamw(Fl({1, -2}), Fl({0.5, -1}), Fl({0, 0}), Fl({0, 0}), I(1), 0.001, 0.01); },
         "dict {'m_new': [0.05, -0.1], 'v_new': [0.00025, 0.001], 'w_new': [0.99899000002, -1.99898000001]}"},
        {"step ten, decay 0.1",
         [] { return adamw(Fl({0.3, 0.1}), Fl({0.2, -0.05}), Fl({0.01, -0.02}), Fl({0.001, 0.0004}), I(10), 0.01, 0.1); },
         "dict {'m_new': [0.029, -0.023], 'v_new': [0.001039, 0.0004021], 'w_new': [0.298321781734, 0.101657067997]}"},
        {"negative decay before a bad vector", [] { return adamw(Fl({}), Fl({0.5}), Fl({0}), Fl({0}), I(0), 0.001, -0.1); },
         decay},
        {"NaN decay", [] { return adamw(Fl({1}), Fl({0.5}), Fl({0}), Fl({0}), I(1), 0.001, std::nan("")); }, decay},
        // No finiteness test of its own: the decayed parameter becomes infinite (NaN from 0).
        {"infinite decay passes its test", [&] { return adamw(Fl({1, 0}), Fl({0.5, 0.5}), Fl({0, 0}), Fl({0, 0}), I(1), 0.001, inf); },
         "dict {'m_new': [0.05, 0.05], 'v_new': [0.00025, 0.00025], 'w_new': [-inf, nan]}"},
        // A finite decay is applied exactly: w (1 - lr wd) past the floats is refused, and at w = 0
        // it is 0, not an infinity times 0.
        {"w (1 - lr wd) near -1e310", [] { return adamw(Fl({1}), Fl({0.5}), Fl({0}), Fl({0}), I(1), 1e300, 1e10); },
         value_error_text("lr is outside the range this computation handles")},
        {"lr wd near 1e310 at w = 0", [] { return adamw(Fl({0}), Fl({0.5}), Fl({0}), Fl({0}), I(1), 1e300, 1e10); },
         "dict {'m_new': [0.05], 'v_new': [0.00025], 'w_new': [-9.9999998e+299]}"},
    });
}

// v / c2 just past the largest float (grad near its square root) no longer loses the step.
TEST(AdamWStep, ASecondMomentBeyondTheFloats) {
    expect_cases({
        {"grad near 1.34e154",
         [] { return adamw(Fl({1, -2}), Fl({1e154, -1.3407807929942597e154}), Fl({0, 0}), Fl({0, 0}), I(1), 0.001, 0.01); },
         "dict {'m_new': [1e+153, -1.34078079299e+153], 'v_new': [1e+305, 1.79769313486e+305], 'w_new': [0.99899, -1.99898]}"},
    });
}

TEST(AdamWStep, DecayZeroIsAdam) {
    const auto args = [] { return std::tuple{Fl({0.3, -1.2, 4}), Fl({0.2, 0.7, -0.01}), Fl({0.01, 0, 0.3}), Fl({0.001, 0.2, 0})}; };
    const auto [w, g, m, v] = args();
    const qn::PyResult plain = ml_adam_step(w, g, m, v, I(7), F(0.01), F(0.9), F(0.99), F(1e-8), qn::py_none());
    const auto [w2, g2, m2, v2] = args();
    const qn::PyResult decayed = ml_adamw_step(w2, g2, m2, v2, I(7), F(0.01), F(0.9), F(0.99), F(1e-8), F(0.0));
    EXPECT_EQ(result_text(plain), result_text(decayed));
}

}  // namespace
}  // namespace dsml

namespace dsml {
namespace {

// A decay written past the floats is refused as written, before it could read as an infinity.
TEST(AdamWStep, AnInfiniteDecayIsRefusedAsWritten) {
    const std::string reply = qn::compute_request_text(
        model_accessor(),
        R"({"key":"ml_adamw_step","inputs":{"w":"[1, -2]","grad":"[0.5, -1]","m":"[0, 0]","v":"[0, 0]","t":"1","lr":0.001,"beta1":0.9,"beta2":0.999,"eps":1e-08,"weight_decay":"1e400"}})");
    const std::string refused =
        R"({"outcome":"INVALID_INPUT","message":"weight_decay: 1e400 is outside the range of double-precision numbers.",)";
    EXPECT_EQ(reply.substr(0, refused.size()), refused);
}

}  // namespace
}  // namespace dsml
