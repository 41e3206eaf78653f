// Stand-in procedures for the frame's tests, listed as capabilities the way the model's
// own procedures are, so that the tests run the generated dispatch and check wrappers.
#pragma once

#include <string>
#include <vector>

#include "capability_table.h"
#include "qn/py/value.h"

namespace dsml::test {

// Each call of a stand-in counts here; a test resets the count before it computes.
inline thread_local int calls = 0;
// What the stand-ins with a weight_decay saw there, one entry per call.
inline thread_local std::vector<std::string> seen_weight_decay;

// Behaves as its one input, a text, says (see fake_capabilities.cpp).
qn::PyResult fake_mode(qn::PyValue mode);
// {"sum": a + b, "a": a}.
qn::PyResult fake_pair(qn::PyValue a, qn::PyValue b);
// Shaped like the optimizer step: weight_decay follows the declared inputs.
qn::PyResult fake_adam(qn::PyValue w, qn::PyValue weight_decay);
qn::PyResult fake_adamw(qn::PyValue w, qn::PyValue weight_decay);
// {"r": +infinity} for a positive x, else {"r": NaN}: an infinity is this capability's answer.
qn::PyResult fake_infinite(qn::PyValue x);

}  // namespace dsml::test

namespace dsml {

// Written as the model's own list is, so the same generators make the table.
#define DSML_FAKE_CAPABILITY_LIST(X)                                \
    X(test::fake_mode, kPlain, "mode")                              \
    X(test::fake_pair, kPlain, "a", "b")                            \
    X(test::fake_adam, kWeightDecayTail, "w")                       \
    X(test::fake_adamw, kPlain, "w", "weight_decay")                \
    X(test::fake_infinite, kInfiniteAnswer, "x")

DSML_FAKE_CAPABILITY_LIST(DSML_CAPABILITY)

namespace test {

inline constexpr auto kFakeTable = make_capability_table(0 DSML_FAKE_CAPABILITY_LIST(DSML_CAPABILITY_ROW));
static_assert(ids_distinct(kFakeTable));

}  // namespace test
}  // namespace dsml
