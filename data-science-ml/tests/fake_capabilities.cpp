/*
 * Gives the tests procedures with chosen results and failures: fake_mode picks its outcome by the
 * text it gets, and the others add, echo or return a non-finite float. Each call raises the shared
 * thread-local count once, and fake_mode reads its parity to tell a first run from a rerun. A test
 * that starts from an odd count therefore gets the two runs swapped.
 */
#include "fake_capabilities.h"

#include <cmath>
#include <limits>

#include "dsml/tidy.h"
#include "qn/py/arith.h"
#include "qn/py/budget.h"
#include "qn/py/math_module.h"
#include "qn/py/text.h"
#include "values.h"

namespace dsml::test {

using qn::PyResult;

PyResult fake_mode(PyValue mode) {
    const bool second = ++calls % 2 == 0;
    const std::string m = mode.text();
    const double inf = std::numeric_limits<double>::infinity();
    if (m == "value") return qn::value_error("x must be positive");
    if (m == "zero") return qn::zero_division();
    if (m == "overflow") return qn::overflow_error();
    if (m == "domain") return qn::math_function("log", F(0.0));
    if (m == "type") return qn::type_error("bad \"thing\"\n");
    // The literal is split because a hex escape takes every hex digit after it: joined, \x01b
    // would be the one character 0x1b.
    if (m == "control") return qn::other_error("a\x01" "b\u0085\x7f");
    if (m == "list") return L({I(1)});
    if (m == "empty") return D({});
    if (m == "nan") return D({{"r", F(std::nan(""))}});
    if (m == "inf") return D({{"ok", F(1.0)}, {"r", L({F(1.0), L({F(-inf)})})}});
    if (m == "bare") return tidy_result(D({{"r", F(0.5)}}));  // a float with no exact value, bound or proof
    if (m == "same") return tidy_result(D({{"r", frac(1, 3)}, {"n", I(7)}, {"s", S("x")}}));
    if (m == "unstable") return D({{"r", F(second ? 2.0 : 1.0)}});
    if (m == "tiny-drift") return D({{"r", F(second ? 1.0000000001 : 1.0)}});
    // The runs differ by 2.5e-9 here, with the larger value first, against 1e-10 in tiny-drift.
    if (m == "drift") return D({{"r", F(second ? 1.0 : 1.0000000025)}});
    if (m == "extra-key") return second ? D({{"r", F(1)}, {"q", F(1)}}) : D({{"r", F(1)}});
    if (m == "lost-key") return second ? D({{"r", F(1)}}) : D({{"r", F(1)}, {"q", F(1)}});
    if (m == "reordered") return second ? D({{"b", I(2)}, {"a", I(1)}}) : D({{"a", I(1)}, {"b", I(2)}});
    if (m == "rerun-zero") return second ? PyResult(qn::zero_division()) : D({{"r", F(1)}});
    if (m == "rerun-list") return second ? L({}) : D({{"r", F(1)}});
    if (m == "huge") return D({{"r", pow2(2000)}});
    if (m == "none") return D({{"r", qn::py_none()}});
    if (m == "budget") {
        // Lowering the limit to the steps already counted leaves the addition below none to spend,
        // so the rerun can fail where the first run gave 3.
        if (second) qn::set_step_limit(qn::step_count());
        return qn::py_add(F(1), F(2)).ok() ? D({{"r", F(3)}}) : PyResult(qn::work_limit_error());
    }
    return qn::other_error("unknown mode " + m);
}

PyResult fake_pair(PyValue a, PyValue b) {
    ++calls;
    // A fake: its floats are stated as proved, as the writer takes no bare one.
    return tidy_result(D({{"sum", TRY(qn::py_add(a, b))}, {"a", a}}), {{"sum", proved_floats()}, {"a", proved_floats()}});
}

PyResult fake_adam(PyValue w, PyValue weight_decay) {
    ++calls;
    seen_weight_decay.push_back(qn::repr(weight_decay));
    return D({{"w", w}});
}

// Counts and records through fake_adam, so one call still adds one entry.
PyResult fake_adamw(PyValue w, PyValue weight_decay) { return fake_adam(std::move(w), std::move(weight_decay)); }

PyResult fake_infinite(PyValue x) {
    ++calls;
    const double inf = std::numeric_limits<double>::infinity();
    // Zero and NaN fail the comparison too, and give NaN.
    return D({{"r", F(x.float_value() > 0 ? inf : std::nan(""))}});
}

}  // namespace dsml::test
